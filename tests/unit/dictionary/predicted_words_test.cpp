// The next words the shipped English list, word-pair table and language
// model offer.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dictionary/context_table.h"
#include "dictionary/language_model.h"
#include "dictionary/next_word.h"
#include "dictionary_test_support.h"

namespace ql::test {
namespace {

// A file that cannot be opened gives an empty vector, not an error, so callers must check for
// emptiness.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(DictionaryTest, TheShippedListTableAndModelOfferStatesFirstAfterUnited) {
  const std::vector<uint8_t> list = ReadBytes(std::string(QL_NATIVE_WORDLISTS) + "/en.bin");
  const std::vector<uint8_t> table = ReadBytes(QL_CONTEXT_TABLE);
  const std::vector<uint8_t> lm = ReadBytes(QL_LANGUAGE_MODEL);
  // Stops here if any input is missing; otherwise the failure would look like a wrong prediction.
  ASSERT_FALSE(list.empty() || table.empty() || lm.empty()) << "the list, the pair table and the model are built first";
  os.SetFile(InFolder(u"en.bin"), list);
  os.SetFile(InFolder(u"en_ctx.bin"), table);
  os.SetFile(InFolder(u"en_lm.bin"), lm);
  SetCustomWords({});
  FreqDictionary dictionary(9, 0);
  ContextTable pairs;
  ASSERT_TRUE(pairs.Load(InFolder(u"en_ctx.bin").c_str()));
  LanguageModel model;
  ASSERT_TRUE(model.Load(InFolder(u"en_lm.bin").c_str()));
  WordContext context;
  Char buf[9][kNextWordSlotUnits];
  Char* slots[9];
  // The predictions write through these pointers and the results are read from buf, so both arrays
  // and the 9 passed below must keep the same size.
  for (int i = 0; i < 9; ++i) slots[i] = buf[i];
  // Both sources must give the same first word, each from the same dictionary and context.
  for (bool byModel : {false, true}) {
    SCOPED_TRACE(byModel ? "the model" : "the pair table");
    auto after = [&](const char16_t* previous) {
      // Only the previous word changes; no recent words are noted, so the order rests on the
      // shipped data alone.
      context.previous = WordHash(previous);
      const int n = byModel ? PredictNextWordsByModel(dictionary, model, context, slots, 9)
                            : PredictNextWordsFrom(dictionary, &pairs, context, slots, 9);
      return std::vector<std::u16string>(buf, buf + n);
    };
    const std::vector<std::u16string> united = after(u"united");
    ASSERT_FALSE(united.empty());
    EXPECT_EQ(united[0], u"states");
    EXPECT_TRUE(after(u"zygote").empty()) << "a word with no likely follower";
  }
}

}  // namespace
}  // namespace ql::test
