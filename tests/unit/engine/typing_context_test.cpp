#include <gtest/gtest.h>

#include <string>

#include "context_source.h"
#include "dictionary/context_table.h"
#include "dictionary/language_model.h"
#include "engine/accept_undo.h"
#include "engine/foreground.h"
#include "engine/typing_context.h"
#include "handler_fixture.h"
#include "lm_source.h"

namespace ql {
namespace {

using test::HandlerFixture;
using test::Key;
using test::KeyOf;
using test::kBackspace;
using test::kEnter;
using test::kShift;
using test::kSpace;

constexpr Key kComma{188, 0x33};

// The handler with a language model and a word-pair table in which
// "there" follows "what".
class ContextFixture : public HandlerFixture {
 public:
  ContextFixture() {
    size_t pairs = 0;
    os.SetFile(u"C:\\Quillo\\en_ctx.bin", tools::CompileWordPairs("what there\nwhat there\n", 2, &pairs));
    LoadWordPairs();
    tools::ModelReport report;
    std::string error;
    os.SetFile(u"C:\\Quillo\\en_lm.bin",
               tools::CompileModel("\\data\\\n\\1-grams:\n-1\tthe\n-2\tthere\n-2\twhat\t-0.5\n-3\tbecause\n"
                                   "\\2-grams:\n-0.1\twhat there\n\\end\\\n",
                                   0, &report, &error));
    LoadLanguageModels();
    TypingContext = WordContext{};
  }
  ~ContextFixture() {
    FreeWordPairs();
    FreeLanguageModels();
  }

  std::u16string FirstFor(const char* letters) {
    TypeAndRead(letters);
    return Slot(0);
  }
};

TEST(TypingContextTest, ThePreviousWordFollowsHowWordsEnd) {
  ContextFixture f;
  const uint32_t what = WordHash(u"what");
  f.Type("what");
  f.Tap(kSpace);  // the popup is still waiting: an ordinary blank
  EXPECT_EQ(TypingContext.previous, what);
  f.Tap(kShift);  // before a capital: still the previous word
  f.Tap(kSpace);
  EXPECT_EQ(TypingContext.previous, what);
  f.Type("t");
  f.Tap(kBackspace);  // the only letter erased: nothing ended
  EXPECT_EQ(TypingContext.previous, what);
  f.Tap(kBackspace);  // over the blank: the text before the caret is unknown
  EXPECT_EQ(TypingContext.previous, 0u);

  f.Type("what");
  f.Tap(kComma);
  EXPECT_EQ(TypingContext.previous, 0u);
  EXPECT_EQ(TypingContext.recent.Age(what), 0);

  // The word before the previous one: only across single words and blanks.
  f.Tap(kSpace);
  f.Type("what");
  f.Tap(kSpace);
  EXPECT_EQ(TypingContext.previous2, 0u);  // the comma came before "what"
  f.Type("is");
  f.Tap(kSpace);
  EXPECT_EQ(TypingContext.previous, WordHash(u"is"));
  EXPECT_EQ(TypingContext.previous2, what);
  f.Type("it");
  f.Tap(kComma);
  EXPECT_EQ(TypingContext.previous2, 0u);

  // Recent pairs: a word right after the previous one, an accept taken back.
  const uint32_t whatBecause = RecentPairHash(what, WordHash(u"because"));
  f.Tap(kSpace);
  f.Type("what");
  f.Tap(kSpace);
  f.TypeAndRead("bec");
  f.Tap(kSpace);
  EXPECT_EQ(TypingContext.recentPairs.Age(whatBecause), 0);
  f.Tap(kBackspace);
  EXPECT_EQ(TypingContext.recentPairs.Age(whatBecause), -1);
  f.Type("x");
  f.Tap(kComma);

  f.TypeAndRead("bec");
  f.Tap(kSpace);  // accepts "because" with a blank
  EXPECT_EQ(TypingContext.previous, WordHash(u"because"));
  EXPECT_EQ(TypingContext.recent.Age(WordHash(u"because")), 0);
  f.Tap(kBackspace);  // undone: "bec " is what the user typed
  EXPECT_EQ(TypingContext.recent.Age(WordHash(u"because")), -1);
  EXPECT_EQ(TypingContext.previous, WordHash(u"bec"));

  f.TypeAndRead("bec");
  f.Tap(kEnter);  // accepted without a blank
  EXPECT_EQ(TypingContext.previous, 0u);
  f.Type("what");
  f.Tap(kSpace);
  f.Type("is");
  f.Tap(kSpace);
  OnMouseClicked();
  EXPECT_EQ(TypingContext.previous, 0u);
  EXPECT_EQ(TypingContext.previous2, 0u);
}

TEST(TypingContextTest, ANewForegroundWindowForgetsThePreviousWordAndTheUndo) {
  ContextFixture f;
  ASSERT_TRUE(AddForegroundListener(ForgetPreviousWordOnNewTarget));
  f.TypeAndRead("bec");
  f.Tap(kSpace);  // accepted: "because" is the previous word, and undoable
  ASSERT_EQ(TypingContext.previous, WordHash(u"because"));
  ASSERT_TRUE(HasAcceptToUndo());
  OnForegroundChanged(0x2000);
  EXPECT_EQ(TypingContext.previous, 0u);
  EXPECT_FALSE(HasAcceptToUndo());

  // Found by the handler at a key: the word typed for the old window is no
  // previous word in the new one.
  f.Type("what");
  f.os.foregroundWindow = 0x3000;
  f.Tap(kSpace);
  EXPECT_EQ(TypingContext.previous, 0u);
  ClearForegroundListeners();
}

TEST(TypingContextTest, TheOptionRanksByContextOnlyWhenOnAndPossible) {
  ContextFixture f;
  auto afterWhat = [&f] {
    f.Type("what");
    f.Tap(kSpace);
    const std::u16string first = f.FirstFor("the");
    f.Tap(KeyOf('1'));
    f.Tap(kComma);
    return first;
  };
  // Off by default: today's frequency order.
  EXPECT_FALSE(ContextRankingApplies());
  EXPECT_EQ(afterWhat(), u"the");
  Settings().SetInt(u"SuggestByContext", 1);
  EXPECT_TRUE(ContextRankingApplies());
  EXPECT_EQ(afterWhat(), u"there");
  // A missing or damaged model: English behaves as off.
  f.os.SetFile(u"C:\\Quillo\\en_lm.bin", {'Q', 'L', 'L', 'M', 1, 0, 0, 0});
  LoadLanguageModels();
  EXPECT_FALSE(ContextRankingApplies());
  EXPECT_EQ(afterWhat(), u"the");
  // Romanian has no table and ranks by frequency, recency and letters saved.
  f.os.SetFile(u"C:\\Quillo\\ro.bin", test::WordListBytes(test::TestWords()));
  Dictionary->SetLanguage(24, 0);
  EXPECT_TRUE(ContextRankingApplies());
  Settings().SetInt(u"SuggestByContext", 0);
  EXPECT_FALSE(ContextRankingApplies());
}

}  // namespace
}  // namespace ql
