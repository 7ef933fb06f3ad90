// The mouse in the edit window: a press puts the cursor there, a drag
// selects, the wheel scrolls.
#pragma once

// Acts on the last mouse report.
void MouseKey();
