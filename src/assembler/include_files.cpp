#include "assembler/include_files.h"

#include "platform/files.h"
#include "screen/helpers.h"

namespace {
constexpr size_t FileNameWidth = 12;
}

std::string IncludeFileName(std::string_view stringToken) {
  if (stringToken.size() < 2)
    return {};
  return std::string(stringToken.substr(1, stringToken.size() - 2).substr(0, FileNameWidth));
}

bool FindIncludeFile(const std::string& name, std::string& path) {
  if (name.empty())
    return false;
  path = FindFileIgnoringCase(name);
  // Reading is all an included file needs: a read-only file is as good.
  return IsRegularFile(path);
}
