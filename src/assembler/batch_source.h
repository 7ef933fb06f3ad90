// The batch assembler's source: the file read into one buffer, where each
// line starts kept, and a line asked for given exactly as the editor's
// loader would have stored it. No store is allocated, and nothing past the
// source is looked at.
#pragma once

#include <cstdint>
#include <string_view>

#include "store/line_store.h"

// The largest store the editor offers.
constexpr int32_t BatchLineLimit = LargestStoreLines;

// Reads SourcePath whole and finds its lines. LoadReport then tells what a
// load into the largest store would have done; false (LoadReport.failure
// says why) when the file cannot be read.
bool ReadBatchSource();
// Points the compilation at the lines read.
void CompileFromBatchSource();

// The line view's two procedures, as the compilation calls them. A line's
// text lies in the file: it stays valid until the next ReadBatchSource.
int32_t BatchLastUsedLine();
std::string_view BatchLineText(int32_t number);

// Forgets the source read, for tests.
void ResetBatchSource();
