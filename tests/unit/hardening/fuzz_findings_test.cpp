// Inputs the fuzzers found, kept as the cases they broke.
#include <gtest/gtest.h>

#include <string>

#include "unit/dictionary/dictionary_test_support.h"

namespace ql::test {
namespace {

// A custom words line whose first unit is a zero is an empty line, as the
// zero-terminated line buffer sees it: skipped without a message, and the
// lines after it are still read. It used to stop the reading with the
// "coma (,) not found" message, dropping every later word.
TEST_F(DictionaryTest, ACustomWordsLineStartingWithAZeroUnitIsEmpty) {
  SetList(u"en.bin", {{u"new", 50}});
  os.SetFile(InFolder(u"custom_words.txt"), {0xFF, 0xFE, 0x00, 0x00, 0x00, 0x00});  // the fuzzer's input
  {
    FreqDictionary d(9, 0);
    EXPECT_TRUE(os.messages.empty());
    EXPECT_EQ(d.Count(), 1);
  }
  std::u16string text = u"\uFEFF";
  text += std::u16string(1, u'\0') + u"junk\r\nnewt,3\r\n";
  os.SetFile(InFolder(u"custom_words.txt"), Utf16Bytes(text));
  FreqDictionary d(9, 0);
  EXPECT_TRUE(os.messages.empty());
  EXPECT_EQ(d.GetFrequency(u"newt"), 70);
}

}  // namespace
}  // namespace ql::test
