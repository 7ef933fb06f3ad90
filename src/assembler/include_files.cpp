#include "assembler/include_files.h"

#include "platform/files.h"
#include "platform/helpers.h"
#include "state/session.h"

namespace {
constexpr size_t FileNameWidth = 12;

// Included files live with the source, where its outputs go too, so the
// result does not depend on the directory the program was started in.
std::string BesideTheSource(const std::string& name) {
  if (name.front() == '/')
    return name;
  size_t slash = BaseName.rfind('/');
  return slash == std::string::npos ? name : BaseName.substr(0, slash + 1) + name;
}
}  // namespace

std::string IncludeFileName(std::string_view stringToken) {
  if (stringToken.size() < 2)
    return {};
  return std::string(stringToken.substr(1, stringToken.size() - 2).substr(0, FileNameWidth));
}

bool FindIncludeFile(const std::string& name, std::string& path) {
  if (name.empty())
    return false;
  path = FindFileIgnoringCase(BesideTheSource(name));
  // Reading is all an included file needs: a read-only file is as good.
  return IsRegularFile(path);
}
