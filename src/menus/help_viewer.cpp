#include "menus/help_viewer.h"

#include <cstring>
#include <filesystem>

#include "screen/frames.h"
#include "screen/helpers.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"
#include "state/session.h"

namespace {

constexpr std::string_view TopicHeader = "[topic]";
constexpr std::string_view TopicEnd = "[end]";
constexpr int TopicNameStart = 10;  // the character after [topic] and the blank and quote
constexpr char EndOfText = '\x1A';  // Ctrl+Z ends a DOS text file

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

// One line of a DOS text file: CR LF or LF ends it, Ctrl+Z or the end of
// the file ends the text. Only the first HelpLineWidth characters are kept.
struct HelpLine {
  char text[HelpLineWidth];
  int length = 0;

  std::string_view View() const { return std::string_view(text, static_cast<size_t>(length)); }
};

bool ReadHelpLine(std::FILE* file, HelpLine& line) {
  line.length = 0;
  int c = getc_unlocked(file);
  if (c == EOF || c == EndOfText)
    return false;
  for (; c != EOF && c != '\n'; c = getc_unlocked(file)) {
    if (c == EndOfText) {
      ungetc(c, file);
      break;
    }
    if (c == '\r') {
      int next = getc_unlocked(file);
      if (next == '\n')
        break;
      if (next != EOF)
        ungetc(next, file);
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
void ReadTopicText(std::FILE* file, HelpPage& page) {
  ClearPage(page);
  HelpLine line;
  while (page.lineCount < HelpTextLines && ReadHelpLine(file, line)) {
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
  int rows = SessionState.ScreenRows;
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
  int top = 1;
  KeyCode key;
  do {
    for (int k = 1; k <= rows - 4; ++k) {
      PutText(TextColumn, k + 2, TextAttribute,
              std::string_view(page.lines[top + k - 1], HelpLineWidth));
    }
    key = GetKey();
    if (key == KeyUp && top > 1)
      --top;
    else if (key == KeyDown && top < n + 7 - rows)
      ++top;
  } while (!(key == KeyEsc || key == KeyEnter));
  RestoreScreen(0);
}

// The data directory of the installation the program lies in.
std::string DataBesideProgram(const std::string& program) {
  std::filesystem::path data = std::filesystem::path(program) / TORVELIX_DATA_FROM_PROGRAM;
  return data.lexically_normal().string();
}

// A location left empty (the program's path unknown) is not the root.
std::FILE* OpenHelpFile() {
  std::string name(HelpFileName);
  if (std::FILE* file = OpenRegularFile(name))
    return file;
  const std::string& program = HelpFileLocations.besideProgram;
  std::string data = program.empty() ? "" : DataBesideProgram(program);
  for (const std::string& directory : {program, data, HelpFileLocations.installed}) {
    std::FILE* file = directory.empty() ? nullptr : OpenRegularFile(directory + "/" + name);
    if (file != nullptr)
      return file;
  }
  return nullptr;
}

// The buffer of the topic shown, allocated once.
HelpPage ShownPage;

}  // namespace

HelpFileLocationsRecord HelpFileLocations = DefaultHelpFileLocations();

void ResetHelpFileLocations() {
  HelpFileLocations = DefaultHelpFileLocations();
}

bool ReadHelpTopic(std::FILE* file, std::string_view topic, HelpPage& page) {
  if (topic.empty())
    return false;
  std::string upperTopic = UpperCase(topic);
  HelpLine line;
  while (ReadHelpLine(file, line)) {
    if (IsTopicHeader(line.View()) && UpperCase(TopicName(line.View())) == upperTopic) {
      ReadTopicText(file, page);
      return true;
    }
  }
  return false;
}

void ShowHelpTopic(const std::string& topic) {
  std::FILE* file = OpenHelpFile();
  if (file == nullptr)
    return;
  bool found = ReadHelpTopic(file, topic, ShownPage);
  std::fclose(file);
  if (found)
    ShowHelpPage(ShownPage);
}
