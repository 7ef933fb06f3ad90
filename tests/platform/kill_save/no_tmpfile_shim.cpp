// Preloaded into a process, makes every open that asks for a file without a
// name fail as on a file system that cannot make one (NFS, vfat, FUSE):
// the named temporary path is then the one taken.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using OpenCall = int (*)(const char*, int, ...);
using OpenAtCall = int (*)(int, const char*, int, ...);

bool AsksForUnnamedFile(int flags) {
  // O_TMPFILE is more than one bit and includes O_DIRECTORY, so the whole mask has to match; a
  // test for any shared bit would also refuse a plain open of a directory.
  return (flags & O_TMPFILE) == O_TMPFILE;
}

mode_t ModeArgument(int flags, va_list arguments) {
  // A caller passes a mode only with one of these flags. Reading an argument that was not passed
  // is undefined, so other opens get 0, which the real call ignores.
  return (flags & O_CREAT) != 0 || AsksForUnnamedFile(flags) ? va_arg(arguments, mode_t) : 0;
}

int Refused() {
  // The error Linux gives for O_TMPFILE where the file system has no support, so the caller sees
  // the same -1 and errno as from a real refusal.
  errno = EOPNOTSUPP;
  return -1;
}

int ForwardOpen(const char* name, const char* path, int flags, mode_t mode) {
  // RTLD_NEXT finds the definition after this library in the search order; a plain call by name
  // would come back to the wrapper and recurse without end.
  auto next = reinterpret_cast<OpenCall>(dlsym(RTLD_NEXT, name));
  return next(path, flags, mode);
}

int ForwardOpenAt(const char* name, int directory, const char* path, int flags, mode_t mode) {
  auto next = reinterpret_cast<OpenAtCall>(dlsym(RTLD_NEXT, name));
  return next(directory, path, flags, mode);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return AsksForUnnamedFile(flags) ? Refused() : ForwardOpen("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return AsksForUnnamedFile(flags) ? Refused() : ForwardOpen("open64", path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return AsksForUnnamedFile(flags) ? Refused()
                                   : ForwardOpenAt("openat", directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return AsksForUnnamedFile(flags) ? Refused()
                                   : ForwardOpenAt("openat64", directory, path, flags, mode);
}
}
