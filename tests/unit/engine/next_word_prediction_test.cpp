// Offering the next word after a word and a blank, before its first letter.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "context_source.h"
#include "lm_source.h"
#include "dictionary/context_table.h"
#include "dictionary/language_model.h"
#include "engine/typing_context.h"
#include "engine/typing_guard.h"
#include "handler_fixture.h"

namespace ql {
namespace {

using test::HandlerFixture;
using test::Key;
using test::KeyOf;
using test::kBackspace;
using test::kDown;
using test::kEnter;
using test::kEscape;
using test::kSpace;
using test::kTab;
using test::kShift;
using test::kUp;

constexpr KeyOutcome kPass = KeyOutcome::kPassOn;
constexpr KeyOutcome kSwallow = KeyOutcome::kSwallow;
constexpr Key kComma{188, 0x33};

// Built once, on the first call, and shared by all the tests by reference. "america", "kind" and
// "the" are words here but stand in no pair of PhraseCorpus, which lets "america" serve as the
// word never followed. "kind" is more frequent than "kingdom" (500 to 200), so frequency alone
// would put it first.
const std::vector<test::Word>& PhraseWords() {
  static const std::vector<test::Word> words = {
      {u"america", 300}, {u"kind", 500},   {u"kingdom", 200}, {u"nations", 250}, {u"of", 2000},
      {u"once", 400},    {u"rare", 100},   {u"states", 600},  {u"the", 3000},    {u"united", 350},
  };
  return words;
}

// After "united": states five times, kingdom three, nations twice; after
// "states": of four times; after "rare": once twice only (thin evidence).
std::string PhraseCorpus() {
  std::string text;
  // The line breaks keep the pairs apart. Read across them, "united" would follow "states" five
  // times, more often than "of" does, yet the tests expect "of" as the one offer after "states".
  for (int i = 0; i < 5; ++i) text += "united states\n";
  for (int i = 0; i < 3; ++i) text += "united kingdom\n";
  for (int i = 0; i < 2; ++i) text += "united nations\n";
  for (int i = 0; i < 4; ++i) text += "states of\n";
  for (int i = 0; i < 2; ++i) text += "rare once\n";
  return text;
}

class PredictionFixture : public HandlerFixture {
 public:
  // The file has to be in place before LoadWordPairs reads it. TypingContext is global, so it is
  // emptied here; otherwise the previous word of an earlier test would count as context for the
  // first word of this one.
  PredictionFixture() : HandlerFixture(0, PhraseWords()) {
    size_t pairs = 0;
    os.SetFile(u"C:\\Quillo\\en_ctx.bin", tools::CompileWordPairs(PhraseCorpus(), 2, &pairs));
    LoadWordPairs();
    TypingContext = WordContext{};
    Settings().SetInt(u"PredictNextWord", 1);
  }
  // Runs before the base class is torn down. The models are freed even when the test never called
  // LoadModel, so that no global table reaches the next fixture.
  ~PredictionFixture() {
    FreeWordPairs();
    FreeLanguageModels();
  }

  // English ranks by context with its language model: this one has
  // "kingdom" follow "united" more often than "kind" does.
  void LoadModel() {
    tools::ModelReport report;
    std::string error;
    // The values are base-10 logarithms. After "united", "kingdom" has its own pair at -0.6, about
    // 0.25. "kind" has none and falls back to the weight of "united" plus its single-word value:
    // -0.5 - 2 = -2.5, about 0.003.
    os.SetFile(u"C:\\Quillo\\en_lm.bin",
               tools::CompileModel("\\data\\\n\\1-grams:\n-1\tthe\n-1.5\tof\n-2\tkind\n-2.5\tkingdom\n"
                                   "-2.5\tstates\n-2.5\tunited\t-0.5\n-3\tnations\n"
                                   "\\2-grams:\n-0.3\tunited states\n-0.6\tunited kingdom\n-1\tunited nations\n"
                                   "\\end\\\n",
                                   0, &report, &error));
    LoadLanguageModels();
    // A failing ASSERT leaves only this method; the calling test goes on without a model.
    ASSERT_NE(ModelFor(9), nullptr) << error;
  }

  // Types the letters and a blank; the offer shows after the pause and is
  // read once the read guard is over.
  void TypeWordAndRead(const char* letters) {
    Type(letters);
    Tap(kSpace);
    // The first step ends the pause and shows the popup, and the guard counts from that moment. A
    // key 200 ms later is still guarded, so 201 is the shortest step that gets past it.
    os.Advance(300);
    os.Advance(201);
  }
  std::vector<std::u16string> Items() const {
    std::vector<std::u16string> items;
    // A hidden popup gives an empty list whatever its slots still hold, so comparing Items() with
    // a filled list also checks that the popup shows.
    if (popup.IsVisible() == 0) return items;
    for (int32_t i = 0; i < popup.ItemCount(); ++i) items.push_back(Slot(i));
    return items;
  }
};

using Items = std::vector<std::u16string>;

TEST(NextWordPredictionTest, AfterAWordAndABlankThePauseOffersTheLikelyNextWordsBestFirst) {
  PredictionFixture f;
  f.Type("united");
  EXPECT_EQ(f.Tap(kSpace), kPass);
  f.os.Advance(299);
  EXPECT_EQ(f.popup.IsVisible(), 0) << "not before PopupWaitTime";
  f.os.Advance(1);
  // The order follows the pair counts 5, 3 and 2. The extra parentheses keep the commas inside the
  // braces from splitting the macro's arguments.
  EXPECT_EQ(f.Items(), (Items{u"states", u"kingdom", u"nations"}));
  EXPECT_EQ(f.popup.SelectedIndex(), 0);
  EXPECT_EQ(f.Word(), u"");

  // With room for two, the word with the lowest count, "nations", drops out. The phrase is typed
  // anew because the offer on screen was made under the old setting.
  Settings().SetInt(u"SuggestionCount", 2);
  f.Tap(kEscape);
  f.TypeWordAndRead("united");
  EXPECT_EQ(f.Items(), (Items{u"states", u"kingdom"}));
}

TEST(NextWordPredictionTest, NothingIsOfferedWithoutAWordAndASingleBlankOrWhereSuggestionsAreKeptAway) {
  struct Case {
    const char* name;
    std::function<void(PredictionFixture&)> type;
  } cases[] = {
      {"the option off",
       [](PredictionFixture& f) {
         Settings().SetInt(u"PredictNextWord", 0);
         f.Type("united");
         f.Tap(kSpace);
       }},
      {"after a comma and a blank",
       [](PredictionFixture& f) {
         f.Type("united");
         f.Tap(kComma);
         f.Tap(kSpace);
       }},
      {"after two blanks",
       [](PredictionFixture& f) {
         f.Type("united");
         f.Tap(kSpace);
         f.Tap(kSpace);
       }},
      {"at the start of a field", [](PredictionFixture& f) { f.Tap(kSpace); }},
      {"a word with too little evidence",
       [](PredictionFixture& f) {
         f.Type("rare");
         f.Tap(kSpace);
       }},
      {"a word never followed",
       [](PredictionFixture& f) {
         f.Type("america");
         f.Tap(kSpace);
       }},
      {"in a password field",
       [](PredictionFixture& f) {
         f.os.windowClasses[0x10030] = u"Edit";
         f.os.focus = FocusedControl{0x10030, 0x50010000 | 0x20};  // ES_PASSWORD
         f.Type("united");
         f.Tap(kSpace);
       }},
      {"a password field that took the focus during the wait",
       [](PredictionFixture& f) {
         f.Type("united");
         f.Tap(kSpace);
         // The focus moves only after the blank, when the wait has already begun. A check made at
         // the key press alone would miss this, so the field has to be looked at again when the
         // pause ends.
         f.os.windowClasses[0x10030] = u"Edit";
         f.os.focus = FocusedControl{0x10030, 0x50010000 | 0x20};
       }},
      {"in an elevated window",
       [](PredictionFixture& f) {
         f.os.foregroundWindow = 0x20010;
         // The integrity level is stored by process id, so the same id has to appear in both
         // lines.
         f.os.foregroundProcessId = 777;
         f.os.integrityLevels[777] = 0x3000;
         f.Type("united");
         f.Tap(kSpace);
       }},
      {"suggestions shown on Ctrl+Space only",
       [](PredictionFixture& f) {
         Settings().SetInt(u"ShowCondition", 1002);
         f.Type("united");
         f.Tap(kSpace);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case: its constructor turns PredictNextWord on again after the first
    // case has switched it off, which would otherwise make the remaining cases pass for the wrong
    // reason.
    PredictionFixture f;
    c.type(f);
    // Well past the 300 ms pause, so an offer that was merely waiting would show by now.
    f.os.Advance(1000);
    EXPECT_EQ(f.popup.IsVisible(), 0);
  }
}

TEST(NextWordPredictionTest, TabTypesTheWordAndABlankWhateverTabSelectSaysAndTheNextOfferFollows) {
  for (int32_t tabSelect : {0, 1}) {
    SCOPED_TRACE(tabSelect);
    PredictionFixture f;
    Settings().SetInt(u"TabSelect", tabSelect);
    f.TypeWordAndRead("united");
    // Drops what was recorded so far, so that the next comparison sees only what Tab causes.
    f.TakeTyped();
    EXPECT_EQ(f.Tap(kTab), kSwallow);
    // No letter of the word stands in the text yet, so all six are typed. The closing blank (v32)
    // is particular to an offered next word: Tab on a completion adds none.
    EXPECT_EQ(f.TakeTyped(), u"S ^S T ^T A ^A T ^T E ^E S ^S v32 ^v32");
    EXPECT_EQ(f.popup.IsVisible(), 0);
    EXPECT_EQ(f.Word(), u"");
    // The accepted word becomes the context just as a typed one would; the offer of "of" below
    // depends on it.
    EXPECT_EQ(TypingContext.previous, WordHash(u"states"));
    f.os.Advance(300);
    EXPECT_EQ(f.Items(), (Items{u"of"})) << "after the accepted word, after the pause";
  }
}

TEST(NextWordPredictionTest, TabRightAfterTheOfferAppearedIsTheApplicationsAndUpDownChooseAnother) {
  PredictionFixture f;
  f.Type("united");
  f.Tap(kSpace);
  f.os.Advance(300);
  f.os.Advance(100);  // within the read guard
  EXPECT_EQ(f.Tap(kTab), kPass);
  EXPECT_EQ(f.popup.IsVisible(), 0);

  f.TypeWordAndRead("united");
  // The highlight goes from 0 to 1 to 2 and back to 1, which is "kingdom".
  EXPECT_EQ(f.Tap(kDown), kSwallow);
  EXPECT_EQ(f.Tap(kDown), kSwallow);
  EXPECT_EQ(f.Tap(kUp), kSwallow);
  EXPECT_EQ(f.popup.SelectedIndex(), 1);
  f.TakeTyped();
  EXPECT_EQ(f.Tap(kTab), kSwallow);
  EXPECT_EQ(f.TakeTyped(), u"K ^K I ^I N ^N G ^G D ^D O ^O M ^M v32 ^v32");
}

TEST(NextWordPredictionTest, EnterAndSpacePassOnWithTheirOwnMeaningAndEscapeDismisses) {
  for (Key key : {kEnter, kSpace}) {
    SCOPED_TRACE(key.vk);
    PredictionFixture f;
    // Both keys are set to accept completions, so their passing on here shows that an offered next
    // word does not follow these settings.
    Settings().SetInt(u"EnterSelect", 1);
    Settings().SetInt(u"SpaceSelect", 1);
    f.TypeWordAndRead("united");
    ASSERT_EQ(f.popup.IsVisible(), 1);
    f.TakeTyped();
    EXPECT_EQ(f.Tap(key), kPass);
    EXPECT_EQ(f.TakeTyped(), u"") << "nothing accepted";
    EXPECT_EQ(f.popup.IsVisible(), 0);
    f.os.Advance(1000);
    EXPECT_EQ(f.popup.IsVisible(), 0) << "no word and a single blank before the caret now";
  }

  PredictionFixture f;
  f.TypeWordAndRead("united");
  EXPECT_EQ(f.Tap(kEscape), kSwallow);
  EXPECT_EQ(f.popup.IsVisible(), 0);
  // Escape leaves "united" and its blank in the text, the very place that led to the offer, so
  // only the dismissal can keep it from returning.
  f.os.Advance(1000);
  EXPECT_EQ(f.popup.IsVisible(), 0) << "not offered again in the same place";
}

TEST(NextWordPredictionTest, ALetterTurnsTheOfferIntoCompletionsRankedWithTheSameContext) {
  PredictionFixture f;
  f.LoadModel();
  Settings().SetInt(u"SuggestByContext", 1);
  f.TypeWordAndRead("united");
  ASSERT_EQ(f.popup.IsVisible(), 1);
  // The clock is not advanced after the letter: the completions have to replace the offer at once,
  // without another pause.
  EXPECT_EQ(f.Tap(KeyOf('k')), kPass);
  // One letter, under the three that usually show the popup; "kingdom"
  // follows "united", "kind" is the more frequent word.
  EXPECT_EQ(f.Items(), (Items{u"kingdom", u"kind"}));
  EXPECT_EQ(f.popup.PrefixLength(), 1);
  f.Type("i");
  EXPECT_EQ(f.Items(), (Items{u"kingdom", u"kind"}));
  f.TakeTyped();
  EXPECT_EQ(f.Tap(kTab), kPass) << "completions follow TabSelect (off by default)";
}

TEST(NextWordPredictionTest, ALetterErasedAgainEndsTheCompletionsAndLaterLettersWaitForTheUsualThree) {
  PredictionFixture g;
  g.TypeWordAndRead("united");
  g.Tap(KeyOf('k'));
  g.Tap(kBackspace);
  EXPECT_EQ(g.popup.IsVisible(), 0);
  // The word is "k" again, as when the completions showed, but the offer they grew out of is gone,
  // so one letter is no longer enough.
  g.Type("k");
  g.os.Advance(1000);
  EXPECT_EQ(g.popup.IsVisible(), 0);
}

TEST(NextWordPredictionTest, BackspaceRightAfterAnAcceptedWordTakesItBack) {
  PredictionFixture f;
  f.TypeWordAndRead("united");
  f.Tap(kTab);
  f.os.Advance(300);
  ASSERT_EQ(f.Items(), (Items{u"of"}));  // the offer after "states" shows
  f.TakeTyped();
  EXPECT_EQ(f.Tap(kBackspace), kSwallow);
  // Seven Backspaces: six letters of "states" and the blank typed with it. The undo has to work
  // although the next offer is already on screen.
  EXPECT_EQ(f.TakeTyped(), u"v8 ^v8 v8 ^v8 v8 ^v8 v8 ^v8 v8 ^v8 v8 ^v8 v8 ^v8");
  EXPECT_EQ(f.popup.IsVisible(), 0);
  EXPECT_EQ(TypingContext.previous, WordHash(u"united")) << "what is typed now follows united";
  EXPECT_EQ(TypingContext.recent.Age(WordHash(u"states")), -1);
  f.os.Advance(1000);
  EXPECT_EQ(f.popup.IsVisible(), 0) << "not offered again at once";
  EXPECT_EQ(f.Tap(kBackspace), kPass) << "a second Backspace is the application's";
}

TEST(NextWordPredictionTest, NumberKeysAcceptAnOfferedWordAndADigitBeyondTheItemsEndsTheOffer) {
  PredictionFixture f;
  Settings().SetInt(u"NumberKeysSelect", 1);
  f.TypeWordAndRead("united");
  EXPECT_TRUE(f.popup.Numbered());
  f.TakeTyped();
  // The digit picks by position, here the third item, without moving the highlight there first.
  EXPECT_EQ(f.Tap(KeyOf('3')), kSwallow);
  EXPECT_EQ(f.TakeTyped(), u"N ^N A ^A T ^T I ^I O ^O N ^N S ^S v32 ^v32");
  EXPECT_EQ(TypingContext.previous, WordHash(u"nations"));

  f.TypeWordAndRead("united");
  // Only three items show, so 4 chooses nothing: it goes to the application and begins a new word.
  EXPECT_EQ(f.Tap(KeyOf('4')), kPass);
  EXPECT_EQ(f.TakeTyped(), u"");
  EXPECT_EQ(f.Word(), u"4");
}

TEST(NextWordPredictionTest, ShiftDeleteBlocksTheHighlightedWordAndTheOfferGoesOnWithoutIt) {
  PredictionFixture f;
  f.TypeWordAndRead("united");
  f.Press(kShift);
  EXPECT_EQ(f.popup.IsVisible(), 1) << "Shift alone leaves the offer";
  // Delete has to come while Shift is still down. The first item, "states", is highlighted, so it
  // is the one blocked, and the two left show without another pause.
  EXPECT_EQ(f.Tap(Key{46, 0x53}), kSwallow);
  f.Release(kShift);
  EXPECT_TRUE(Dictionary->IsBlocked(u"states"));
  EXPECT_EQ(f.Items(), (Items{u"kingdom", u"nations"}));
  f.Tap(kEscape);
  f.TypeWordAndRead("united");
  EXPECT_EQ(f.Items(), (Items{u"kingdom", u"nations"})) << "nor offered again later";
  EXPECT_EQ(f.Tap(Key{46, 0x53}), kPass) << "Delete alone is the application's";
  EXPECT_EQ(f.popup.IsVisible(), 0);
}

}  // namespace
}  // namespace ql
