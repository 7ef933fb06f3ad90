// How the bytes of a source file become the store's lines: one definition
// for the loader and for the batch assembler, which reads the file without
// a store.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/line_store.h"

// A line ends at a CR, at a CR LF or at a lone LF. A Ctrl-Z (1Ah) ends the
// text, inside a line too, and nothing after it is read. A line keeps its
// first 78 characters, blank-padded; the rest of it is passed over.
struct FileLine {
  size_t columns = 0;    // the characters kept: those before its line end, at most 78
  size_t length = 0;     // the bytes the line takes, its line end included
  bool cut = false;      // it holds more than 78 characters
  bool last = false;     // the text ends after it: the file ends or a Ctrl-Z follows
  bool complete = true;  // false: the bytes given end too soon to tell the above
};

// The line that starts at text. The bytes read of the file end at end;
// fileEnds tells whether the file ends there too. Where it does not, a line
// is complete only once its line end and the byte after it have been read.
FileLine FindFileLine(const uint8_t* text, const uint8_t* end, bool fileEnds);
// FindFileLine, and the 78 columns the store holds for the line found.
FileLine TakeFileLine(const uint8_t* text, const uint8_t* end, bool fileEnds, SourceLine& line);
