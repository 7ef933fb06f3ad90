// The batch assembler, torvelix-asm: one source assembled from the command
// line over the editor's own compilation, so that a Makefile or CI gets the
// bytes and the messages the editor would give.
#pragma once

#include <string_view>

// Exit status: 0 the output file was written; 1 the source has messages
// (listed on stderr, no file written); 2 a wrong command line or a file that
// cannot be read or written.
constexpr int BatchWritten = 0;
constexpr int BatchSourceErrors = 1;
constexpr int BatchFailure = 2;

int RunBatchAssembler(int argc, char** argv);
