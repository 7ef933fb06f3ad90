/*
 * Gives tests a temporary directory, a changed current directory or a changed environment
 * variable, each undone by the destructor of the object that made the change. The constructors
 * save the earlier state before altering it. The ScratchFiles helpers read, write and list files
 * in such a directory.
 */
#include "scratch_directory.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

ScratchDirectory::ScratchDirectory(std::string_view prefix) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the X's in the string itself, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a scratch directory from " + pattern);
  path_ = pattern;
}

// A test may have taken the owner's rights away to provoke a failure.
ScratchDirectory::~ScratchDirectory() {
  // The error_code overloads report failures without throwing, which a destructor must not do.
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

DirectoryChange::DirectoryChange(const std::filesystem::path& to)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(to);
}

DirectoryChange::~DirectoryChange() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

EnvironmentSetting::EnvironmentSetting(const char* name, const std::string& value) : name_(name) {
  // Copied into a string, as the pointer from getenv may not survive the setenv below. A variable
  // set to an empty value still counts as present and is restored as empty.
  if (const char* previous = std::getenv(name))
    previous_ = previous;
  setenv(name, value.c_str(), 1);
}

EnvironmentSetting::EnvironmentSetting(const char* name, std::nullopt_t) : name_(name) {
  if (const char* previous = std::getenv(name))
    previous_ = previous;
  unsetenv(name);
}

EnvironmentSetting::~EnvironmentSetting() {
  if (previous_)
    setenv(name_.c_str(), previous_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

void ScratchFiles::WriteFile(const std::string& name, const std::string& bytes) const {
  // The temporary stream closes at the end of this statement, so the bytes are flushed before the
  // return.
  std::ofstream(PathOf(name), std::ios::binary) << bytes;
}

std::string ScratchFiles::ReadFile(const std::string& name) const {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(PathOf(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> ScratchFiles::DirectoryEntries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  // directory_iterator promises no order.
  std::sort(names.begin(), names.end());
  return names;
}
