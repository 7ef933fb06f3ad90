// The font loader on any file, at an offset named by the input's first byte:
// it takes the 4096 bytes at the offset exactly when the file holds them,
// and then gives exactly those bytes.
#include <cstring>

#include "fuzz_support.h"
#include "menus/misc_menu.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  EnterScratchDirectory();
  if (size == 0)
    return -1;
  int32_t offset = data[0] * 16;
  std::string_view file(reinterpret_cast<const char*>(data + 1), size - 1);
  WriteWholeFile("FONT25.FNT", file);

  uint8_t glyphs[CharacterSetBytes];
  std::memset(glyphs, 0xA5, sizeof glyphs);
  bool read = ReadFontFile("FONT25.FNT", offset, glyphs);
  bool holdsThem = file.size() >= static_cast<size_t>(offset) + CharacterSetBytes;
  FUZZ_CHECK(read == holdsThem);
  if (read)
    FUZZ_CHECK(std::memcmp(glyphs, file.data() + offset, CharacterSetBytes) == 0);
  return 0;
}
