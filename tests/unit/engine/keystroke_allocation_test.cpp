// Nothing on the keystroke path allocates. Every allocation of the process is
// counted, through operator new and malloc alike (support/allocation_counter).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "context_source.h"
#include "dictionary/language_model.h"
#include "lm_source.h"
#include "engine/typing_context.h"
#include "handler_fixture.h"
#include "support/allocation_counter.h"

namespace ql {
namespace {

using namespace test;

TEST(KeystrokeAllocationTest, CountingSeesBothNewAndMalloc) {
  const long n = AllocationsDuring([] {
    // Through volatile pointers, so that the pairs cannot be optimised away.
    int* volatile object = new int(1);
    delete object;
    void* volatile block = std::malloc(16);
    std::free(block);
  });
  EXPECT_EQ(n, 2);
}

// A typing script that meets every path of the handler; the number of
// allocations while it runs.
long AllocationsOfTypingScript(HandlerFixture& f) {
  f.patterns.SetText(u"brb", u"be right back\r\nsee you");
  f.patterns.SetText(u"emo", u"\u0103\u00E2\u00EE\u0219\u021B \u20AC \U0001F600");
  Settings().SetInt(u"FilterWindows", 1);
  Settings().SetInt(u"FilterProcesses", 1);
  Settings().SetText(u"WindowNames", u"calculator;untitled - wordpad");
  Settings().SetText(u"ProcessNames", u"winword.exe");
  // Everything the script will meet, once, before counting: first use of
  // lazily built state is start-up, not typing.
  f.TypeAndRead("be");
  f.Tap(kEscape);
  f.Tap(kRight);

  const long n = AllocationsDuring([&f] {
    for (int round = 0; round < 3; ++round) {
      f.TypeAndRead("bec");  // shows the popup
      f.Tap(kDown);
      f.Tap(kUp);
      f.Tap(kSpace);  // accepts, types, learns
      f.Tap(kBackspace);  // takes the accept back
      f.Type("what");
      f.Tap(kSpace);
      f.TypeAndRead("wh");
      f.Tap(kEscape);  // learns -1 for each item
      f.Type("ate");
      f.os.Advance(600);
      f.Tap(kEnter);
      f.Type("help");
      f.Tap(kBackspace);
      f.Tap(kLeft);
      f.Tap(kTab);
      f.Type("brb");
      f.Press(kCtrl);
      f.Tap(kSpace);  // expands
      f.Release(kCtrl);
      f.TypeAndRead("stiin");
      f.Tap(kSpace);  // erases the typed part, types the word whole
      f.Type("emo");
      f.Press(kCtrl);
      f.Tap(kSpace);  // expands into characters the layout has no key for
      f.Release(kCtrl);
      f.Press(kShift);
      f.Type("t");
      f.Release(kShift);
      f.Type("hen");
      f.Send(KeyOf('x'), kLlkhfInjected);
      f.Tap(kRight);
      for (int i = 0; i < 60; ++i) f.Tap(KeyOf('q'));  // past the word's capacity
      f.Tap(kRight);
    }
  });
  EXPECT_GT(f.os.keyEvents.size(), 0u);
  EXPECT_NE(f.os.TypedKeys().find(u"u+0219"), std::u16string::npos);  // the retyped word was typed
  return n;
}

// The list the script needs: the test words and one matched without its
// diacritics.
std::vector<Word> ScriptWords() {
  std::vector<Word> words = TestWords();
  words.push_back({u"\u0219tiin\u021B\u0103", 90});  // știință, matched without its diacritics
  return words;
}

TEST(KeystrokeAllocationTest, TypingScriptThroughTheHandlerAllocatesNothing) {
  HandlerFixture f(1, ScriptWords());
  EXPECT_EQ(AllocationsOfTypingScript(f), 0);
}

TEST(KeystrokeAllocationTest, RankingByContextAllocatesNothing) {
  HandlerFixture f(1, ScriptWords());
  size_t pairs = 0;
  f.os.SetFile(u"C:\\Quillo\\en_ctx.bin", tools::CompileWordPairs("what the\nwhat the\nthe help\nthe help\n", 2, &pairs));
  LoadWordPairs();
  tools::ModelReport report;
  std::string error;
  f.os.SetFile(u"C:\\Quillo\\en_lm.bin",
               tools::CompileModel("\\data\\\n\\1-grams:\n-1\tthe\t-0.3\n-2\twhat\t-0.5\n-2\thelp\n"
                                   "\\2-grams:\n-0.1\twhat the\t-0.2\n-0.3\tthe help\n"
                                   "\\3-grams:\n-0.1\twhat the help\n\\end\\\n",
                                   0, &report, &error));
  LoadLanguageModels();
  Settings().SetInt(u"SuggestByContext", 1);
  ASSERT_TRUE(ContextRankingApplies());
  EXPECT_EQ(AllocationsOfTypingScript(f), 0);
  FreeWordPairs();
  FreeLanguageModels();
}

TEST(KeystrokeAllocationTest, OfferingTakingAndTakingBackTheNextWordAllocatesNothing) {
  HandlerFixture f(1, ScriptWords());
  size_t pairs = 0;
  std::string corpus;
  for (int i = 0; i < 4; ++i) corpus += "what the\nthe help\nthe whale\n";
  corpus += "the whale\n";  // before "help"
  f.os.SetFile(u"C:\\Quillo\\en_ctx.bin", tools::CompileWordPairs(corpus, 2, &pairs));
  LoadWordPairs();
  Settings().SetInt(u"SuggestByContext", 1);
  Settings().SetInt(u"PredictNextWord", 1);
  Settings().SetInt(u"NumberKeysSelect", 1);
  Settings().SetInt(u"SuggestionCount", 9);
  EXPECT_EQ(AllocationsOfTypingScript(f), 0);
  const long n = AllocationsDuring([&f] {
    for (int round = 0; round < 3; ++round) {
      f.Type("what");
      f.Tap(kSpace);
      f.os.Advance(501);  // "the" offered
      f.Tap(kTab);        // typed with a blank; "whale" and "help" follow
      f.os.Advance(501);
      f.Tap(kDown);
      f.Tap(KeyOf('2'));  // "help" by its number
      f.Tap(kBackspace);  // taken back
      f.Type("what");
      f.Tap(kSpace);
      f.os.Advance(501);
      f.Tap(KeyOf('h'));  // on to the completions
      f.Tap(kEscape);
      f.Tap(kRight);
    }
  });
  EXPECT_EQ(n, 0);
  const std::u16string typed = f.os.TypedKeys();
  EXPECT_NE(typed.find(u"T ^T H ^H E ^E v32 ^v32"), std::u16string::npos) << "the offered word was taken";
  EXPECT_NE(typed.find(u"H ^H E ^E L ^L P ^P v32 ^v32"), std::u16string::npos) << "and the second one";
  FreeWordPairs();
}

// Learning a word the list does not hold (a next word of the language model)
// into a full list: no message box inside the hook, nothing allocated; the
// user is told right after it, once for the list.
TEST(KeystrokeAllocationTest, LearningANewWordIntoAFullListIsToldAfterTheHookOnce) {
  std::vector<std::u16string> texts;
  texts.reserve(DictionaryCapacity);
  for (int32_t i = 0; i < DictionaryCapacity; ++i) {
    std::u16string text(4, u'a');
    for (int32_t k = 3, v = i; k >= 0; --k, v /= 26) text[static_cast<size_t>(k)] = static_cast<char16_t>(u'a' + v % 26);
    texts.push_back(text);
  }
  std::vector<Word> words;
  for (const std::u16string& t : texts) words.push_back(Word{t.c_str(), 10});
  HandlerFixture f(1, words);
  ASSERT_EQ(Dictionary->Count(), DictionaryCapacity);
  Char fresh[kWordUnits] = u"zzzzz";
  EXPECT_EQ(AllocationsDuring([&fresh] { LearnAccepted(fresh); }), 0);
  EXPECT_TRUE(f.os.messages.empty());
  f.os.Advance(20);
  ASSERT_EQ(f.os.messages.size(), 1u);
  EXPECT_EQ(f.os.messages[0].text, u"Dictionary is full!");
  EXPECT_EQ(Dictionary->Search(u"zzzzz"), -1);
  Char another[kWordUnits] = u"zzzzy";
  LearnAccepted(another);
  f.os.Advance(20);
  EXPECT_EQ(f.os.messages.size(), 1u);
  // A word the list holds is learned as ever.
  Char held[kWordUnits] = u"aaab";
  LearnAccepted(held);
  EXPECT_EQ(Dictionary->GetFrequency(u"aaab"), 11);
}

}  // namespace
}  // namespace ql
