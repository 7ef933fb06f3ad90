// File services the DOS rules assumed, made sound for a case-sensitive,
// POSIX file system.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// The path as written when it names an existing entry; otherwise the entry
// of its directory whose name matches the file name without regard to
// letter case; otherwise the path as written.
std::string FindFileIgnoringCase(const std::string& path);

// A file written beside its final path and renamed over it only when
// complete, so a failure never leaves a cut-short file behind. A symbolic
// link is followed: the file it points to is replaced, the link stays.
struct AtomicOutput {
  std::FILE* file = nullptr;
  std::string finalPath;
  std::string temporaryPath;
};

// Each returns false on failure with the system's reason in error; after a
// failure the temporary file is gone and the old file is as it was.
bool AtomicOpen(AtomicOutput& output, const std::string& path, std::string& error);
bool AtomicWrite(AtomicOutput& output, const void* bytes, size_t count, std::string& error);
// Flushes the data and renames over the old file, keeping its permissions.
// With syncToDisk the data and the directory are also forced to disk, so the
// new file survives a crash; files that can be made again may skip that.
bool AtomicCommit(AtomicOutput& output, std::string& error, bool syncToDisk = true);
void AtomicAbandon(AtomicOutput& output);
