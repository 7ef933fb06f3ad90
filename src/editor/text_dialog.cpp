/*
 * Runs a dialog over the caller's strings and ticks. RunTextDialog redraws everything, waits for a
 * key, then leaves, moves to another field or hands the key to EditField. Edits go straight
 * through the field's pointers, so they remain after Esc too, and a caller that must keep the old
 * values needs to pass copies. The list of fields must not be empty.
 */
#include "editor/text_dialog.h"

#include <algorithm>

#include "screen/frames.h"
#include "screen/keyboard.h"
#include "screen/text_screen.h"

namespace {

constexpr uint8_t DialogAttribute = 0x70;
constexpr uint8_t FieldAttribute = 0x1F;
constexpr uint8_t ActiveFieldAttribute = 0x3F;
constexpr int DialogLeft = 13;
constexpr int DialogRight = 72;
constexpr int DialogTop = 8;
constexpr int LabelColumn = 15;
// A field of the default width 40 fills columns 32 to 71, just inside the frame's right edge at
// 72.
constexpr int FieldColumn = 32;

void DrawField(const DialogField& field, int row, bool active) {
  PutText(LabelColumn, row, DialogAttribute, field.label);
  if (field.tick != nullptr) {
    PutText(FieldColumn, row, active ? ActiveFieldAttribute : DialogAttribute,
            *field.tick ? "[X]" : "[ ]");
    return;
  }
  std::string shown = *field.text;
  shown.resize(field.width, ' ');
  PutText(FieldColumn, row, active ? ActiveFieldAttribute : FieldAttribute, shown);
}

void DrawDialog(std::string_view title, const std::vector<DialogField>& fields, size_t active,
                std::string_view message, std::string_view hint) {
  // One field gives row 9 for it, an empty row 10, the message on row 11 and the frame's bottom on
  // row 12.
  int bottom = DialogTop + static_cast<int>(fields.size()) + 3;
  DrawFrame(DialogLeft, DialogTop, DialogRight, bottom, DialogAttribute, SingleFrame, true, true,
            title, DialogAttribute);
  for (size_t i = 0; i < fields.size(); ++i)
    DrawField(fields[i], DialogTop + 1 + static_cast<int>(i), i == active);
  PutText(LabelColumn, bottom - 1, DialogAttribute, message.empty() ? hint : message);
  const DialogField& field = fields[active];
  // A full field keeps the cursor on its last character: width 6 with six characters typed gives
  // column 37. A tick box has it between the brackets.
  int column =
      FieldColumn + (field.text != nullptr
                         ? std::min<int>(static_cast<int>(field.text->size()), field.width - 1)
                         : 1);
  PlaceCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(DialogTop + 1 + active));
  SetCursorShape(1);
}

void EditField(DialogField& field, const KeyCode& key) {
  if (field.tick != nullptr) {
    if (key == KeyCode::Char(' '))
      *field.tick = !*field.tick;
    return;
  }
  if (key == KeyBackspace && !field.text->empty())
    field.text->pop_back();
  else if (key.IsTypedCharacter() && static_cast<int>(field.text->size()) < field.width)
    *field.text += static_cast<char>(key.chars[0]);
}

}  // namespace

bool RunTextDialog(std::string_view title, std::vector<DialogField>& fields,
                   std::string_view message, std::string_view hint) {
  size_t active = 0;
  for (;;) {
    DrawDialog(title, fields, active, message, hint);
    KeyCode key = GetKey();
    if (key == KeyEnter || key == KeyEsc) {
      SetCursorShape(0);
      return key == KeyEnter;
    }
    // Going up adds the size before subtracting 1, which keeps the unsigned index from wrapping:
    // up from field 0 of 3 gives 2.
    if (key == KeyTab || key == KeyDown)
      active = (active + 1) % fields.size();
    else if (key == KeyUp)
      active = (active + fields.size() - 1) % fields.size();
    else
      EditField(fields[active], key);
  }
}
