// The help topic search on any help file, for a topic named by the input's
// first line: a topic it finds fills at most 98 buffer lines, never with a
// header line or a line end, and leaves the rest blank; a topic it does not
// find leaves the page as it was.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string_view>

#include "fuzz_support.h"
#include "menus/help_viewer.h"

namespace {

constexpr char Untouched = 'Z';

bool IsBlank(const char (&line)[HelpLineWidth]) {
  for (char c : line)
    if (c != ' ')
      return false;
  return true;
}

void CheckStoredLine(const char (&line)[HelpLineWidth]) {
  std::string_view text(line, HelpLineWidth);
  // A lone CR is text; LF and CR LF end a line.
  FUZZ_CHECK(text.find('\n') == std::string_view::npos);
  FUZZ_CHECK(text.substr(0, 7) != "[topic]");
}

void CheckFoundPage(const HelpPage& page) {
  FUZZ_CHECK(page.lineCount >= 0 && page.lineCount <= HelpTextLines);
  FUZZ_CHECK(IsBlank(page.lines[1]));
  for (int line = 2; line <= HelpBufferLines; ++line) {
    if (line <= page.lineCount + 1)
      CheckStoredLine(page.lines[line]);
    else
      FUZZ_CHECK(IsBlank(page.lines[line]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchDirectory();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t end = input.find('\n');
  if (end == std::string_view::npos || end > 40)
    return -1;
  std::string_view topic = input.substr(0, end);
  WriteWholeFile("TORVELIX.HLP", input.substr(end + 1));

  auto page = std::make_unique<HelpPage>();
  std::memset(page->lines, Untouched, sizeof page->lines);
  page->lineCount = -1;
  int fd = open("TORVELIX.HLP", O_RDONLY);
  FUZZ_CHECK(fd >= 0);
  bool found = ReadHelpTopic(fd, topic, *page);
  close(fd);
  if (found) {
    CheckFoundPage(*page);
    return 0;
  }
  FUZZ_CHECK(page->lineCount == -1);
  for (const auto& line : page->lines)
    for (char c : line)
      FUZZ_CHECK(c == Untouched);
  return 0;
}
