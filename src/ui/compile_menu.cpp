/*
 * Runs the Compile menu's choices and draws the Information dialog. Both compile items send their
 * work through CompileOnScreen into the one EditorCompilation, and the dialog later reads its
 * counts and RomImage bytes from there. LastUsedLine and EmittedCodeSize come from outside that
 * record: a compilation on screen sets the first whatever its result, the second only when it went
 * well. The dialog is painted as a template first and the values go over it, so that order must
 * stay.
 */
#include "ui/compile_menu.h"

#include <string>

#include "assembler/assembler.h"
#include "assembler/emission.h"
#include "platform/helpers.h"
#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/menus.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"
#include "store/source_file.h"
#include "ui/assembler_screen.h"

Compilation EditorCompilation;

namespace {

constexpr std::string_view CompileItems =
    "Compile as GamePak~Compile as subroutine~\xC4~Information...";
// The values are positions in CompileItems, counted from 1. The separator takes position 3, which
// is why Information is 4; a new item in the string shifts the numbers after it.
enum CompileItem : uint8_t { ItemGamePak = 1, ItemSubroutine = 2, ItemInformation = 4 };

constexpr uint8_t BoxAttribute = 0x7F;
constexpr uint8_t TextAttribute = 0x70;
constexpr uint8_t MarkedAttribute = 0x73;

struct DialogText {
  int column;
  int row;
  std::string_view text;
  uint8_t attribute;
};

// The runs of x are placeholders that the two Show functions overwrite at fixed columns. "Source
// compiled : " is 18 characters from column 14, so its value starts at column 32; moving or
// rewording a text means changing the column there too.
constexpr DialogText InformationTexts[] = {
    {14, 8,
     "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4 Program "
     "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4",
     TextAttribute},
    {14, 9, "Source compiled : xxxxxx lines", TextAttribute},
    {14, 10, "Code size       : xxxxxx bytes", TextAttribute},
    {14, 11, "Labels          :  xxxxx", TextAttribute},
    {14, 12, "Constants       :  xxxxx", TextAttribute},
    {14, 13, "Variables       :  xxxxx", MarkedAttribute},
    {14, 14, "CheckSum        :   xxxxh", TextAttribute},
    {14, 15, "Complement      :     xxh", MarkedAttribute},
    {48, 8, "\xC4\xC4\xC4\xC4\xC4\xC4\xC4 EMS \xC4\xC4\xC4\xC4\xC4\xC4", TextAttribute},
    {48, 9, "Version   :    x.x", TextAttribute},
    {48, 10, "PageSeg   :  xxxxh", TextAttribute},
    {48, 11, "Total     : xxxxxK", TextAttribute},
    {48, 12, "TorVelix  : xxxxxK", TextAttribute},
    {48, 13, "Free      : xxxxxK", TextAttribute},
};

void ShowProgramValues() {
  // After a failed compilation the code size still shows the last good one's figure, while the
  // line count is the new one. Before a good one EmittedCodeSize is -1 and the x's stay.
  PutText(32, 9, TextAttribute, LongToText(LastUsedLine, 6, ' '));
  if (EmittedCodeSize >= 0)
    PutText(32, 10, TextAttribute, LongToText(EmittedCodeSize, 6, ' '));
  PutText(33, 11, TextAttribute, WordToText(EditorCompilation.LabelCount, 5, ' '));
  PutText(33, 12, TextAttribute, WordToText(EditorCompilation.ConstantCount, 5, ' '));
  PutText(33, 13, MarkedAttribute, WordToText(EditorCompilation.VariableCount, 5, ' '));
  // Two hex digits each, high byte first: 12h at column 34 and 34h at column 36 read as 1234h with
  // the template's "h".
  PutText(34, 14, TextAttribute, ByteToHex(EditorCompilation.RomImage[GlobalChecksumHigh]));
  PutText(36, 14, TextAttribute, ByteToHex(EditorCompilation.RomImage[GlobalChecksumLow]));
  PutText(36, 15, MarkedAttribute, ByteToHex(EditorCompilation.RomImage[HeaderChecksum]));
}

// Kilobyte figures are 16-bit, as the driver's page counts are.
std::string KilobytesText(uint16_t pages) {
  // A page is 16K, so 64 pages show as 1024. The cast wraps from 4096 pages on, where 65536
  // becomes 0.
  return WordToText(static_cast<uint16_t>(pages * 16), 5, ' ');
}

void ShowEmsValues() {
  // Without a driver the x's of the EMS half stay on the screen.
  if (!EmsDriverPresent())
    return;
  // The version is held in tenths: 40 shows as 4.0.
  PutText(63, 9, TextAttribute,
          ByteToText(static_cast<uint8_t>(EmsVersion / 10), 0, ' ') + "." +
              ByteToText(static_cast<uint8_t>(EmsVersion % 10), 0, ' '));
  PutText(61, 10, TextAttribute, WordToHex(EmsFrameSegment));
  PutText(60, 11, TextAttribute, KilobytesText(EmsTotalPages));
  PutText(60, 12, TextAttribute, KilobytesText(PageCount));
  PutText(60, 13, TextAttribute, KilobytesText(EmsFreePages));
}

}  // namespace

bool CompileAsGamePak() {
  CompileOnScreen(EditorCompilation, true);
  return EditorCompilation.MessageCount == 0 && !EditorCompilation.Output.failed;
}

void InformationDialog() {
  SaveScreen(0);
  DrawFrame(11, 6, 69, 18, BoxAttribute, DoubleFrame, true, true, " Information ", BoxAttribute);
  for (const DialogText& text : InformationTexts)
    PutText(text.column, text.row, text.attribute, text.text);
  ShowProgramValues();
  ShowEmsValues();
  WaitForEnterOrEsc();
  RestoreScreen(0);
}

std::string CompileMenuItems() {
  return std::string(CompileItems);
}

CompileChoiceOutcome CompileMenuChoice(uint8_t item) {
  switch (item) {
    case ItemGamePak:
      return CompileAsGamePak() ? CompileChoiceOutcome::CartridgeWritten
                                : CompileChoiceOutcome::OtherCompilation;
    case ItemSubroutine:
      CompileOnScreen(EditorCompilation, false);
      return CompileChoiceOutcome::OtherCompilation;
    case ItemInformation:
      InformationDialog();
      break;
    default:
      break;
  }
  return CompileChoiceOutcome::NoCompilation;
}
