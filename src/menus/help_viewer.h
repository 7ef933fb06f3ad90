// The help viewer: a topic of TORVELIX.HLP shown in a scrolling window.
// The file holds topics, each a header line [topic] "name", its text, and
// a line "[end]".
#pragma once

#include <string>
#include <string_view>

constexpr std::string_view HelpFileName = "TORVELIX.HLP";
constexpr int HelpLineWidth = 74;
constexpr int HelpBufferLines = 100;
// Buffer line 1 stays blank; a topic's text fills lines 2 to 99.
constexpr int HelpTextLines = 98;

struct HelpPage {
  // Lines 1 to HelpBufferLines, each HelpLineWidth characters; entry 0 unused.
  char lines[HelpBufferLines + 1][HelpLineWidth];
  int lineCount = 0;  // text lines stored, from buffer line 2 on
};

// Where the help file is looked for when the current directory has none:
// beside the program, in the data directory of an installation seen from
// the program's directory (whatever prefix it was installed under), then
// in the installed data directory.
struct HelpFileLocationsRecord {
  std::string besideProgram;
  std::string installed;
};
extern HelpFileLocationsRecord HelpFileLocations;
void ResetHelpFileLocations();

// Reads the open file from its current position up to the first topic whose
// name equals the topic without regard to letter case, and that topic's
// text into the page. False when no header matches (the page untouched) or
// a read fails.
bool ReadHelpTopic(int fd, std::string_view topic, HelpPage& page);
enum class HelpOutcome { Shown, NoTopic, NoHelpFile };
// Finds the topic in the help file, TORVELIX.HLP in the current directory or
// else the first one of HelpFileLocations that opens, and shows it until Esc
// or Enter; Up, Down, PgUp, PgDn, Home and End scroll. A topic that is not
// found, or no help file that opens, shows nothing and says which it was.
HelpOutcome ShowHelpTopic(const std::string& topic);
// The directories the help file is looked for in, in order: "." first.
std::string HelpFilePlaces();
