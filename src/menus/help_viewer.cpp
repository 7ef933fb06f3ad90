#include "menus/help_viewer.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/files.h"
#include "platform/helpers.h"
#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"

namespace {

constexpr std::string_view TopicHeader = "[topic]";
constexpr std::string_view TopicEnd = "[end]";
constexpr int TopicNameStart = 10;   // the character after [topic] and the blank and quote
constexpr uint8_t EndOfText = 0x1A;  // Ctrl+Z ends a DOS text file

constexpr uint8_t ViewerAttribute = 0x1F;
constexpr uint8_t TextAttribute = 0x17;
constexpr uint8_t HintAttribute = 0x70;
constexpr uint8_t HintKeyAttribute = 0x74;
constexpr uint8_t Cyan = 3;
constexpr int TextColumn = 3;

std::string ProgramDirectory() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.parent_path().string();
}

HelpFileLocationsRecord DefaultHelpFileLocations() {
  return {ProgramDirectory(), TORVELIX_DATA_DIR};
}

// The help file read a block at a time. Ctrl+Z or the end of the file ends
// the text; a failed read ends it too and is remembered.
struct HelpFileReader {
  int fd = -1;
  uint8_t block[4096];
  size_t filled = 0;
  size_t next = 0;
  bool ended = false;
  bool failed = false;
};

// The next byte, or -1 once the text has ended.
int NextByte(HelpFileReader& reader) {
  if (reader.ended)
    return -1;
  if (reader.next == reader.filled) {
    ssize_t got = FileRead(reader.fd, reader.block, sizeof reader.block);
    if (got <= 0) {
      reader.ended = true;
      reader.failed = got < 0;
      return -1;
    }
    reader.filled = static_cast<size_t>(got);
    reader.next = 0;
  }
  uint8_t c = reader.block[reader.next++];
  if (c == EndOfText) {
    reader.ended = true;
    return -1;
  }
  return c;
}

// One line of a DOS text file: CR LF or LF ends it. Only the first
// HelpLineWidth characters are kept.
struct HelpLine {
  char text[HelpLineWidth];
  int length = 0;

  std::string_view View() const { return std::string_view(text, static_cast<size_t>(length)); }
};

bool ReadHelpLine(HelpFileReader& reader, HelpLine& line) {
  line.length = 0;
  int c = NextByte(reader);
  if (c < 0)
    return false;
  for (; c >= 0 && c != '\n'; c = NextByte(reader)) {
    if (c == '\r') {
      int next = NextByte(reader);
      if (next == '\n')
        break;
      if (next >= 0)
        --reader.next;
    }
    if (line.length < HelpLineWidth)
      line.text[line.length++] = static_cast<char>(c);
  }
  return true;
}

bool IsTopicHeader(std::string_view line) {
  return line.substr(0, TopicHeader.size()) == TopicHeader;
}

// The name runs from the tenth character to the next double quote.
std::string_view TopicName(std::string_view header) {
  if (header.size() < TopicNameStart)
    return {};
  std::string_view name = header.substr(TopicNameStart - 1);
  return name.substr(0, name.find('"'));
}

void ClearPage(HelpPage& page) {
  std::memset(page.lines, ' ', sizeof page.lines);
  page.lineCount = 0;
}

// Header lines inside a text are left out; lines past the 98th are dropped.
void ReadTopicText(HelpFileReader& reader, HelpPage& page) {
  ClearPage(page);
  HelpLine line;
  while (page.lineCount < HelpTextLines && ReadHelpLine(reader, line)) {
    if (line.View() == TopicEnd)
      return;
    if (IsTopicHeader(line.View()))
      continue;
    ++page.lineCount;
    std::memcpy(page.lines[1 + page.lineCount], line.text, static_cast<size_t>(line.length));
  }
}

void DrawHelpHints(int bottom) {
  FillBox(1, bottom, ScreenColumns, bottom, HintAttribute, ' ', false, false);
  PutText(3, bottom, HintAttribute, "[\x18] and [\x19] to move, [Esc] or [Enter] to quit help.");
  PutText(3, bottom, HintKeyAttribute, "[\x18]");
  PutText(11, bottom, HintKeyAttribute, "[\x19]");
  PutText(24, bottom, HintKeyAttribute, "[Esc]");
  PutText(33, bottom, HintKeyAttribute, "[Enter]");
}

void ShowHelpPage(const HelpPage& page) {
  int rows = ScreenHeight;
  SaveScreen(0);
  SetForeground(1, 1, ScreenColumns, 1, Cyan);
  DrawFrame(1, 2, ScreenColumns, rows - 1, ViewerAttribute, DoubleFrame, true, false, " Help ",
            ViewerAttribute);
  DrawHelpHints(rows);
  int n = page.lineCount;
  if (n + 3 < rows)
    SetForeground(1, rows, 23, rows, Cyan);
  // Down stops at n + 7 - rows: the last window line, top + rows - 5, is
  // then at most buffer line 100.
  int lastTop = std::max(1, n + 7 - rows);
  int pageRows = rows - 4;
  int top = 1;
  KeyCode key;
  do {
    for (int k = 1; k <= pageRows; ++k) {
      PutText(TextColumn, k + 2, TextAttribute,
              std::string_view(page.lines[top + k - 1], HelpLineWidth));
    }
    key = GetKey();
    if (key == KeyUp && top > 1)
      --top;
    else if (key == KeyDown && top < lastTop)
      ++top;
    else if (key == KeyPgUp)
      top = std::max(1, top - pageRows);
    else if (key == KeyPgDn)
      top = std::min(lastTop, top + pageRows);
    else if (key == KeyHome)
      top = 1;
    else if (key == KeyEnd)
      top = lastTop;
  } while (!(key == KeyEsc || key == KeyEnter));
  RestoreScreen(0);
}

// The data directory of the installation the program lies in.
std::string DataBesideProgram(const std::string& program) {
  std::filesystem::path data = std::filesystem::path(program) / TORVELIX_DATA_FROM_PROGRAM;
  return data.lexically_normal().string();
}

// The directories after the current one, in the order they are tried. A
// location left empty (the program's path unknown) is not the root.
std::vector<std::string> HelpDirectories() {
  const std::string& program = HelpFileLocations.besideProgram;
  std::vector<std::string> directories;
  for (const std::string& directory :
       {program, program.empty() ? std::string() : DataBesideProgram(program),
        HelpFileLocations.installed}) {
    if (!directory.empty())
      directories.push_back(directory);
  }
  return directories;
}

int OpenHelpFile() {
  std::string name(HelpFileName);
  int fd = OpenRegularFile(name);
  for (const std::string& directory : HelpDirectories()) {
    if (fd < 0)
      fd = OpenRegularFile(directory + "/" + name);
  }
  return fd;
}

// The buffer of the topic shown, allocated once.
HelpPage ShownPage;

}  // namespace

HelpFileLocationsRecord HelpFileLocations = DefaultHelpFileLocations();

void ResetHelpFileLocations() {
  HelpFileLocations = DefaultHelpFileLocations();
}

bool ReadHelpTopic(int fd, std::string_view topic, HelpPage& page) {
  if (topic.empty())
    return false;
  std::string upperTopic = UpperCase(topic);
  HelpFileReader reader;
  reader.fd = fd;
  HelpLine line;
  while (ReadHelpLine(reader, line)) {
    if (IsTopicHeader(line.View()) && UpperCase(TopicName(line.View())) == upperTopic) {
      ReadTopicText(reader, page);
      return !reader.failed;
    }
  }
  return false;
}

HelpOutcome ShowHelpTopic(const std::string& topic) {
  int fd = OpenHelpFile();
  if (fd < 0)
    return HelpOutcome::NoHelpFile;
  bool found = ReadHelpTopic(fd, topic, ShownPage);
  FileClose(fd);
  if (!found)
    return HelpOutcome::NoTopic;
  ShowHelpPage(ShownPage);
  return HelpOutcome::Shown;
}

std::string HelpFilePlaces() {
  std::string places = ".";
  for (const std::string& directory : HelpDirectories())
    places += ", " + directory;
  return places;
}
