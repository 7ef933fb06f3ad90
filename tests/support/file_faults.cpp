/*
 * Runs an operation over and over with a single file call made to fail, and names file calls for
 * test messages. Arming, counting and logging go through the shared FileFaults state, which is
 * reset around each run so that one run's fault does not reach the next.
 */
#include "file_faults.h"

#include <gtest/gtest.h>

#include <cstring>

const std::vector<FileCall> AllFileCalls = {FileCall::Open, FileCall::Read, FileCall::Write,
                                            FileCall::Sync, FileCall::Link, FileCall::Rename,
                                            FileCall::Close};

namespace {

// No operation of the program makes anywhere near this many calls of a kind.
constexpr int MostCallsOfAKind = 1000;

}  // namespace

std::string FileCallName(FileCall call) {
  // Indexed by the enum's value, so the names must keep the order of FileCall.
  static const char* const Names[FileCallKinds] = {"open", "read",   "write", "fsync",
                                                   "link", "rename", "close"};
  return Names[static_cast<int>(call)];
}

std::string LoggedFileCalls() {
  std::string names;
  for (int i = 0; i < FileFaults.logged; ++i) {
    if (i > 0)
      names += ' ';
    names += FileCallName(FileFaults.log[i]);
  }
  return names;
}

void ForEveryInjectedFault(const std::vector<FileCall>& calls, const std::function<void()>& prepare,
                           const std::function<void()>& run,
                           const std::function<void(const InjectedFault&, bool used)>& check) {
  for (FileCall call : calls) {
    for (int error : InjectedErrors) {
      bool used = true;
      // If an operation makes three writes, failAt 1 to 3 are used and 4 is not, which ends the
      // loop.
      for (int failAt = 1; used && failAt <= MostCallsOfAKind; ++failAt) {
        InjectedFault fault{call, failAt, error};
        SCOPED_TRACE(testing::Message() << FileCallName(call) << " number " << failAt
                                        << " fails with " << std::strerror(error));
        prepare();
        // Comes after prepare(), so that file calls made there do not count towards failAt.
        ResetFileFaults();
        InjectFileFault(call, failAt, error);
        run();
        // Has to be read before the reset, which in turn disarms the fault before check() runs.
        used = FileFaults.injected > 0;
        ResetFileFaults();
        check(fault, used);
      }
      EXPECT_FALSE(used) << FileCallName(call) << " still failing after many calls";
    }
  }
}

bool OutputGetsPast(const InjectedFault& fault, bool synced) {
  bool directorySync = synced && fault.failAt == 2 &&
                       (fault.call == FileCall::Open || fault.call == FileCall::Sync ||
                        fault.call == FileCall::Close);
  // The same first open failing with ENOSPC does not count as getting past.
  bool writtenInPlace = fault.call == FileCall::Open && fault.failAt == 1 && fault.error == EACCES;
  return directorySync || writtenInPlace;
}
