/*
 * Checks the two word lookups of the analyzer against the tables they serve. A listed word must
 * give its index in its own table and -1 from the other lookup, and a word in neither table must
 * give -1 from both. The first test walks the tables themselves, so new words are covered without
 * a change here.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "editor/analyzer.h"

namespace {

// A word entered twice in a table fails as well, since the lookup can give only one of its two
// indexes.
TEST(ListedWords, EveryWordIsFoundAtItsPlace) {
  for (size_t i = 0; i < OpcodeWords.size(); ++i) {
    EXPECT_EQ(OpcodeNumber(OpcodeWords[i]), static_cast<int>(i)) << OpcodeWords[i];
    EXPECT_EQ(DirectiveNumber(OpcodeWords[i]), -1) << OpcodeWords[i];
  }
  for (size_t i = 0; i < DirectiveWords.size(); ++i) {
    EXPECT_EQ(DirectiveNumber(DirectiveWords[i]), static_cast<int>(i)) << DirectiveWords[i];
    EXPECT_EQ(OpcodeNumber(DirectiveWords[i]), -1) << DirectiveWords[i];
  }
}

// Near misses that share a listed word's slot or its first characters.
TEST(ListedWords, OnlyExactWordsAreListed) {
  // The two strings with zero characters are built with a length, because a plain literal would
  // end at the first zero and become the listed word itself. They make sure that zero padding is
  // not taken for part of a match.
  const std::vector<std::string> misses = {"",
                                           "MOV",
                                           "Nop",
                                           "no",
                                           "nopp",
                                           "callncx",
                                           "rett",
                                           ".ORG",
                                           ".binfiles",
                                           ".d",
                                           "org",
                                           "ld:",
                                           "@jmp",
                                           "halt ",
                                           " halt",
                                           std::string("nop\0", 4),
                                           std::string("ld\0\0\0\0\0\0", 8),
                                           "abcdefghijklmnop"};
  for (const std::string& word : misses) {
    EXPECT_EQ(OpcodeNumber(word), -1) << "word: \"" << word << "\"";
    EXPECT_EQ(DirectiveNumber(word), -1) << "word: \"" << word << "\"";
  }
}

}  // namespace
