// The help viewer: pages of TORVELIX.HLP shown by topic.
#pragma once

#include <string>

void ShowHelpTopic(const std::string& topic);
