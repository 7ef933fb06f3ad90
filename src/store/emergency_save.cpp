#include "store/emergency_save.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/files.h"
#include "platform/new_file.h"
#include "store/line_store.h"
#include "store/source_file.h"

namespace {

constexpr mode_t PrivateMode = 0600;

// The source's mode, but a text others may not read stays the user's own.
mode_t ModeBesideTheSource() {
  struct stat info;
  if (stat(SourcePath.c_str(), &info) != 0)
    return PrivateMode;
  mode_t mode = info.st_mode & 0666;
  return (mode & S_IROTH) != 0 ? mode : mode & PrivateMode;
}

std::string TemporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  return directory != nullptr && directory[0] == '/' ? directory : "/tmp";
}

// The recovery copy's name, which tells the source's full path.
std::string NameAfterFullPath() {
  std::string copy = RecoveryCopyPath(SourcePath);
  return copy.substr(copy.rfind('/') + 1) + ".save";
}

struct Place {
  std::string path;
  mode_t mode;
  bool inStateDirectory;  // made only when the copy goes there
};

bool WriteAt(const Place& place, const std::string& text, std::string& written,
             std::string& error) {
  return (!place.inStateDirectory || MakeStateDirectory(error)) &&
         WriteUnderFreeName(place.path, text, place.mode, written, error);
}

}  // namespace

std::string SavedText() {
  std::string text;
  int32_t last = FindLastUsedLine();
  char line[SavedLineBytes];
  for (int32_t n = 1; n <= last; ++n)
    text.append(line, FormatSavedLine(n, line));
  return text;
}

EmergencyCopyReport SaveEmergencyCopy() {
  std::string text = SavedText();
  const Place places[] = {
      {SourcePath + ".save", ModeBesideTheSource(), false},
      {StateDirectory() + "/" + NameAfterFullPath(), PrivateMode, true},
      {TemporaryDirectory() + "/" + NameAfterFullPath(), PrivateMode, false},
  };
  EmergencyCopyReport report;
  for (const Place& place : places) {
    std::string written;
    std::string error;
    if (WriteAt(place, text, written, error)) {
      report.lines.push_back("Torvelix was ended with unsaved changes; the text is in " + written);
      report.saved = true;
      return report;
    }
    report.lines.push_back("cannot write " + place.path + ": " + error);
  }
  report.lines.push_back("Torvelix was ended with unsaved changes; they are lost.");
  return report;
}
