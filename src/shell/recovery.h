// A save in place that was interrupted leaves the new text whole in the
// file's recovery copy; at start-up the user decides what becomes of it.
#pragma once

// After the source is loaded and shown: a recovery copy that differs from
// the file is announced, and Enter loads its text into the editor (the copy
// stays until the text is saved) while Esc keeps the file and removes the
// copy. A copy that holds what the file holds is removed without a word.
// Temporary files that killed saves left beside the source go too.
void OfferRecoveryCopy();
