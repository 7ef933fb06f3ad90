/*
 * Defines the shared session variables; the reset repeats the starting values given here, so a
 * change to one belongs in both.
 */
#include "state/session.h"

SessionStateRecord SessionState;
uint8_t CursorColumn = 1;
int32_t CursorRow = 1;
int32_t ScrollOffset = 0;
std::string BaseName;
KeyCode LastKey;
std::string HelpTopic = "nothing";
std::string HelpKindTopic;

void ResetSessionState() {
  SessionState = SessionStateRecord{};
  CursorColumn = 1;
  CursorRow = 1;
  ScrollOffset = 0;
  BaseName.clear();
  LastKey = KeyCode{};
  HelpTopic = "nothing";
  HelpKindTopic.clear();
}
