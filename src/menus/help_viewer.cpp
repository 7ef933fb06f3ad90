#include "menus/help_viewer.h"

// The viewer itself comes later; looking a topic up shows nothing yet.
void ShowHelpTopic(const std::string&) {}
