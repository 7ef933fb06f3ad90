// The key decoder on any byte stream, read by the terminal library as the
// terminal backend reads it, with the decoder's escape sequences registered:
// every key it yields is one the program knows, and a stream that ends
// inside an escape sequence still ends.
#include <curses.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <bitset>
#include <clocale>
#include <string_view>

#include "fuzz_support.h"
#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/terminal_backend.h"

namespace {

constexpr size_t MaxStream = 4096;  // well inside a pipe's buffer
int StreamIn = -1;
int StreamOut = -1;

std::bitset<65536> KnownKeys;

void Know(const KeyEvent& event) {
  if (auto key = ToBiosKey(event))
    KnownKeys.set(key->character << 8 | key->scan);
}

// The keys of the program: every named key with every modifier, every
// registered sequence, every code page 437 character and control code
// typed, and Alt with every ASCII character.
void ListKnownKeys() {
  for (int key = 0; key < static_cast<int>(BaseKey::Count); ++key)
    for (Modifier modifier : {Modifier::Plain, Modifier::Shift, Modifier::Ctrl, Modifier::Alt})
      Know(NamedKey(static_cast<BaseKey>(key), modifier));
  for (int i = 0; i < TerminalSequences.count; ++i)
    Know(TerminalSequences.entries[i].event);
  for (int code = 0; code < 256; ++code) {
    Know(CharacterKey(static_cast<char32_t>(code)));
    Know(CharacterKey(Cp437ToUnicode(static_cast<uint8_t>(code))));
    Know(AltCharacterKey(static_cast<char32_t>(code)));
  }
}

bool IsKnownEvent(const KeyEvent& event) {
  switch (event.kind) {
    case KeyEvent::Kind::Named:
      return event.key < BaseKey::Count && event.modifier <= Modifier::Alt;
    case KeyEvent::Kind::Nothing:
    case KeyEvent::Kind::Character:
    case KeyEvent::Kind::AltCharacter:
    case KeyEvent::Kind::Resize:
    case KeyEvent::Kind::PasteStart:
    case KeyEvent::Kind::PasteEnd:
    case KeyEvent::Kind::MouseStart:
      return true;
  }
  return false;
}

void CheckDecoded(const KeyEvent& event) {
  FUZZ_CHECK(IsKnownEvent(event));
  if (auto key = ToBiosKey(event))
    FUZZ_CHECK(KnownKeys.test(key->character << 8 | key->scan));
}

int BytesWaiting() {
  int count = 0;
  FUZZ_CHECK(ioctl(StreamOut, FIONREAD, &count) == 0);
  return count;
}

// A screen on a pipe: what the test writes into it is the terminal's input.
void OpenPipeTerminal() {
  int ends[2];
  FUZZ_CHECK(pipe(ends) == 0);
  StreamIn = ends[1];
  StreamOut = ends[0];
  std::FILE* input = fdopen(ends[0], "r");
  std::FILE* output = std::fopen("/dev/null", "w");
  FUZZ_CHECK(input != nullptr && output != nullptr);
  std::setlocale(LC_ALL, "C.UTF-8");
  FUZZ_CHECK(newterm("xterm-256color", output, input) != nullptr);
  keypad(stdscr, TRUE);
  // All of the stream is waiting before the first read: a sequence is never
  // cut by time, only by the stream's end.
  set_escdelay(0);
  wtimeout(stdscr, 0);
  for (int i = 0; i < TerminalSequences.count; ++i)
    define_key(TerminalSequences.entries[i].text, FirstSequenceKeyCode() + i);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  UseCursesKeyCodes();
  ListKnownKeys();
  OpenPipeTerminal();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > MaxStream)
    return -1;
  // What a stream cut inside a sequence left behind is not part of this one.
  flushinp();
  FUZZ_CHECK(write(StreamIn, data, size) == static_cast<ssize_t>(size));
  // A read that gives nothing (no input, or bytes that are no character)
  // takes bytes all the same; two in a row with the pipe empty end the
  // stream. Anything more than a read per byte and those two is a hang.
  int emptyReads = 0;
  for (size_t reads = 0; emptyReads < 2; ++reads) {
    FUZZ_CHECK(reads <= size + 2);
    wint_t value = 0;
    int status = wget_wch(stdscr, &value);
    if (status == ERR) {
      emptyReads = BytesWaiting() == 0 ? emptyReads + 1 : 0;
      continue;
    }
    emptyReads = 0;
    CheckDecoded(DecodeCursesInput(status == KEY_CODE_YES, static_cast<uint32_t>(value)));
  }
  // Any key code at all, as a terminal library of another version may give.
  for (size_t at = 0; at + 1 < size; at += 2)
    CheckDecoded(DecodeCursesInput(true, static_cast<uint32_t>(data[at] << 8 | data[at + 1])));
  // The bytes as what follows ESC [ in the keyboard protocol that tells
  // releases: the parameters, then the final byte.
  if (size > 0) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto event = ParseProtocolKey(bytes.substr(0, size - 1), bytes.back()))
      CheckDecoded(*event);
  }
  return 0;
}
