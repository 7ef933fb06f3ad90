#include "menus/help_viewer.h"

// Looking a topic up shows nothing until the help viewer and its file reader
// are built with the Help menu; the editor already records the topic.
void ShowHelpTopic(const std::string&) {}
