/*
 * Runs the compiled program under control and shows where it stands. DebuggerKey turns keys into
 * steps, runs, breakpoints and watches; a run to an address leaves its target in Debugger,
 * RunCheckedFrame looks for that target and for breakpoints before it executes an instruction, and
 * ShowStop pauses the core and displays the reason. Stepping and running to the cursor need
 * TextMatchesImage to hold, which rests on NoteCompiledImage being called for a compiled image and
 * NoteImageOutOfStep once the line map no longer describes it.
 */
#include "emulator/debugger.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "assembler/assembler.h"
#include "assembler/emission.h"
#include "editor/edit_window.h"
#include "emulator/game_boy_core.h"
#include "emulator/game_screen.h"
#include "emulator/source_map.h"
#include "platform/helpers.h"
#include "screen/text_screen.h"
#include "state/session.h"
#include "store/line_marks.h"
#include "ui/assembler_screen.h"
#include "ui/compile_menu.h"

namespace {

constexpr uint8_t PaneRows = 6;
constexpr uint8_t PaneAttribute = 0x1F;
constexpr uint8_t PaneTitleAttribute = 0x1E;
constexpr int PaneWidth = 78;
constexpr int WatchBytes = 16;
constexpr int StackWords = 4;
constexpr size_t WatchTextWidth = 21;

// Opcodes the CPU does not have, and stop, which a DMG program never
// means to reach: the run ends there with the reason.
constexpr uint8_t UndefinedOpcodes[] = {0xD3, 0xDB, 0xDD, 0xE3, 0xE4, 0xEB,
                                        0xEC, 0xED, 0xF4, 0xFC, 0xFD};
constexpr uint8_t StopOpcode = 0x10;

struct DebuggerRecord {
  uint32_t compiledEdits = 0;  // TextEdits when the running image was compiled
  bool imageCompiled = false;
  // The editor's compilation is the one the core runs: its line map
  // describes the image.
  bool mapOfImage = false;
  bool targetSet = false;
  uint16_t targetAddress = 0;
  bool targetReturns = false;  // F8: reached only with the stack as it was
  uint16_t targetStack = 0;
  // One flag for each ROM address, filled anew by MarkBreakAddresses at the start of every checked
  // frame.
  uint8_t breakAt[RomSize] = {};
  std::string stopText;
  std::string watch;  // as typed: an address or @label
};
DebuggerRecord Debugger;

std::string PaddedTo(const std::string& text, size_t width) {
  std::string padded(width, ' ');
  std::copy_n(text.begin(), std::min(text.size(), width), padded.begin());
  return padded;
}

bool IsUndefined(uint8_t opcode) {
  return std::find(std::begin(UndefinedOpcodes), std::end(UndefinedOpcodes), opcode) !=
         std::end(UndefinedOpcodes);
}

// Addresses are looked up from the marked lines each time, so a breakpoint set or cleared during a
// run counts from the next frame. A line without code marks nothing.
void MarkBreakAddresses() {
  std::fill(std::begin(Debugger.breakAt), std::end(Debugger.breakAt), 0);
  for (int i = 0; i < LineMarks.count; ++i) {
    std::optional<uint16_t> address = AddressOfLine(LineMarks.breakpoints[i]);
    if (address)
      Debugger.breakAt[*address] = 1;
  }
}

// The stack grows down. A call made with SP at FFFEh is over only when SP is back at FFFEh or
// above; a recursive call inside it can reach the same address with SP at FFFCh, which is not yet
// the end.
bool AtTarget(const CoreRegisters& registers) {
  if (!Debugger.targetSet || registers.pc != Debugger.targetAddress)
    return false;
  return !Debugger.targetReturns || registers.sp >= Debugger.targetStack;
}

bool TextMatchesImage() {
  return Debugger.imageCompiled && Debugger.mapOfImage && Debugger.compiledEdits == TextEdits;
}

int32_t CurrentLine() {
  return ScrollOffset + CursorRow;
}

std::string Hex16(uint16_t value) {
  return WordToHex(value);
}

std::string PlaceText(uint16_t address) {
  int32_t line = LineOfAddress(address);
  if (line != 0)
    return "line " + LongToText(line, 1, ' ');
  std::string label = NearestLabelBefore(address);
  return Hex16(address) + "h" + (label.empty() ? "" : " (" + label + ")");
}

// A halted CPU's program counter is past the halt: the halt is shown.
uint16_t StopAddress(StopKind kind, const CoreRegisters& registers) {
  // halt is one byte long: with PC at 0151h the halt stands at 0150h.
  return kind == StopKind::Halted && registers.halted ? static_cast<uint16_t>(registers.pc - 1)
                                                      : registers.pc;
}

std::string StopText(StopKind kind, const CoreRegisters& registers) {
  uint8_t opcode = ReadCoreByte(registers.pc);
  switch (kind) {
    case StopKind::Breakpoint:
      return "Breakpoint: " + PlaceText(registers.pc);
    case StopKind::Reached:
      return "Reached " + PlaceText(registers.pc);
    case StopKind::Step:
      return "Step: " + PlaceText(registers.pc);
    case StopKind::Halted:
      return "Halted for good at " + PlaceText(StopAddress(kind, registers));
    case StopKind::Crashed:
      return (opcode == StopOpcode ? std::string("stop")
                                   : "Undefined opcode " + ByteToHex(opcode) + "h") +
             " at " + PlaceText(registers.pc);
    default:
      return "Paused at " + PlaceText(registers.pc);
  }
}

// Brings the line into the window, the cursor onto it.
void BringIntoWindow(int32_t line) {
  int32_t height = WindowHeight();
  if (line <= ScrollOffset || line > ScrollOffset + height)
    ScrollOffset = std::max<int32_t>(0, line - height / 2);
  CursorRow = line - ScrollOffset;
}

// Runs on the Game Boy screen until the target or a breakpoint.
void ContinueTo(uint16_t address, bool returns, uint16_t stack) {
  Debugger.targetSet = true;
  Debugger.targetAddress = address;
  Debugger.targetReturns = returns;
  Debugger.targetStack = stack;
  ContinueRunning();
}

bool RefusedForChanges() {
  if (!CoreLoaded() || !Debugger.imageCompiled) {
    ShowRunStatus("Nothing runs yet: F9 or Ctrl+F9 runs it");
    return true;
  }
  if (!TextMatchesImage()) {
    ShowRunStatus("Compile first: the text changed (Ctrl+F9)");
    return true;
  }
  return false;
}

void StepOne() {
  if (RefusedForChanges())
    return;
  uint8_t opcode = ReadCoreByte(ReadCoreRegisters().pc);
  // Checked before the core executes the opcode, so the registers shown are still those at this
  // instruction.
  if (IsUndefined(opcode) || opcode == StopOpcode) {
    ShowStop(StopKind::Crashed);
    return;
  }
  ShowStop(StepCoreInstruction() ? StopKind::Step : StopKind::Halted);
}

// call, its conditional forms and rst run until they return to the next
// line; any other instruction is one step.
int CallLength(uint8_t opcode) {
  // An opcode and two address bytes: the next instruction is 3 bytes on.
  if (opcode == 0xCD || opcode == 0xC4 || opcode == 0xCC || opcode == 0xD4 || opcode == 0xDC)
    return 3;
  // The rst opcodes have both top bits and the three low bits set, C7h to FFh in steps of 8: EFh &
  // C7h is C7h.
  if ((opcode & 0xC7) == 0xC7)
    return 1;
  return 0;
}

void StepOver() {
  if (RefusedForChanges())
    return;
  CoreRegisters registers = ReadCoreRegisters();
  int length = CallLength(ReadCoreByte(registers.pc));
  if (length == 0) {
    StepOne();
    return;
  }
  // A call at 0150h has its target at 0153h. A conditional call that is not taken gets there at
  // once with SP unchanged, which also counts as reached.
  ContinueTo(static_cast<uint16_t>(registers.pc + length), true, registers.sp);
}

void RunToCursor() {
  if (RefusedForChanges())
    return;
  std::optional<uint16_t> address = AddressOfLine(CurrentLine());
  if (!address) {
    ShowRunStatus("No code on this line");
    return;
  }
  // No stack condition: the first time the address is reached ends the run, at whatever call
  // depth.
  ContinueTo(*address, false, 0);
}

void Continue() {
  if (!CoreLoaded() || !Debugger.imageCompiled) {
    if (CompileAsGamePak())
      RunImageInCore("");
    return;
  }
  if (!MayContinue())
    return;
  ContinueRunning();
}

void ToggleBreakpointHere() {
  int32_t line = CurrentLine();
  // The check for code applies only while the map describes the text, and never to a line that has
  // a breakpoint, so that one can be taken off.
  if (TextMatchesImage() && !IsBreakpointLine(line) && !AddressOfLine(line)) {
    ShowRunStatus("No code on this line: no breakpoint");
    return;
  }
  if (!ToggleBreakpoint(line)) {
    ShowRunStatus("No more breakpoints: 64 are set");
    return;
  }
  DrawEditLine(static_cast<uint8_t>(CursorRow));
}

// The watch: 16 bytes from an address (C000h, C000) or a label (@Start).
std::optional<uint16_t> WatchAddress() {
  // Worked out at each use, not when typed, so a label is looked up again after a new compilation.
  const std::string& text = Debugger.watch;
  if (text.size() > 1 && text[0] == '@') {
    // Label names are kept in capitals.
    std::string name = text.substr(1);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return AddressOfLabel(name);
  }
  std::string digits = text;
  if (!digits.empty() && (digits.back() == 'h' || digits.back() == 'H'))
    digits.pop_back();
  // Four hex digits at most keep the value within 16 bits: "C000h" loses its h and gives 49152. A
  // lone "@" fails here too.
  if (digits.empty() || digits.size() > 4 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return std::isxdigit(c); }))
    return std::nullopt;
  return static_cast<uint16_t>(std::stoul(digits, nullptr, 16));
}

void AskForWatch() {
  std::string typed;
  for (;;) {
    DrawDebugPane();
    // Written over the pane's last row, which holds the stop text, and again after every key,
    // since DrawDebugPane puts that row back.
    PutText(2, ScreenHeight - 2, PaneAttribute,
            PaddedTo(" Watch (address or @label, Enter): " + typed + "_", PaneWidth));
    KeyCode key = GetKey();
    // Esc keeps the old watch; Enter with nothing typed clears it.
    if (key == KeyEsc)
      return;
    if (key == KeyEnter)
      break;
    if (key == KeyBackspace && !typed.empty())
      typed.pop_back();
    else if (key.IsTypedCharacter() && typed.size() < WatchTextWidth)
      typed += static_cast<char>(key.chars[0]);
  }
  Debugger.watch = typed;
}

std::string Flags(uint16_t af) {
  std::string flags = "----";
  const char names[] = "ZNHC";
  // The flags are the top four bits of AF's low byte: AF=01B0h has 80h, 20h and 10h set and gives
  // "Z-HC".
  for (int i = 0; i < 4; ++i)
    if (af & (0x80 >> i))
      flags[i] = names[i];
  return flags;
}

std::string RegisterRow(const CoreRegisters& r) {
  return " AF=" + Hex16(r.af) + "  BC=" + Hex16(r.bc) + "  DE=" + Hex16(r.de) +
         "  HL=" + Hex16(r.hl) + "  SP=" + Hex16(r.sp) + "  PC=" + Hex16(r.pc) + "   " +
         Flags(r.af) + "  IME " + (r.ime ? "1" : "0") + "  LY " + LongToText(r.ly, 3, ' ');
}

std::string StackRow(const CoreRegisters& r) {
  std::string text = " Cycles " + std::to_string(r.cycles) + "   Stack:";
  for (int i = 0; i < StackWords; ++i) {
    uint16_t at = static_cast<uint16_t>(r.sp + 2 * i);
    // Low byte first: 53h followed by 01h is the word 0153h.
    uint16_t word = static_cast<uint16_t>(ReadCoreByte(at) | ReadCoreByte(at + 1) << 8);
    text += " " + Hex16(word);
  }
  return text;
}

std::string WatchRow() {
  if (Debugger.watch.empty())
    return " Watch: none (Ctrl+F7)";
  std::optional<uint16_t> address = WatchAddress();
  if (!address)
    return " Watch " + Debugger.watch + ": no such address or label";
  std::string text = " Watch " + Debugger.watch + " = " + Hex16(*address) + "h:";
  for (int i = 0; i < WatchBytes; ++i)
    text += " " + ByteToHex(ReadCoreByte(static_cast<uint16_t>(*address + i)));
  return text;
}

}  // namespace

// Ties the image to the text as it is now; the target and the execution line of an earlier run are
// dropped.
void NoteCompiledImage() {
  Debugger.imageCompiled = true;
  Debugger.mapOfImage = true;
  Debugger.compiledEdits = TextEdits;
  Debugger.targetSet = false;
  LineMarks.executionLine = 0;
}

// Steps until the core's frame count changes and then gives None, or returns sooner with the kind
// of stop. Past the first instruction, breakpoints are looked at before the target, so an address
// that is both stops as a breakpoint.
StopKind RunCheckedFrame() {
  MarkBreakAddresses();
  uint32_t frame = CoreFrameCount();
  bool first = true;
  for (;;) {
    CoreRegisters registers = ReadCoreRegisters();
    // The instruction the call starts on is exempt, so a run resumed on a breakpoint gets past it.
    // Code beyond the ROM range has no flag in breakAt.
    if (!first && registers.pc < RomSize && Debugger.breakAt[registers.pc])
      return StopKind::Breakpoint;
    if (AtTarget(registers))
      return StopKind::Reached;
    first = false;
    uint8_t opcode = ReadCoreByte(registers.pc);
    if (IsUndefined(opcode) || opcode == StopOpcode)
      return StopKind::Crashed;
    if (!StepCoreInstruction())
      return StopKind::Halted;
    if (CoreFrameCount() != frame)
      return StopKind::None;
  }
}

// Pauses the core before reading its registers, and drops the target so that a later run does not
// stop at an old one.
void ShowStop(StopKind kind) {
  PauseCore();
  Debugger.targetSet = false;
  CoreRegisters registers = ReadCoreRegisters();
  Debugger.stopText = StopText(kind, registers);
  SessionState.ActiveScreen = 1;
  DebugPaneRows = PaneRows;
  // With a changed text the map may point at the wrong line, so no line is marked.
  int32_t line = TextMatchesImage() ? LineOfAddress(StopAddress(kind, registers)) : 0;
  LineMarks.executionLine = line;
  if (line != 0)
    BringIntoWindow(line);
  DrawActiveScreen();
  DrawDebugPane();
  ShowRunStatus(Debugger.stopText);
}

// true means the key was used up. Without the core the debugger's keys are still taken, but only
// to say why nothing happens.
bool DebuggerKey(const KeyCode& key) {
  if (!GameBoyCoreBuiltIn()) {
    bool ours = key == KeyCtrlF8 || key == KeyF7 || key == KeyF8 || key == KeyF4 || key == KeyF9 ||
                key == KeyCtrlF7;
    if (ours)
      ShowRunStatus("Built without the Game Boy core");
    return ours;
  }
  if (key == KeyCtrlF8)
    ToggleBreakpointHere();
  else if (key == KeyF7)
    StepOne();
  else if (key == KeyF8)
    StepOver();
  else if (key == KeyF4)
    RunToCursor();
  else if (key == KeyF9)
    Continue();
  else if (key == KeyCtrlF7)
    AskForWatch();
  else
    return false;
  return true;
}

void NoteImageOutOfStep() {
  Debugger.mapOfImage = false;
  LineMarks.executionLine = 0;
}

bool MayContinue() {
  // An image that was not compiled from the text passes: there is no text it could be behind.
  if (Debugger.imageCompiled && !TextMatchesImage()) {
    ShowRunStatus("Compile first: the text changed (Ctrl+F9)");
    return false;
  }
  return true;
}

void DrawDebugPane() {
  if (DebugPaneRows == 0 || !CoreLoaded())
    return;
  // With 6 rows the title stands at ScreenHeight - 7 and the five rows under it end at
  // ScreenHeight - 2.
  int top = ScreenHeight - 1 - DebugPaneRows;
  std::string title = " Game Boy ";
  PutText(2, top, PaneTitleAttribute, title + std::string(PaneWidth - title.size(), '\xC4'));
  CoreRegisters registers = ReadCoreRegisters();
  const std::string rows[] = {
      RegisterRow(registers), StackRow(registers), WatchRow(),
      " F7 step  F8 over  F4 to cursor  F9 go  Ctrl+F8 break  Ctrl+F7 watch",
      " " + Debugger.stopText};
  for (int i = 0; i < PaneRows - 1; ++i)
    PutText(2, top + 1 + i, PaneAttribute, PaddedTo(rows[i], PaneWidth));
}

// Gives the pane's contents as a list for a narrower place, with the watch's 16 bytes split into
// two rows of 8. The list is left empty while the pane is hidden or no core is loaded.
void DebugSideRows(std::vector<std::string>& rows) {
  rows.clear();
  if (DebugPaneRows == 0 || !CoreLoaded())
    return;
  CoreRegisters r = ReadCoreRegisters();
  rows = {" Game Boy",
          "",
          " AF=" + Hex16(r.af) + "  BC=" + Hex16(r.bc),
          " DE=" + Hex16(r.de) + "  HL=" + Hex16(r.hl),
          " SP=" + Hex16(r.sp) + "  PC=" + Hex16(r.pc),
          " " + Flags(r.af) + "  IME " + (r.ime ? "1" : "0") + "  LY " + LongToText(r.ly, 3, ' '),
          " Cycles " + std::to_string(r.cycles),
          " Stack:"};
  for (int i = 0; i < StackWords; ++i) {
    uint16_t at = static_cast<uint16_t>(r.sp + 2 * i);
    rows.push_back("   " + Hex16(at) + ": " +
                   Hex16(static_cast<uint16_t>(ReadCoreByte(at) | ReadCoreByte(at + 1) << 8)));
  }
  std::optional<uint16_t> address = WatchAddress();
  rows.push_back(address ? " Watch " + Debugger.watch + " = " + Hex16(*address) + "h"
                         : " Watch: Ctrl+F7 in text");
  for (int half = 0; address && half < 2; ++half) {
    std::string bytes = " ";
    for (int i = 0; i < WatchBytes / 2; ++i)
      bytes += " " + ByteToHex(ReadCoreByte(static_cast<uint16_t>(*address + 8 * half + i)));
    rows.push_back(bytes);
  }
  rows.push_back("");
  rows.push_back(" " + Debugger.stopText);
}

// Forgets the watch and the stop text too, and hides the pane.
void ResetDebugger() {
  Debugger = DebuggerRecord{};
  DebugPaneRows = 0;
}
