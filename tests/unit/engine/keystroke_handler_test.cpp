#include <gtest/gtest.h>

#include <string>

#include "handler_fixture.h"

namespace ql {
namespace {

using test::HandlerFixture;
using test::Key;
using test::KeyOf;
using test::kAlt;
using test::kBackspace;
using test::kCtrl;
using test::kDown;
using test::kEnter;
using test::kEscape;
using test::kLeft;
using test::kRight;
using test::kRightCtrl;
using test::kShift;
using test::kSpace;
using test::kTab;
using test::kUp;

constexpr KeyOutcome kPass = KeyOutcome::kPassOn;
constexpr KeyOutcome kSwallow = KeyOutcome::kSwallow;

// "ause" of "because"; no modifier is held, so none is released.
const char16_t kAccepted[] = u"A ^A U ^U S ^S E ^E";
const char16_t kAcceptedWithBlank[] = u"A ^A U ^U S ^S E ^E v32 ^v32";

enum class PopupState { kHidden, kWithinGuard, kAfterGuard };

struct Selects {
  int32_t enter, space, tab;
};
constexpr Selects kDefaults{1, 1, 0};
constexpr Selects kAllOn{1, 1, 1};
constexpr Selects kAllOff{0, 0, 0};

struct OutcomeCase {
  const char* name;
  Key key;
  PopupState state;
  Selects selects;
  KeyOutcome outcome;
  const char16_t* word;  // after the key
  bool visible;          // after the key
  int32_t selected;      // after the key, when visible
  const char16_t* typed;
};

TEST(KeystrokeHandlerTest, OutcomeByKeyPopupStateGuardAndSettings) {
  using S = PopupState;
  const OutcomeCase cases[] = {
      {"letter", KeyOf('a'), S::kHidden, kDefaults, kPass, u"beca", false, 0, u""},
      {"letter", KeyOf('a'), S::kWithinGuard, kDefaults, kPass, u"beca", true, 0, u""},
      {"letter", KeyOf('a'), S::kAfterGuard, kDefaults, kPass, u"beca", true, 0, u""},
      {"digit", KeyOf('3'), S::kAfterGuard, kDefaults, kPass, u"bec3", false, 0, u""},
      {"backspace", kBackspace, S::kHidden, kDefaults, kPass, u"be", false, 0, u""},
      {"backspace", kBackspace, S::kWithinGuard, kDefaults, kPass, u"be", false, 0, u""},
      {"backspace", kBackspace, S::kAfterGuard, kDefaults, kPass, u"be", false, 0, u""},
      {"left", kLeft, S::kAfterGuard, kDefaults, kPass, u"be", false, 0, u""},
      {"up", kUp, S::kHidden, kDefaults, kPass, u"", false, 0, u""},
      {"up", kUp, S::kWithinGuard, kDefaults, kSwallow, u"bec", true, 2, u""},
      {"up", kUp, S::kAfterGuard, kDefaults, kSwallow, u"bec", true, 2, u""},
      {"down", kDown, S::kHidden, kDefaults, kPass, u"", false, 0, u""},
      {"down", kDown, S::kWithinGuard, kDefaults, kSwallow, u"bec", true, 1, u""},
      {"down", kDown, S::kAfterGuard, kDefaults, kSwallow, u"bec", true, 1, u""},
      {"enter", kEnter, S::kHidden, kDefaults, kPass, u"", false, 0, u""},
      {"enter", kEnter, S::kWithinGuard, kDefaults, kPass, u"", false, 0, u""},
      {"enter", kEnter, S::kAfterGuard, kDefaults, kSwallow, u"", false, 0, kAccepted},
      {"enter", kEnter, S::kAfterGuard, kAllOff, kPass, u"", false, 0, u""},
      {"space", kSpace, S::kHidden, kDefaults, kPass, u"", false, 0, u""},
      {"space", kSpace, S::kWithinGuard, kDefaults, kPass, u"", false, 0, u""},
      {"space", kSpace, S::kAfterGuard, kDefaults, kSwallow, u"", false, 0, kAcceptedWithBlank},
      {"space", kSpace, S::kAfterGuard, kAllOff, kPass, u"", false, 0, u""},
      {"tab", kTab, S::kAfterGuard, kDefaults, kPass, u"", false, 0, u""},
      {"tab", kTab, S::kWithinGuard, kAllOn, kPass, u"", false, 0, u""},
      {"tab", kTab, S::kAfterGuard, kAllOn, kSwallow, u"", false, 0, kAccepted},
      {"tab", kTab, S::kHidden, kAllOn, kPass, u"", false, 0, u""},
      {"escape", kEscape, S::kHidden, kDefaults, kPass, u"", false, 0, u""},
      {"escape", kEscape, S::kWithinGuard, kDefaults, kSwallow, u"bec", false, 0, u""},
      {"escape", kEscape, S::kAfterGuard, kDefaults, kSwallow, u"bec", false, 0, u""},
      {"left ctrl", kCtrl, S::kHidden, kDefaults, kPass, u"bec", false, 0, u""},
      {"left ctrl", kCtrl, S::kWithinGuard, kDefaults, kPass, u"bec", true, 0, u""},
      {"left ctrl", kCtrl, S::kAfterGuard, kDefaults, kPass, u"bec", true, 0, u""},
      {"right ctrl", kRightCtrl, S::kAfterGuard, kDefaults, kPass, u"", false, 0, u""},
      // Shift may begin Shift+Delete: the word ends at the next key instead.
      {"shift", kShift, S::kAfterGuard, kDefaults, kPass, u"bec", true, 0, u""},
      {"alt", kAlt, S::kWithinGuard, kDefaults, kPass, u"", false, 0, u""},
      {"right", kRight, S::kHidden, kDefaults, kPass, u"", false, 0, u""},
      {"right", kRight, S::kAfterGuard, kDefaults, kPass, u"", false, 0, u""},
      {"minus", Key{0xBD, 0x0C}, S::kAfterGuard, kDefaults, kPass, u"", false, 0, u""},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " in state " << static_cast<int>(c.state));
    HandlerFixture f;
    Settings().SetInt(u"EnterSelect", c.selects.enter);
    Settings().SetInt(u"SpaceSelect", c.selects.space);
    Settings().SetInt(u"TabSelect", c.selects.tab);
    f.Type("bec");
    if (c.state != PopupState::kHidden) {
      f.os.Advance(300);
      ASSERT_EQ(f.popup.IsVisible(), 1);
      ASSERT_EQ(f.popup.ItemCount(), 3);
      f.os.Advance(c.state == PopupState::kWithinGuard ? 200 : 201);
    }
    f.TakeTyped();
    EXPECT_EQ(f.Tap(c.key), c.outcome);
    EXPECT_EQ(f.Word(), c.word);
    EXPECT_EQ(f.popup.IsVisible(), c.visible ? 1 : 0);
    if (c.visible) {
      EXPECT_EQ(f.popup.SelectedIndex(), c.selected);
    }
    EXPECT_EQ(f.TakeTyped(), c.typed);
  }
}

TEST(KeystrokeHandlerTest, AcceptingTypesTheHighlightedSuggestionsMissingLetters) {
  HandlerFixture f;
  f.TypeAndRead("bec");
  ASSERT_EQ(f.Slot(1), u"become");
  f.Tap(kDown);
  f.TakeTyped();
  EXPECT_EQ(f.Tap(kEnter), kSwallow);
  EXPECT_EQ(f.TakeTyped(), u"O ^O M ^M E ^E");  // no Enter follows
  // The popup's list wraps: Up from the first goes to the last.
  f.TypeAndRead("bec");
  f.Tap(kUp);
  f.TakeTyped();
  f.Tap(kSpace);
  EXPECT_EQ(f.TakeTyped(), u"K ^K O ^O N ^N v32 ^v32");
  EXPECT_EQ(f.Word(), u"");
}

TEST(KeystrokeHandlerTest, EscapeKeepsTheWordSoTheNextLetterContinuesIt) {
  HandlerFixture f;
  f.TypeAndRead("bec");
  EXPECT_EQ(f.Tap(kEscape), kSwallow);
  f.Type("a");
  EXPECT_EQ(f.popup.IsVisible(), 0);
  f.os.Advance(300);
  ASSERT_EQ(f.popup.IsVisible(), 1);
  ASSERT_EQ(f.popup.ItemCount(), 1);
  f.os.Advance(201);
  f.TakeTyped();
  f.Tap(kSpace);
  EXPECT_EQ(f.TakeTyped(), u"U ^U S ^S E ^E v32 ^v32");
}

TEST(KeystrokeHandlerTest, ReadGuardSurvivesTheTickCounterWrappingAround) {
  struct Case {
    uint32_t shownAt;
    uint32_t pressedAt;
    bool accepts;
  } cases[] = {
      {0xFFFFFF00u, 0x00000000u, true},   // 256 ms across the wrap
      {0xFFFFFFF0u, 0x00000040u, false},  // 80 ms across the wrap
      {0xFFFFFFF0u, 0x000000B8u, false},  // exactly 200 ms: still guarded
      {0xFFFFFFF0u, 0x000000B9u, true},   // 201 ms
      {0x7FFFFF80u, 0x80000060u, true},   // 224 ms across the sign boundary
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.shownAt << " -> " << c.pressedAt);
    HandlerFixture f;
    f.os.now = c.shownAt - 300;
    f.Type("bec");
    f.os.Advance(300);
    ASSERT_EQ(f.popup.ShownTick, c.shownAt);
    f.os.now = c.pressedAt;
    EXPECT_EQ(f.Tap(kEnter), c.accepts ? kSwallow : kPass);
  }
  // A shown tick ahead of the clock counts as just shown.
  HandlerFixture f;
  f.TypeAndRead("bec");
  f.popup.ShownTick = f.os.now + 50;
  EXPECT_EQ(f.Tap(kEnter), kPass);
}

TEST(KeystrokeHandlerTest, ModifiersAndTheWord) {
  HandlerFixture f;
  // Shift before the first letter does nothing: the word is "hello".
  f.Press(kShift);
  f.Type("h");
  f.Release(kShift);
  f.Type("ello");
  EXPECT_EQ(f.Word(), u"hello");
  // Shift in the middle ends the word; the capital starts a new one.
  f.Press(kShift);
  EXPECT_EQ(f.Word(), u"");
  f.Type("t");
  f.Release(kShift);
  f.Type("he");
  EXPECT_EQ(f.Word(), u"the");
  // The left Ctrl keeps the word, and Ctrl+C adds c.
  f.Press(kCtrl);
  f.Type("c");
  f.Release(kCtrl);
  EXPECT_EQ(f.Word(), u"thec");
  // The right Ctrl ends it, and so does Alt.
  f.Press(kRightCtrl);
  EXPECT_EQ(f.Word(), u"");
  f.Release(kRightCtrl);
  f.Type("be");
  f.Press(kAlt);
  EXPECT_EQ(f.Word(), u"");
  f.Type("x");
  f.Release(kAlt);
  EXPECT_EQ(f.Word(), u"x");
  EXPECT_EQ(f.TakeTyped(), u"");
}

TEST(KeystrokeHandlerTest, LeftCtrlSpaceExpandsAStoredPatternInPlaceOfIt) {
  HandlerFixture f;
  f.patterns.SetText(u"brb", u"Be back\r\nx");
  f.Type("brb");
  f.TakeTyped();
  EXPECT_EQ(f.Press(kCtrl), kPass);
  EXPECT_EQ(f.Press(kSpace), kSwallow);
  EXPECT_EQ(f.TakeTyped(),
            u"^v162 v8 ^v8 v8 ^v8 v8 ^v8 "
            u"v16 B ^B ^v16 E ^E v32 ^v32 B ^B A ^A C ^C K ^K v13 ^v13 X ^X v162");
  EXPECT_EQ(f.Word(), u"");
  f.Release(kSpace);
  f.Release(kCtrl);
  EXPECT_EQ(f.TakeTyped(), u"");

  // Space held before Ctrl: the Space press already ended the word.
  f.Type("brb");
  EXPECT_EQ(f.Press(kSpace), kPass);
  EXPECT_EQ(f.Word(), u"");
  EXPECT_EQ(f.Press(kCtrl), kPass);
  f.Release(kCtrl);
  f.Release(kSpace);

  // No expansion for a word that only contains the pattern, nor with the
  // right Ctrl, whose press ends the word.
  for (const char* word : {"brbx", "abrb"}) {
    f.Type(word);
    f.Press(kCtrl);
    EXPECT_EQ(f.Press(kSpace), kPass);
    f.Release(kSpace);
    f.Release(kCtrl);
  }
  f.Type("brb");
  f.Press(kRightCtrl);
  EXPECT_EQ(f.Press(kSpace), kPass);
  f.Release(kSpace);
  f.Release(kRightCtrl);
  EXPECT_EQ(f.TakeTyped(), u"");
}

TEST(KeystrokeHandlerTest, CtrlSpaceOnlyModeOpensThePopupOnRequest) {
  HandlerFixture f;
  Settings().SetInt(u"ShowCondition", 1002);
  f.Type("be");
  f.os.Advance(1000);
  EXPECT_EQ(f.popup.IsVisible(), 0);  // letters alone never open it
  f.Press(kCtrl);
  EXPECT_EQ(f.Press(kSpace), kSwallow);
  EXPECT_EQ(f.popup.IsVisible(), 1);  // at once
  EXPECT_EQ(CtrlDown, 0);
  EXPECT_EQ(SpaceDown, 0);
  f.Release(kSpace);
  f.Release(kCtrl);
  f.Type("c");
  EXPECT_EQ(f.popup.IsVisible(), 1);  // follows the letters while open
  EXPECT_EQ(f.Slot(0), u"because");
  f.Tap(kEscape);
  f.Type("a");
  f.os.Advance(1000);
  EXPECT_EQ(f.popup.IsVisible(), 0);  // hidden: letters do not reopen it

  // Ctrl+Space is swallowed even when nothing can be shown.
  f.Tap(kRight);
  f.Type("b");
  f.Press(kCtrl);
  EXPECT_EQ(f.Press(kSpace), kSwallow);
  EXPECT_EQ(f.popup.IsVisible(), 0);
  f.Release(kSpace);
  f.Release(kCtrl);

  // Outside this mode Ctrl+Space with no pattern is an ordinary Space.
  Settings().SetInt(u"ShowCondition", 1003);
  f.Tap(kRight);
  f.Type("be");
  f.Press(kCtrl);
  EXPECT_EQ(f.Press(kSpace), kPass);
  EXPECT_EQ(f.Word(), u"");
}

TEST(KeystrokeHandlerTest, InjectedEventsChangeNothing) {
  HandlerFixture f;
  f.patterns.SetText(u"bec", u"expanded");
  f.TypeAndRead("bec");
  const Key keys[] = {KeyOf('a'), kBackspace, kEnter, kSpace, kEscape, kCtrl, kShift, kDown, kRight};
  for (const Key& k : keys) {
    EXPECT_EQ(f.Send(k, kLlkhfInjected), kPass);
    EXPECT_EQ(f.Send(k, kLlkhfInjected | kLlkhfUp), kPass);
  }
  EXPECT_EQ(f.Word(), u"bec");
  EXPECT_EQ(f.popup.IsVisible(), 1);
  EXPECT_EQ(f.popup.SelectedIndex(), 0);
  EXPECT_EQ(CtrlDown, 0);
  EXPECT_EQ(SpaceDown, 0);
  f.Press(kCtrl);
  f.Send(kCtrl, kLlkhfInjected | kLlkhfUp);  // the handler's own release
  EXPECT_EQ(CtrlDown, 1);
  EXPECT_EQ(f.TakeTyped(), u"");
}

TEST(KeystrokeHandlerTest, UnicodeCharactersComingBackAsPacketsChangeNothing) {
  // A typed Unicode character returns as VK_PACKET with the character in the
  // scan code; under Wine its release has no up flag, so it looks like a
  // second press. Neither may end or extend the word.
  HandlerFixture f;
  f.keyboard.TypeChar(u'\u0219');
  f.TypeAndRead("bec");
  const Key packet{0xE7, 0x0219};
  for (uint32_t flags : {kLlkhfInjected, kLlkhfInjected | kLlkhfUp, 0u, kLlkhfUp}) {
    EXPECT_EQ(f.Send(packet, flags), kPass) << flags;
  }
  EXPECT_EQ(f.Word(), u"bec");
  EXPECT_EQ(f.popup.IsVisible(), 1);
}

// Romanian words on a US layout: typed without their diacritics.
const std::vector<test::Word> kRomanianWords = {
    {u"sat", 20}, {u"stil", 70}, {u"știi", 120}, {u"știință", 90}, {u"științe", 40}};

TEST(KeystrokeHandlerTest, AcceptingAWordTypedWithoutDiacriticsRetypesItWhole) {
  HandlerFixture f(0, kRomanianWords);
  f.TypeAndRead("stiin");
  ASSERT_EQ(f.Slot(0), u"știință");
  f.TakeTyped();
  EXPECT_EQ(f.Tap(kSpace), kSwallow);
  EXPECT_EQ(f.TakeTyped(),
            u"v8 ^v8 v8 ^v8 v8 ^v8 v8 ^v8 v8 ^v8 "
            u"u+0219 ^u+0219 T ^T I ^I I ^I N ^N u+021B ^u+021B u+0103 ^u+0103 v32 ^v32");
  EXPECT_EQ(f.Word(), u"");
  // The typed part equals the word's beginning: only the rest, as always.
  f.TypeAndRead("sti");
  f.Tap(kDown);
  f.Tap(kDown);
  ASSERT_EQ(f.Slot(f.popup.SelectedIndex()), u"stil");
  f.TakeTyped();
  f.Tap(kEnter);
  EXPECT_EQ(f.TakeTyped(), u"L ^L");
}

TEST(KeystrokeHandlerTest, ARetypedWordKeepsTheCapitalsTheUserTyped) {
  HandlerFixture f(0, kRomanianWords);
  f.Press(kShift);
  f.os.keysDown[16] = true;
  f.Tap(KeyOf('s'));
  f.os.keysDown[16] = false;
  f.Release(kShift);
  f.TypeAndRead("tiin");
  ASSERT_EQ(f.Word(), u"stiin");
  f.TakeTyped();
  f.Tap(kSpace);
  EXPECT_EQ(f.TakeTyped(),
            u"v8 ^v8 v8 ^v8 v8 ^v8 v8 ^v8 v8 ^v8 "
            u"u+0218 ^u+0218 T ^T I ^I I ^I N ^N u+021B ^u+021B u+0103 ^u+0103 v32 ^v32");
  // A capital typed in an earlier word does not stay with its position.
  f.TypeAndRead("stiin");
  f.TakeTyped();
  f.Tap(kSpace);
  EXPECT_EQ(f.TakeTyped(),
            u"v8 ^v8 v8 ^v8 v8 ^v8 v8 ^v8 v8 ^v8 "
            u"u+0219 ^u+0219 T ^T I ^I I ^I N ^N u+021B ^u+021B u+0103 ^u+0103 v32 ^v32");
}

TEST(KeystrokeHandlerTest, WithoutDiacriticsOffNothingIsOfferedForThem) {
  HandlerFixture f(0, kRomanianWords);
  Settings().SetInt(u"MatchWithoutDiacritics", 0);
  f.TypeAndRead("stii");
  EXPECT_EQ(f.popup.IsVisible(), 0);
  f.TakeTyped();
  EXPECT_EQ(f.Tap(kSpace), kPass);
  EXPECT_EQ(f.TakeTyped(), u"");
}

TEST(KeystrokeHandlerTest, SwitchedOffPassesEverythingAndKeepsTheWord) {
  HandlerFixture f;
  f.patterns.SetText(u"bec", u"expanded");
  f.TypeAndRead("bec");
  Settings().SetInt(u"ApplicationEnabled", 0);
  const Key keys[] = {KeyOf('a'), kBackspace, kEnter, kSpace, kEscape, kCtrl, kDown, kRight};
  for (const Key& k : keys) EXPECT_EQ(f.Press(k), kPass);
  for (const Key& k : keys) EXPECT_EQ(f.Release(k), kPass);
  EXPECT_EQ(f.Word(), u"bec");
  EXPECT_EQ(f.popup.IsVisible(), 1);
  EXPECT_EQ(CtrlDown, 0);
  EXPECT_EQ(f.TakeTyped(), u"");
  Settings().SetInt(u"ApplicationEnabled", 1);
  EXPECT_EQ(f.Tap(kSpace), kSwallow);
}

TEST(KeystrokeHandlerTest, EveryEventAsksForTheDiagnosticRepaint) {
  HandlerFixture f;
  const int before = f.os.invalidations;
  Settings().SetInt(u"ApplicationEnabled", 0);
  f.Tap(kRight);
  EXPECT_EQ(f.os.invalidations, before + 2);
}

// The hook only invalidates; and a word key costs one key-name query.
TEST(KeystrokeHandlerTest, TypingNeverPaintsInsideTheHookAndAsksEachKeyNameOnce) {
  HandlerFixture f;
  Settings().SetInt(u"ShowDiagnosticWindow", 1);
  f.os.keyNameQueries = 0;
  f.Press(KeyOf('t'));
  EXPECT_EQ(f.os.keyNameQueries, 1);
  f.TypeAndRead("he");
  f.Tap(kBackspace);
  f.Tap(kSpace);
  EXPECT_EQ(f.os.immediatePaints, 0);
}

TEST(KeystrokeHandlerTest, LearningChangesFrequenciesOnlyWhenOn) {
  for (int32_t learn : {0, 1}) {
    SCOPED_TRACE(learn);
    HandlerFixture f(learn);
    f.TypeAndRead("bec");
    f.Tap(kSpace);
    EXPECT_EQ(f.Frequency(u"because"), 900 + learn);
    f.TypeAndRead("bec");
    f.Tap(kEscape);  // every shown item loses a point
    EXPECT_EQ(f.Frequency(u"because"), 900);
    EXPECT_EQ(f.Frequency(u"become"), 500 - learn);
    EXPECT_EQ(f.Frequency(u"beckon"), 100 - learn);
    EXPECT_EQ(f.Frequency(u"bed"), 300);
  }
}

}  // namespace
}  // namespace ql
