// Runs an operation again and again with one file call made to fail, the
// first call of a kind, then the second, and so on, until the operation
// gets through all its calls of that kind without the fault being used.
#pragma once

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/files.h"

struct InjectedFault {
  FileCall call;
  int failAt;
  int error;
};

// The errors a full disk, a failing disk and a refused access give.
inline constexpr int InjectedErrors[] = {ENOSPC, EIO, EACCES};

std::string FileCallName(FileCall call);
// Every call logged since the last reset, by name, blank-separated.
std::string LoggedFileCalls();

// For each call kind and each of InjectedErrors, with failAt = 1, 2, ...:
// prepare(), then run() with the fault armed and the calls counted from 0;
// after each run check(fault, used) tells whether the seam failed a call.
// The loop for a kind and error ends after the first run that did not use
// the fault; that run is the operation without any failure.
void ForEveryInjectedFault(const std::vector<FileCall>& calls, const std::function<void()>& prepare,
                           const std::function<void()>& run,
                           const std::function<void(const InjectedFault&, bool used)>& check);

extern const std::vector<FileCall> AllFileCalls;

// Whether an output of one block, written and committed, still gets
// written with this fault: a failure of the directory's sync (synced
// outputs only) comes after the new file has taken the old one's place, and
// a directory that refuses a new file makes the old file be written in
// place (through its recovery copy, whose own calls come after these).
bool OutputGetsPast(const InjectedFault& fault, bool synced);
