// A fresh directory under the system's temporary directory for one test,
// removed with everything in it when the object goes; and the same made the
// current directory, for code that names its files relative to it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ScratchDirectory {
 public:
  explicit ScratchDirectory(std::string_view prefix);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A scratch directory with the reads and writes a test does in it: for a
// fixture to take as a base beside ::testing::Test.
class ScratchFiles {
 public:
  explicit ScratchFiles(std::string_view prefix) : scratch(prefix) {}

  std::string PathOf(const std::string& name) const { return (directory / name).string(); }
  void WriteFile(const std::string& name, const std::string& bytes) const;
  std::string ReadFile(const std::string& name) const;
  // The names in the directory, sorted.
  std::vector<std::string> DirectoryEntries() const;

  ScratchDirectory scratch;
  const std::filesystem::path& directory = scratch.path();
};

// Makes a directory the current one while the object lives; the directory
// current before is current again when it goes.
class DirectoryChange {
 public:
  explicit DirectoryChange(const std::filesystem::path& to);
  ~DirectoryChange();
  DirectoryChange(const DirectoryChange&) = delete;
  DirectoryChange& operator=(const DirectoryChange&) = delete;

 private:
  std::filesystem::path previous_;
};

// A scratch directory that is the current directory while the object lives:
// the previous one is current again before the scratch directory is removed.
class CurrentScratchDirectory {
 public:
  explicit CurrentScratchDirectory(std::string_view prefix) : scratch_(prefix), change_(path()) {}

  const std::filesystem::path& path() const { return scratch_.path(); }

 private:
  ScratchDirectory scratch_;
  DirectoryChange change_;
};

// An environment variable set while the object lives; its previous value,
// or its absence, comes back when it goes.
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, const std::string& value);
  // Unset while the object lives.
  EnvironmentSetting(const char* name, std::nullopt_t);
  ~EnvironmentSetting();
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};
