// Password fields and elevated windows: every key passes on, nothing is
// shown, typed, expanded or learned, and typing returns to normal once the
// focus or the foreground moves on. The foreground lookups are cached per
// window and per process.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/caret_follow.h"
#include "handler_fixture.h"

namespace ql {
namespace {

using test::FakePlatform;
using test::HandlerFixture;
using test::Key;
using test::KeyOf;
using test::kCtrl;
using test::kDown;
using test::kEnter;
using test::kEscape;
using test::kSpace;
using test::kTab;
using test::kUp;

constexpr uint32_t kEsPassword = 0x20;
constexpr uintptr_t kPasswordEdit = 0x10030;

// The class is registered together with the focus, because a focus window without a class does not
// count as a password field. The password bit sits among other style bits (0x50010020), so it has
// to be tested as a bit and not by comparing the whole style.
void FocusPasswordEdit(FakePlatform& os) {
  os.windowClasses[kPasswordEdit] = u"Edit";
  os.focus = FocusedControl{kPasswordEdit, 0x50010000 | kEsPassword};
}

// Both the handle and the process id change, so nothing remembered about the previous window or
// process can answer. 0x3000 is the high integrity level of Windows.
void ForegroundElevated(FakePlatform& os) {
  os.foregroundWindow = 0x20010;
  os.foregroundProcessId = 777;
  os.integrityLevels[777] = 0x3000;
}

// One way into the guarded state. It is applied to a finished fixture, either before any typing or
// while the popup is open.
struct GuardCase {
  const char* name;
  std::function<void(HandlerFixture&)> enter;
};

// The first three guard through the focused control, the last two through the foreground process.
// Tests that loop over this table cover a new entry without further changes.
const GuardCase kGuards[] = {
    {"ES_PASSWORD edit", [](HandlerFixture& f) { FocusPasswordEdit(f.os); }},
    {"rich edit with ES_PASSWORD",
     [](HandlerFixture& f) {
       f.os.windowClasses[kPasswordEdit] = u"RichEdit20W";
       f.os.focus = FocusedControl{kPasswordEdit, kEsPassword};
     }},
    {"accessible password",
     [](HandlerFixture& f) { SetAccessiblePasswordFocus(f.os.focus.window, true); }},
    {"high integrity", [](HandlerFixture& f) { ForegroundElevated(f.os); }},
    {"integrity query fails",
     [](HandlerFixture& f) {
       ForegroundElevated(f.os);
       // The process stays in front but has no level to read. Unknown counts as higher, so this
       // guards like the case above.
       f.os.integrityLevels.erase(777);
     }},
};

TEST(TypingGuardTest, EveryKeyPassesOnAndNothingIsShownTypedExpandedOrLearned) {
  for (const GuardCase& g : kGuards) {
    SCOPED_TRACE(g.name);
    HandlerFixture f(1);
    // A pattern for the very word typed, so the Ctrl+Space below would expand it if the guard let
    // it through.
    f.patterns.SetText(u"the", u"expanded");
    g.enter(f);
    // Read before the typing; the same number at the end shows that nothing was learned.
    const int32_t before = f.Frequency(u"the");
    for (char c : std::string("the")) EXPECT_EQ(f.Tap(KeyOf(c)), KeyOutcome::kPassOn);
    EXPECT_EQ(f.Word(), u"");
    f.os.Advance(600);
    EXPECT_EQ(f.popup.IsVisible(), 0);
    // These keys steer, accept or close a popup in normal typing; here each must reach the
    // application.
    for (Key k : {kUp, kDown, kEnter, kTab, kEscape, kSpace}) EXPECT_EQ(f.Tap(k), KeyOutcome::kPassOn);
    EXPECT_EQ(f.Press(kCtrl), KeyOutcome::kPassOn);
    EXPECT_EQ(f.Press(kSpace), KeyOutcome::kPassOn);  // Ctrl+Space: no expansion
    f.Release(kSpace);
    f.Release(kCtrl);
    f.os.Advance(600);
    EXPECT_EQ(f.popup.IsVisible(), 0);
    EXPECT_EQ(f.TakeTyped(), u"");
    EXPECT_EQ(f.Frequency(u"the"), before);
    EXPECT_TRUE(TypingGuarded());
  }
}

TEST(TypingGuardTest, EnteringTheGuardHidesThePopupAndForgetsTheWord) {
  for (const GuardCase& g : kGuards) {
    SCOPED_TRACE(g.name);
    HandlerFixture f(1);
    f.TypeAndRead("the");
    ASSERT_EQ(f.popup.IsVisible(), 1);
    // Four of the five guards only change the fake platform, so the Space below is the first
    // chance to notice them; the accessible answer clears the word at once. Without the guard that
    // Space would accept the suggestion and be swallowed.
    g.enter(f);
    EXPECT_EQ(f.Press(kSpace), KeyOutcome::kPassOn);
    EXPECT_EQ(f.popup.IsVisible(), 0);
    EXPECT_EQ(f.Word(), u"");
    EXPECT_EQ(f.TakeTyped(), u"");
  }
}

TEST(TypingGuardTest, AnElevatedWindowTakingTheForegroundHidesTheOpenPopupWithoutAKey) {
  HandlerFixture f;
  // The popup calls this check while it is shown, which is the only way to notice the new window
  // here: no key follows.
  f.popup.SetWhileShown(CheckForegroundGuard);
  f.TypeAndRead("the");
  ASSERT_EQ(f.popup.IsVisible(), 1);
  ForegroundElevated(f.os);
  f.popup.FadeStep();  // the fade timer's next tick
  EXPECT_EQ(f.popup.IsVisible(), 0);
  EXPECT_EQ(f.Word(), u"");
  f.popup.SetWhileShown(nullptr);
}

TEST(TypingGuardTest, APendingShowStaysAwayWhenTheFocusBecameAPasswordFieldDuringTheWait) {
  HandlerFixture f;
  f.Type("the");
  FocusPasswordEdit(f.os);
  // No key arrives after the focus moves, so the guard must be asked again when the show timer
  // fires.
  f.os.Advance(600);
  EXPECT_EQ(f.popup.IsVisible(), 0);
}

TEST(TypingGuardTest, TypingReturnsToNormalWhenTheFocusOrTheForegroundMovesOn) {
  HandlerFixture f;
  const FocusedControl normal = f.os.focus;
  const uintptr_t window = f.os.foregroundWindow;
  const uint32_t process = f.os.foregroundProcessId;
  // Entry i undoes the guard that round i enters: 0 restores the focus, 1 the foreground window
  // and its process.
  const std::function<void()> leave[] = {
      [&] { f.os.focus = normal; },
      [&] {
        f.os.foregroundWindow = window;
        f.os.foregroundProcessId = process;
      },
  };
  for (int i = 0; i < 2; ++i) {
    if (i == 0) FocusPasswordEdit(f.os);
    if (i == 1) ForegroundElevated(f.os);
    f.Type("the");
    ASSERT_TRUE(TypingGuarded());
    leave[i]();
    // The guarded "the" left no letters behind, so this one starts from an empty word. The
    // swallowed Space and the typed text then show that accepting works again, not just showing.
    f.TypeAndRead("the");
    EXPECT_FALSE(TypingGuarded());
    EXPECT_EQ(f.popup.IsVisible(), 1);
    EXPECT_EQ(f.Press(kSpace), KeyOutcome::kSwallow);
    f.Release(kSpace);
    EXPECT_NE(f.TakeTyped(), u"");
  }
}

// The answer belongs to one window handle and ends when the focus leaves it. Coming back to the
// same handle does not revive it, so the last "the" is collected as usual.
TEST(TypingGuardTest, TheAccessibleAnswerHoldsOnlyForItsOwnFocusWindow) {
  HandlerFixture f;
  SetAccessiblePasswordFocus(0x99999, true);  // about a control that no longer has the focus
  f.Type("the");
  EXPECT_EQ(f.Word(), u"the");
  ClearWord();
  f.Type("the");
  SetAccessiblePasswordFocus(f.os.focus.window, true);
  EXPECT_EQ(f.Word(), u"") << "a password answer guards at once";
  f.Type("the");
  EXPECT_EQ(f.Word(), u"");
  f.os.windowClasses[0x10040] = u"Edit";
  // An Edit without the password bit, so only a leftover answer could still guard it.
  f.os.focus = FocusedControl{0x10040, 0x50010000};
  f.Type("the");
  EXPECT_EQ(f.Word(), u"the") << "the answer outlived the move of the focus";
  ClearWord();
  f.os.focus = FocusedControl{0x10020, 0x50010000};  // back: the old answer is gone
  f.Type("the");
  EXPECT_EQ(f.Word(), u"the");
}

TEST(TypingGuardTest, TheCaretLocatorsPasswordAnswerGuardsTheFocusedControl) {
  HandlerFixture f;
  uint32_t sequence = 0;
  auto answer = [&](uintptr_t window, bool password) {
    CaretAnswer a;
    a.sequence = ++sequence;
    a.window = window;
    a.password = password;
    a.passwordAsked = true;
    OnCaretAnswer(a);
  };
  f.Type("the");
  answer(0x77777, true);  // about a window no longer in front
  EXPECT_EQ(f.Word(), u"the");
  answer(f.os.foregroundWindow, true);
  EXPECT_EQ(f.Word(), u"");
  f.os.Advance(600);
  EXPECT_EQ(f.popup.IsVisible(), 0);
  f.Type("the");
  EXPECT_EQ(f.Word(), u"");
  answer(f.os.foregroundWindow, false);  // a later answer: no longer a password field
  f.Type("the");
  EXPECT_EQ(f.Word(), u"the");
}

// Browsers keep every field in one window: the accessible answer follows
// the focus events of the foreground process, not the window handle. A
// lookup asks the question only after a change of focus or foreground, and
// while only the accessible answer guards, key-downs ask again at most
// every 250 ms.
TEST(TypingGuardTest, TheAccessiblePasswordAnswerIsDroppedAndAskedAgainWhenTheFocusMoves) {
  HandlerFixture f;
  uint32_t sequence = 100;
  auto answer = [&](bool asked, bool password) {
    CaretAnswer a;
    a.sequence = ++sequence;
    a.window = f.os.foregroundWindow;
    a.password = password;
    a.passwordAsked = asked;
    OnCaretAnswer(a);
  };
  auto questions = [&f] {
    int n = 0;
    for (bool q : f.os.passwordQuestions) n += q ? 1 : 0;
    return n;
  };
  RequestCaret();
  RequestCaret();
  EXPECT_EQ(questions(), 1) << "asked once for the window, not on every lookup";
  answer(true, true);  // the page's password field
  f.Type("pw");
  EXPECT_EQ(f.Word(), u"");
  answer(false, false);  // a lookup that did not ask says nothing about it
  f.Type("pw");
  EXPECT_EQ(f.Word(), u"");

  // Key-downs while guarded only by that answer ask again, at most every
  // 250 ms.
  const size_t before = f.os.caretRequests.size();
  const int asked = questions();
  f.os.now += 300;
  f.Tap(KeyOf('a'));
  f.os.now += 100;
  f.Tap(KeyOf('b'));
  EXPECT_EQ(questions(), asked + 1);
  EXPECT_EQ(f.os.caretRequests.size(), before + 1);
  f.os.now += 200;
  f.Tap(KeyOf('c'));
  EXPECT_EQ(questions(), asked + 2);

  // The focus moves to another field of the same window: the answer is
  // dropped, the guard lifts, and the question goes out at once.
  const size_t requests = f.os.caretRequests.size();
  OnFocusMovedInForeground();
  ASSERT_EQ(f.os.caretRequests.size(), requests + 1);
  EXPECT_TRUE(f.os.passwordQuestions.back());
  f.Type("the");
  EXPECT_EQ(f.Word(), u"the");
  answer(true, false);
  f.Type("n");
  EXPECT_EQ(f.Word(), u"then");
  // An ordinary field asks nothing again on keys.
  const int settled = questions();
  f.os.now += 1000;
  f.Type("x");
  RequestCaret();
  EXPECT_EQ(questions(), settled);
}

// Each block has its own fixture, because an answer kept from one case could decide the next. A
// missing class or a missing level of our own leaves typing unguarded, unlike an unreadable level
// of the foreground process, which guards.
TEST(TypingGuardTest, VanishingWindowsAndUnknownLevelsGiveTheSafeAnswer) {
  {
    HandlerFixture f;
    // The focus window is gone before its class is read: no class, no
    // password field.
    f.os.focus = FocusedControl{0x55555, kEsPassword};
    f.Type("the");
    EXPECT_EQ(f.Word(), u"the");
  }
  {
    HandlerFixture f;
    // No foreground at all (a window closing): nothing to guard.
    f.os.foregroundWindow = 0;
    f.os.foregroundProcessId = 0;
    f.Type("the");
    EXPECT_EQ(f.Word(), u"the");
  }
  {
    HandlerFixture f;
    // A system without integrity levels: our own level cannot be read, so no
    // process is higher.
    f.os.ownIntegrityKnown = false;
    // The level 0x3000 is there to be read, but there is nothing to compare it with.
    ForegroundElevated(f.os);
    f.Type("the");
    EXPECT_EQ(f.Word(), u"the");
  }
  {
    HandlerFixture f;
    // Our own process in the foreground (the settings dialog) is never higher.
    f.os.foregroundProcessId = f.os.ownProcessId;
    f.Type("the");
    EXPECT_EQ(f.Word(), u"the");
    // Zero lookups: the process id alone settles it, before any level is asked for.
    EXPECT_EQ(f.os.integrityLookups, 0);
  }
}

// The style bit is not enough, since 0x20 means something else for a Button. The class name must
// be an edit class whatever its case, also as a part of a Windows Forms name, but "Editor" shows
// that merely starting with "Edit" does not count.
TEST(TypingGuardTest, PasswordControlsAreEditClassesWithThePasswordStyle) {
  const struct {
    const char16_t* className;
    uint32_t style;
    bool password;
  } cases[] = {
      {u"Edit", kEsPassword, true},           {u"EDIT", 0x50010000 | kEsPassword, true},
      {u"RichEdit20W", kEsPassword, true},    {u"RICHEDIT50W", kEsPassword, true},
      {u"WindowsForms10.EDIT.app.0.141b42a_r6_ad1", kEsPassword, true},
      {u"Edit", 0x50010000, false},           {u"Button", kEsPassword, false},  // BS_LEFTTEXT
      {u"Static", kEsPassword, false},        {u"Editor", kEsPassword, false},
      {u"", kEsPassword, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsPasswordControl(c.style, c.className), c.password) << static_cast<int>(c.style);
  }
}

TEST(TypingGuardTest, ForegroundLookupsRunOncePerWindowAndIntegrityOncePerProcess) {
  HandlerFixture f;
  // With the filters on, every update needs the window's facts, so a lookup repeated per key would
  // show in the counts.
  Settings().SetInt(u"FilterProcesses", 1);
  Settings().SetInt(u"FilterWindows", 1);
  auto typeWords = [&f] {
    for (int i = 0; i < 50; ++i) {
      f.Type("the");
      f.Tap(kSpace);
    }
  };
  // 50 rounds of four keys, 200 in all, may cost one lookup of each kind.
  typeWords();
  EXPECT_EQ(f.os.processNameLookups, 1);
  EXPECT_EQ(f.os.integrityLookups, 1);
  EXPECT_EQ(f.os.classNameLookups, 1);

  // Another window of the same process: its name again, not its level.
  f.os.foregroundWindow = 0x10011;
  typeWords();
  EXPECT_EQ(f.os.processNameLookups, 2);
  EXPECT_EQ(f.os.integrityLookups, 1);

  // The same handle, now owned by another process (reused): looked up again.
  f.os.foregroundProcessId = 5000;
  f.os.processNames[5000] = u"winword.exe";
  // A known, ordinary level keeps the guard out of the way; with no level the process would be
  // guarded as unknown.
  f.os.integrityLevels[5000] = 0x2000;
  // Lists only the new owner's name, so the refusal below proves that the name was read again for
  // the reused handle.
  Settings().SetText(u"ProcessNames", u"winword.exe");
  f.Type("the");
  EXPECT_EQ(f.os.processNameLookups, 3);
  EXPECT_EQ(f.os.integrityLookups, 2);
  EXPECT_FALSE(IsSuggestionAllowed()) << "the process filter saw the old name";
}

// Windows gives a freed process id to a new process: an elevated
// PowerShell's id, reused by an ordinary program, leaves that program alone
// no longer. A process whose start cannot be read is asked every time its
// window comes forward.
TEST(TypingGuardTest, TheElevationCacheTellsAProcessIdUsedAgainByItsStart) {
  HandlerFixture f;
  ForegroundElevated(f.os);
  f.os.creationTimes[777] = 1000;
  f.Type("th");
  EXPECT_EQ(f.Word(), u"");
  // The elevated process ends; an ordinary one gets its id and a window.
  f.os.foregroundWindow = 0x20020;
  f.os.creationTimes[777] = 2000;
  f.os.integrityLevels[777] = 0x2000;
  f.Type("th");
  EXPECT_EQ(f.Word(), u"th");
  EXPECT_EQ(f.os.integrityLookups, 2);
  // Another window of that same process: its level is known.
  f.os.foregroundWindow = 0x20030;
  f.Type("e");
  EXPECT_EQ(f.Word(), u"e");
  EXPECT_EQ(f.os.integrityLookups, 2);
  // Without a creation time nothing is kept for the process.
  f.os.creationTimeFails[777] = true;
  f.os.foregroundWindow = 0x20040;
  f.Type("e");
  f.os.foregroundWindow = 0x20050;
  f.Type("e");
  EXPECT_EQ(f.os.integrityLookups, 4);
}

// Text the program types comes back through the keyboard hook marked as injected. The mark has to
// be checked before any foreground lookup, which the two zero counts show.
TEST(TypingGuardTest, InjectedKeysAreNeverLookedAt) {
  HandlerFixture f;
  for (char c : std::string("the")) f.Send(KeyOf(c), kLlkhfInjected);
  EXPECT_EQ(f.os.integrityLookups, 0);
  EXPECT_EQ(f.os.classNameLookups, 0);
}

}  // namespace
}  // namespace ql
