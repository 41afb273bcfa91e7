// The handler against the keyboard's own state: Ctrl and Space flags that a
// missed release left behind, and the modifiers the user holds while the
// program types.
#include <gtest/gtest.h>

#include <string>

#include "unit/engine/handler_fixture.h"

namespace ql::test {
namespace {

constexpr KeyOutcome kPass = KeyOutcome::kPassOn;
constexpr KeyOutcome kSwallow = KeyOutcome::kSwallow;

inline constexpr Key kRightShift{161, 0x36};
inline constexpr Key kRightAlt{165, 0x38};

// The release happened where the hook could not see it (the secure
// desktop, an elevated window): the keyboard knows, the handler does not.
void MissRelease(HandlerFixture& f, Key key) { f.os.SetKeyDown(static_cast<uint8_t>(key.vk), false); }

TEST(PhysicalKeysTest, ACtrlReleaseTheHookMissedNeitherExpandsNorSwallows) {
  for (int32_t condition : {1003, 1002}) {
    SCOPED_TRACE(condition);
    HandlerFixture f;
    Settings().SetInt(u"ShowCondition", condition);
    f.patterns.SetText(u"brb", u"be right back");
    f.Press(kCtrl);
    MissRelease(f, kCtrl);
    ASSERT_EQ(CtrlDown, 1);

    f.Type("brb");
    f.TakeTyped();
    EXPECT_EQ(f.Press(kSpace), kPass) << "a plain Space";
    EXPECT_EQ(f.TakeTyped(), u"");
    EXPECT_EQ(CtrlDown, 0) << "the keyboard corrected the flag";
    f.Release(kSpace);

    // With Ctrl really held, the same keys expand (or, without a pattern in
    // the Ctrl+Space mode, are swallowed).
    f.Type("brb");
    f.Press(kCtrl);
    EXPECT_EQ(f.Press(kSpace), kSwallow);
    f.Release(kSpace);
    f.Release(kCtrl);
  }
}

TEST(PhysicalKeysTest, ASpaceReleaseTheHookMissedDoesNotExpandOnCtrl) {
  HandlerFixture f;
  f.patterns.SetText(u"brb", u"be right back");
  f.Press(kSpace);
  MissRelease(f, kSpace);
  f.Type("brb");
  f.TakeTyped();
  EXPECT_EQ(f.Press(kCtrl), kPass);
  EXPECT_EQ(f.TakeTyped(), u"");
  EXPECT_EQ(SpaceDown, 0);
  EXPECT_EQ(f.Word(), u"brb") << "Ctrl keeps the word for a real Ctrl+Space";
  EXPECT_EQ(f.Press(kSpace), kSwallow);
  EXPECT_EQ(f.Word(), u"");
}

// A key held with both flags set: both are confirmed on any other key.
TEST(PhysicalKeysTest, BothFlagsAreConfirmedOnAnyOtherKey) {
  HandlerFixture f;
  f.patterns.SetText(u"x", u"expanded");
  f.Press(kCtrl);
  f.Press(kSpace);
  MissRelease(f, kCtrl);
  MissRelease(f, kSpace);
  f.TakeTyped();
  f.Tap(KeyOf('x'));
  EXPECT_EQ(CtrlDown, 0);
  EXPECT_EQ(SpaceDown, 0);
  EXPECT_EQ(f.Word(), u"x");
  EXPECT_EQ(f.TakeTyped(), u"");
}

inline constexpr Key kLeftWin{91, 0x5B};

// With Ctrl, Alt or a Windows key held, Enter, Space, Tab and Backspace are
// the application's shortcuts: with a suggestion showing they pass on, type
// nothing and end the word.
TEST(PhysicalKeysTest, ShortcutsWithCtrlAltOrWindowsPassOnUntouched) {
  struct Case {
    const char* name;
    std::vector<Key> held;
    Key key;
  } cases[] = {
      {"ctrl+enter", {kCtrl}, kEnter},
      {"right ctrl+enter", {kRightCtrl}, kEnter},
      {"alt+tab", {kAlt}, kTab},
      {"win+space", {kLeftWin}, kSpace},
      {"altgr+space", {kCtrl, kRightAlt}, kSpace},
      {"ctrl+shift+enter", {kCtrl, kShift}, kEnter},
      {"ctrl+backspace", {kCtrl}, kBackspace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerFixture f;
    Settings().SetInt(u"TabSelect", 1);
    f.TypeAndRead("bec");
    ASSERT_EQ(f.popup.IsVisible(), 1);
    for (Key k : c.held) f.Press(k);
    f.TakeTyped();
    EXPECT_EQ(f.Press(c.key), kPass);
    EXPECT_EQ(f.TakeTyped(), u"");
    EXPECT_EQ(f.Word(), u"");
    EXPECT_EQ(f.popup.IsVisible(), 0);
  }
  // The same keys with Shift alone still accept.
  HandlerFixture f;
  f.Press(kShift);
  f.TypeAndRead("bec");
  EXPECT_EQ(f.Press(kEnter), kSwallow);
}

TEST(PhysicalKeysTest, CtrlBackspaceAfterAnAcceptIsNoUndo) {
  HandlerFixture f;
  f.TypeAndRead("bec");
  ASSERT_EQ(f.Tap(kSpace), kSwallow);
  f.Press(kCtrl);
  f.TakeTyped();
  EXPECT_EQ(f.Press(kBackspace), kPass);
  EXPECT_EQ(f.TakeTyped(), u"");
  f.Release(kBackspace);
  f.Release(kCtrl);
  EXPECT_EQ(f.Press(kBackspace), kPass) << "the accept is forgotten";
}

struct HeldCase {
  const char* name;
  std::vector<Key> held;  // held at the key that types
  const char16_t* keys;   // everything the program sends
};

// Accepting (with Shift), expanding (with Ctrl) and undoing release exactly
// the modifiers held, each by its own key (the right Ctrl and Alt and the
// Windows keys as extended keys), and press exactly those again after the
// typing.
TEST(PhysicalKeysTest, HeldModifiersAreReleasedAndPressedAgainByTheirOwnKeys) {
  const HeldCase accepts[] = {
      {"nothing", {}, u"A ^A U ^U S ^S E ^E"},
      {"left shift", {kShift}, u"^v160 A ^A U ^U S ^S E ^E v160"},
      {"right shift", {kRightShift}, u"^v161 A ^A U ^U S ^S E ^E v161"},
      {"both shifts", {kShift, kRightShift}, u"^v160 ^v161 A ^A U ^U S ^S E ^E v160 v161"},
  };
  for (const HeldCase& c : accepts) {
    SCOPED_TRACE(c.name);
    HandlerFixture f;
    for (Key k : c.held) f.Press(k);  // before the first letter: nothing to end
    f.TypeAndRead("bec");
    f.TakeTyped();
    ASSERT_EQ(f.Press(kEnter), kSwallow);
    EXPECT_EQ(f.TakeTyped(), c.keys);
    for (Key k : c.held) EXPECT_TRUE(f.os.IsKeyDown(static_cast<uint8_t>(k.vk))) << "Windows sees it held";
  }
  const HeldCase expansions[] = {
      {"left ctrl", {}, u"^v162 v8 ^v8 B ^B v162"},
      {"and right ctrl", {kRightCtrl}, u"^v162 ^v163e v8 ^v8 B ^B v162 v163e"},
      {"and right alt", {kRightAlt}, u"^v162 ^v165e v8 ^v8 B ^B v162 v165e"},
      {"and right shift", {kRightShift}, u"^v161 ^v162 v8 ^v8 B ^B v161 v162"},
      {"and the windows key", {kLeftWin}, u"^v162 ^v91e v8 ^v8 B ^B v162 v91e"},
  };
  for (const HeldCase& c : expansions) {
    SCOPED_TRACE(c.name);
    HandlerFixture f;
    f.patterns.SetText(u"x", u"b");
    f.Type("x");
    f.Press(kCtrl);
    for (Key k : c.held) f.os.SetKeyDown(static_cast<uint8_t>(k.vk), true);  // held before, unseen
    f.TakeTyped();
    ASSERT_EQ(f.Press(kSpace), kSwallow);
    EXPECT_EQ(f.TakeTyped(), c.keys);
    EXPECT_TRUE(f.os.IsKeyDown(162));
  }
  // Shift+Backspace takes an accept made with the right Shift held back,
  // with that Shift released meanwhile and pressed again afterwards.
  HandlerFixture f;
  f.Press(kRightShift);
  f.TypeAndRead("bec");
  ASSERT_EQ(f.Press(kEnter), kSwallow);
  f.Release(kEnter);
  f.TakeTyped();
  EXPECT_EQ(f.Press(kBackspace), kSwallow);
  EXPECT_EQ(f.TakeTyped(), u"^v161 v8 ^v8 v8 ^v8 v8 ^v8 v8 ^v8 v161");
  EXPECT_TRUE(f.os.IsKeyDown(161));
}

// The user lets go of a modifier while the program is still typing: the
// key-up reaches the hook after the typed keys' hook call, ahead of the
// typing-end marker. That key is not pressed again; one still held is.
TEST(PhysicalKeysTest, AModifierLetGoDuringTheTypingStaysUp) {
  struct Case {
    const char* name;
    std::vector<Key> held;  // held at the key that types (Ctrl for an expansion)
    std::vector<Key> letGo;
    bool expand;
    const char16_t* again;  // pressed when the marker comes back
  } cases[] = {
      {"ctrl during an expansion", {}, {kCtrl}, true, u""},
      {"right shift during an accept", {kRightShift}, {kRightShift}, false, u""},
      {"one of two shifts", {kShift, kRightShift}, {kShift}, false, u"v161"},
      {"ctrl let go, right alt kept", {kRightAlt}, {kCtrl}, true, u"v165e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerFixture f;
    f.patterns.SetText(u"x", u"be");
    Key trigger = kEnter;
    for (Key k : c.held) f.Press(k);
    if (c.expand) {
      f.Type("x");
      f.Press(kCtrl);
      trigger = kSpace;
    } else {
      f.TypeAndRead("bec");
    }
    f.holdTypingEndMarkers = true;
    ASSERT_EQ(f.Press(trigger), kSwallow);
    ASSERT_EQ(f.os.typingEndMarkersPending, 1);
    f.TakeTyped();
    for (Key k : c.letGo) f.Release(k);
    EXPECT_EQ(f.TakeTyped(), u"") << "nothing is pressed before the marker";
    f.DeliverTypingEndMarkers();
    EXPECT_EQ(f.TakeTyped(), c.again);
    for (Key k : c.letGo) EXPECT_FALSE(f.os.IsKeyDown(static_cast<uint8_t>(k.vk)));
  }
}

// Without the marker (the system refused it) the keys are pressed again at
// once, as before.
TEST(PhysicalKeysTest, ARefusedTypingEndMarkerPressesTheHeldKeysAgainAtOnce) {
  HandlerFixture f;
  f.os.typingEndMarkerAccepted = false;
  f.patterns.SetText(u"x", u"b");
  f.Type("x");
  f.Press(kCtrl);
  f.TakeTyped();
  ASSERT_EQ(f.Press(kSpace), kSwallow);
  EXPECT_EQ(f.TakeTyped(), u"^v162 v8 ^v8 B ^B v162");
}

}  // namespace
}  // namespace ql::test
