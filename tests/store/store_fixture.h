// A small store over the emulated expanded memory, a scripted backend and a
// scratch directory, reset for every test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "platform/headless_backend.h"
#include "platform/platform.h"
#include "scratch_directory.h"
#include "screen/text_screen.h"
#include "screen_text.h"
#include "state/session.h"
#include "store/ems.h"
#include "store/line_store.h"
#include "store/source_file.h"

// The text without its trailing blanks, as a stored line is compared.
inline std::string TrimRight(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

class StoreTest : public ::testing::Test, protected ScratchFiles {
 protected:
  StoreTest() : ScratchFiles("torvelix-store") {}
  void SetUp() override {
    ResetEmsState();
    ResetLineStore();
    ResetSessionState();
    ResetSourceFile();
    ResetFileFaults();
    InitScreenToolkit();
    UseBackend(&backend);
  }

  void TearDown() override { UseBackend(nullptr); }

  // The memory dialog's work: pages under one handle, every line blank.
  void MakeStore(uint16_t pages) {
    ASSERT_TRUE(AllocateStore(pages));
    ClearStore();
  }

  // BaseName for a file NAME.ASM in the scratch directory.
  void UseSource(const std::string& name) { BaseName = PathOf(name); }

  static std::string StoredText(int32_t line) { return TrimRight(LineText(ReadLine(line))); }

  static void StoreLines(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
      WriteLine(static_cast<int32_t>(i + 1), MakeLine(lines[i]));
  }

  static void ExpectStored(const std::vector<std::string>& lines) {
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(StoredText(static_cast<int32_t>(i + 1)), lines[i]) << "line " << i + 1;
  }

  static bool ScreenShows(const std::string& text) {
    for (int row = 1; row <= PageRows; ++row) {
      if (ScreenRowText(row).find(text) != std::string::npos)
        return true;
    }
    return false;
  }

  void PressKeys(std::initializer_list<BiosKey> keys) {
    for (BiosKey key : keys)
      backend.keys.push_back(key);
  }

  HeadlessBackend backend;
};

constexpr BiosKey EnterKey{13, 0x1C};
constexpr BiosKey EscKey{27, 0x01};
