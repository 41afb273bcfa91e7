/*
 * Drives the suggestion engine directly, without the keystroke handler. A test appends letters to
 * the current word and asks for an update after each one, which shows, refreshes or hides the
 * popup or starts the timer that will show it; the fake clock then decides whether that timer
 * fires. The word, the Ctrl and Space flags, the timer id, the settings, the dictionary and the
 * popup pointer are globals, so the fixture resets them before a test and detaches its own objects
 * afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/dictionary.h"
#include "engine/current_word.h"
#include "engine/suggestions.h"
#include "engine/typing_guard.h"
#include "popup/smart_popup.h"
#include "popup/suggestion_slots.h"
#include "store/settings.h"
#include "support/fake_platform.h"
#include "unit/popup/recording_window.h"

namespace ql::test {
namespace {

// A word-list file: version 258, the count, then per entry its frequency and
// 50 units of zero-padded text, little-endian.
std::vector<uint8_t> WordList(const std::vector<std::pair<std::u16string, uint32_t>>& entries) {
  std::vector<uint8_t> out;
  auto put32 = [&](uint32_t v) {
    // The lowest byte goes first: 258 is 0x102 and becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(258);
  put32(static_cast<uint32_t>(entries.size()));
  for (const auto& [word, frequency] : entries) {
    put32(frequency);
    // Each entry takes 4 + 100 bytes whatever its word, so the eight words of the fixture make 8 +
    // 8 * 104 = 840 bytes. A word of 50 units would leave no room for a zero, and a longer one is
    // cut.
    for (size_t i = 0; i < 50; ++i) {
      const char16_t c = i < word.size() ? word[i] : u'\0';
      out.push_back(static_cast<uint8_t>(c));
      out.push_back(static_cast<uint8_t>(c >> 8));
    }
  }
  return out;
}

class SuggestionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The file has to exist before the dictionary below is constructed, because the constructor
    // reads it. The frequencies all differ, so the order of the suggestions is never a tie.
    os.SetFile(u"C:\\Quillo\\en.bin", WordList({{u"the", 900}, {u"then", 500}, {u"there", 700}, {u"they", 600},
                                                 {u"he", 800}, {u"hello", 300}, {u"help", 400}, {u"helmet", 100}}));
    PropertiesBag& s = Settings();
    s.SetInt(u"ShowCondition", 1003);
    s.SetInt(u"PopupWaitTime", 300);
    // Both filters start off, so only the tests that turn one on depend on the foreground window.
    s.SetInt(u"FilterWindows", 0);
    s.SetInt(u"FilterProcesses", 0);
    s.SetText(u"WindowNames", u"_window1;_window2");
    s.SetText(u"ProcessNames", u"_proc1.exe;_proc2.exe");
    Dictionary = new FreqDictionary(9, 0);
    CreateSuggestionSlots();
    Popup = &popup;
    ClearWord();
    CtrlDown = 0;
    SpaceDown = 0;
    ShowDelayTimer = 0;
    // Facts about the foreground are kept between keys; those from an earlier test would otherwise
    // answer for this one's fake platform.
    ForgetForegroundFacts();
  }
  void TearDown() override {
    ForgetForegroundFacts();
    // The global points at a member of the fixture, so it must be cleared before that member is
    // destroyed.
    Popup = nullptr;
    FreeSuggestionSlots();
    delete Dictionary;
    Dictionary = nullptr;
  }

  // What the keystroke handler does for each word key.
  void Type(const char16_t* letters) {
    // The update runs after every single letter, not once per string, so typing "the" passes
    // through the one- and two-letter states as real typing does.
    for (const char16_t* p = letters; *p != 0; ++p) {
      AppendChar(*p);
      UpdateSuggestions();
    }
  }
  std::vector<std::u16string> Shown() const {
    std::vector<std::u16string> out;
    for (int i = 0; i < popup.ItemCount(); ++i) out.emplace_back(SuggestionSlots[i]);
    return out;
  }

  // The popup is built on the window, so the window is declared first; members are destroyed in
  // reverse, and the popup goes before it.
  FakePlatform os;
  RecordingPopupWindow window;
  SmartPopup popup{window};
};

using Words = std::vector<std::u16string>;

TEST_F(SuggestionsTest, AppearsAfterTheWaitSinceTheLastLetterAndEachLetterRestartsIt) {
  Type(u"th");
  EXPECT_EQ(os.ActiveTimerCount(), 0) << "two letters are too few";
  Type(u"e");
  EXPECT_NE(ShowDelayTimer, 0u);
  EXPECT_EQ(os.lastTimerRequestedId, 10001u);
  os.Advance(200);
  Type(u"r");
  EXPECT_NE(ShowDelayTimer, 0u);
  // 499 ms after the "e" but only 299 after the "r": a timer still counting from the "e" would
  // have fired at 300.
  os.Advance(299);
  EXPECT_EQ(popup.IsVisible(), 0);
  // Taken before the clock moves, because the popup must record the tick at which the timer fired.
  const uint32_t due = os.now + 1;
  os.Advance(1);
  EXPECT_EQ(popup.IsVisible(), 1);
  EXPECT_EQ(popup.ShownTick, due);
  EXPECT_EQ(os.ActiveTimerCount(), 0) << "the show timer fires once";
  EXPECT_EQ(ShowDelayTimer, 0u);
  EXPECT_EQ(Shown(), Words{u"there"});
  EXPECT_EQ(popup.PrefixLength(), 4);
  EXPECT_EQ(popup.SelectedIndex(), 0);
}

// 1003, 1004 and 1005 ask for 3, 2 and 4 letters; 7 is none of them and gets 3. The word grows one
// letter at a time, with the full wait after each, so both sides of every limit are seen.
TEST_F(SuggestionsTest, ShowConditionSetsTheMinimumWordLength) {
  const struct {
    int32_t condition;
    int minimum;
  } cases[] = {{1003, 3}, {1004, 2}, {1005, 4}, {7, 3}};
  for (const auto& c : cases) {
    Settings().SetInt(u"ShowCondition", c.condition);
    // Hides the popup left by the case before; once visible it would follow letters without
    // waiting.
    ResetWord();
    const char16_t* word = u"helm";
    for (int length = 1; length <= 4; ++length) {
      const char16_t letter[2] = {word[length - 1], 0};
      Type(letter);
      os.Advance(300);
      EXPECT_EQ(popup.IsVisible(), length >= c.minimum ? 1 : 0)
          << "condition " << c.condition << ", length " << length;
    }
  }
}

TEST_F(SuggestionsTest, CtrlSpaceModeOpensOnlyOnTheChordAndThenFollowsAtOnce) {
  Settings().SetInt(u"ShowCondition", 1002);
  Type(u"hel");
  os.Advance(1000);
  EXPECT_EQ(popup.IsVisible(), 0) << "letters alone never open it";
  EXPECT_EQ(os.ActiveTimerCount(), 0);

  // No handler runs here, so the test sets the chord's flags itself. They are cleared again before
  // the next letter, which must be followed because the popup is open and not because of the
  // chord.
  CtrlDown = 1;
  SpaceDown = 1;
  UpdateSuggestions();
  CtrlDown = 0;
  SpaceDown = 0;
  EXPECT_EQ(popup.IsVisible(), 1) << "no delay on the chord";
  EXPECT_EQ(Shown(), (Words{u"help", u"hello", u"helmet"}));

  Type(u"m");
  EXPECT_EQ(popup.IsVisible(), 1);
  EXPECT_EQ(Shown(), Words{u"helmet"});
  EXPECT_EQ(ShowDelayTimer, 0u);

  // Back at "hel", which has three matches, so only the hidden state keeps the popup away.
  popup.Hide();
  RemoveLastChar();
  UpdateSuggestions();
  os.Advance(1000);
  EXPECT_EQ(popup.IsVisible(), 0) << "once hidden, letters do not reopen it";

  // "h" begins five words of the list, so the length alone refuses the chord. The flags stay set
  // here; SetUp clears them for the next test.
  ResetWord();
  Type(u"h");
  CtrlDown = 1;
  SpaceDown = 1;
  UpdateSuggestions();
  EXPECT_EQ(popup.IsVisible(), 0) << "the chord needs two letters";
}

TEST_F(SuggestionsTest, AVisiblePopupFollowsEveryLetterAtOnceKeepingItsShownTick) {
  Type(u"hel");
  os.Advance(300);
  ASSERT_EQ(popup.IsVisible(), 1);
  const uint32_t shownAt = popup.ShownTick;
  os.Advance(50);
  Type(u"m");
  EXPECT_EQ(ShowDelayTimer, 0u);
  // 50 ms have passed since the show, so a refresh that counted as a new show would change the
  // tick.
  EXPECT_EQ(popup.ShownTick, shownAt);
  EXPECT_EQ(Shown(), Words{u"helmet"});
  ASSERT_EQ(window.draws.size(), 2u) << "repainted with the new item";
  // The one row is drawn in two pieces, the typed prefix after a blank and the rest before one:
  // "helm" + "et".
  EXPECT_EQ(window.draws[0].text, u" helm");
  EXPECT_EQ(window.draws[1].text, u"et ");
}

TEST_F(SuggestionsTest, HidesWhenNothingMatchesOrTheWordGetsTooShort) {
  Type(u"hel");
  os.Advance(300);
  ASSERT_EQ(popup.IsVisible(), 1);
  Type(u"x");
  EXPECT_EQ(popup.IsVisible(), 0);
  EXPECT_EQ(os.ActiveTimerCount(), 0);

  // "hel" matches again, but the popup was hidden, so it comes back only after a new wait.
  RemoveLastChar();
  UpdateSuggestions();
  os.Advance(300);
  ASSERT_EQ(popup.IsVisible(), 1);
  RemoveLastChar();
  UpdateSuggestions();
  EXPECT_EQ(popup.IsVisible(), 0) << "below the minimum length";

  Type(u"l");
  ResetWord();
  os.Advance(1000);
  EXPECT_EQ(popup.IsVisible(), 0) << "ending the word cancels a pending show";
  EXPECT_EQ(CurrentWord.length, 0);
}

TEST_F(SuggestionsTest, ZeroWaitShowsAtTheNextTimerDispatch) {
  Settings().SetInt(u"PopupWaitTime", 0);
  // Even a wait of 0 goes through the timer: the update itself never opens the popup in this mode,
  // and the clock need not move for the timer to be dispatched.
  Type(u"the");
  EXPECT_EQ(popup.IsVisible(), 0);
  os.DispatchTimers();
  EXPECT_EQ(popup.IsVisible(), 1);
}

TEST_F(SuggestionsTest, AMouseClickWithinTheWaitMeansThePopupNeverAppears) {
  Type(u"the");
  os.Advance(150);
  // Counted after the letters, which may repaint on their own, so the comparison covers the click
  // alone.
  const int paints = os.invalidations;
  OnMouseClicked();
  EXPECT_EQ(CurrentWord.length, 0);
  EXPECT_EQ(CurrentWord.text[0], 0);
  EXPECT_EQ(os.invalidations, paints) << "the click does not repaint the report";
  os.Advance(2000);
  EXPECT_EQ(popup.IsVisible(), 0);
  EXPECT_EQ(os.ActiveTimerCount(), 0);

  Type(u"the");
  os.Advance(300);
  ASSERT_EQ(popup.IsVisible(), 1);
  OnMouseClicked();
  EXPECT_EQ(popup.IsVisible(), 0);
}

// The search runs opposite to what one might expect: the folded title is looked for inside the
// folded list, not each entry inside the title. "Calc" is therefore excluded by "calculator", and
// an empty title, found in any list, is excluded too.
TEST_F(SuggestionsTest, TheWindowFilterLooksForTheWholeTitleAnywhereInTheList) {
  const struct {
    int32_t filter;
    const char16_t* list;
    const char16_t* title;
    bool offered;
  } cases[] = {
      {1, u"untitled - notepad;calculator", u"Untitled - Notepad", false},
      {1, u"untitled - notepad;calculator", u"Calc", false},  // a piece of an entry
      {1, u"untitled - notepad;calculator", u"Untitled - WordPad", true},
      {1, u"untitled - notepad;calculator", u"notepad;calc", false},  // across the ";"
      {1, u"notepad; calc", u" calc", false},  // entries are not trimmed
      {1, u"notepad;calc", u" calc", true},
      {1, u"untitled - notepad;calculator", u"", false},  // no title: never suggested
      {1, u"Untitled - NOTEPAD", u"untitled - notepad", false},  // both sides folded
      {1, u"\u00C9diteur", u"\u00E9diteur", true},  // only A-Z fold
      {2, u"untitled - notepad;calculator", u"Untitled - Notepad", true},  // only 1 is on
      {0, u"untitled - notepad;calculator", u"Untitled - Notepad", true},
  };
  for (const auto& c : cases) {
    Settings().SetInt(u"FilterWindows", c.filter);
    Settings().SetText(u"WindowNames", c.list);
    os.foregroundTitle = c.title;
    ResetWord();
    Type(u"hel");
    // Asked directly first, then through the popup, so the rule and its effect on a pending show
    // are both checked.
    EXPECT_EQ(IsSuggestionAllowed(), c.offered) << static_cast<int>(c.filter);
    os.Advance(300);
    EXPECT_EQ(popup.IsVisible(), c.offered ? 1 : 0);
  }
}

// The name is matched in the same direction as the title: "word.exe" lies inside "winword.exe" and
// is excluded. A process that cannot be opened gives no name to compare, so its window keeps its
// suggestions.
TEST_F(SuggestionsTest, TheProcessFilterExcludesByExecutableNameUnlessTheProcessCannotBeOpened) {
  const struct {
    int32_t filter;
    const char16_t* process;
    bool opens;
    bool offered;
  } cases[] = {
      {1, u"WINWORD.EXE", true, false}, {1, u"winword.exe", true, false}, {1, u"word.exe", true, false},
      {1, u"notepad.exe", true, true},  {1, u"WINWORD.EXE", false, true}, {2, u"WINWORD.EXE", true, true},
  };
  Settings().SetText(u"ProcessNames", u"winword.exe");
  os.foregroundTitle = u"Document1 - Word";
  for (const auto& c : cases) {
    Settings().SetInt(u"FilterProcesses", c.filter);
    // With the old handle the "notepad.exe" case would still be judged by "word.exe" and come out
    // excluded.
    ++os.foregroundWindow;  // the name is looked up once per window
    os.foregroundProcess = c.process;
    os.foregroundProcessOpens = c.opens;
    ResetWord();
    Type(u"hel");
    EXPECT_EQ(IsSuggestionAllowed(), c.offered) << static_cast<int>(c.filter) << " " << c.opens;
  }
}

// The lists are those of SetUp, with both filters on. The fake's starting title must not be empty
// for this to pass, since an empty title is excluded by any list.
TEST_F(SuggestionsTest, DefaultListsExcludeNothingOrdinary) {
  Settings().SetInt(u"FilterWindows", 1);
  Settings().SetInt(u"FilterProcesses", 1);
  Type(u"hel");
  EXPECT_TRUE(IsSuggestionAllowed());
}

}  // namespace
}  // namespace ql::test
