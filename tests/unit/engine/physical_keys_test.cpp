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

struct HeldCase {
  const char* name;
  std::vector<Key> held;  // pressed before the word, still down at the accept
  const char16_t* again;  // what follows the typing
};

// Accepting and expanding press again exactly the modifiers the user holds,
// each on its own side, after the typing; the others are not pressed.
TEST(PhysicalKeysTest, HeldModifiersArePressedAgainAfterTheTyping) {
  const HeldCase cases[] = {
      {"nothing", {}, u""},
      {"left ctrl", {kCtrl}, u" v162"},
      {"right ctrl", {kRightCtrl}, u" v163"},
      {"left shift", {kShift}, u" v160"},
      {"right shift", {kRightShift}, u" v161"},
      {"left alt", {kAlt}, u" v164"},
      {"right alt and left ctrl", {kRightAlt, kCtrl}, u" v162 v165"},
  };
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerFixture f;
    for (Key k : c.held) f.Press(k);  // before the first letter: nothing to end
    f.TypeAndRead("bec");
    f.TakeTyped();
    ASSERT_EQ(f.Press(kEnter), kSwallow);
    const std::u16string typed = f.TakeTyped();
    const std::u16string accepted = u"^v18 ^v17 A ^A U ^U S ^S E ^E";
    EXPECT_EQ(typed, accepted + c.again);
    for (Key k : c.held) EXPECT_TRUE(f.os.IsKeyDown(static_cast<uint8_t>(k.vk))) << "Windows sees it held";
  }
}

TEST(PhysicalKeysTest, TheRightCtrlAndAltArePressedAgainAsExtendedKeys) {
  HandlerFixture f;
  f.Press(kRightCtrl);
  f.Press(kRightAlt);
  f.Press(kShift);
  f.TypeAndRead("bec");
  f.os.keyEvents.clear();
  f.Press(kEnter);
  ASSERT_GE(f.os.keyEvents.size(), 3u);
  const auto& events = f.os.keyEvents;
  const KeyEventRecord* last = &events[events.size() - 3];
  EXPECT_EQ(last[0].vk, 160);
  EXPECT_EQ(last[0].flags, 0u);
  EXPECT_EQ(last[1].vk, 163);
  EXPECT_EQ(last[1].flags, 0x1u);  // KEYEVENTF_EXTENDEDKEY
  EXPECT_EQ(last[2].vk, 165);
  EXPECT_EQ(last[2].flags, 0x1u);
}

TEST(PhysicalKeysTest, AnExpansionPressesCtrlAgainWhileTheUserHoldsIt) {
  HandlerFixture f;
  f.patterns.SetText(u"brb", u"b");
  f.Type("brb");
  f.Press(kCtrl);
  f.TakeTyped();
  EXPECT_EQ(f.Press(kSpace), kSwallow);
  EXPECT_EQ(f.TakeTyped(), u"^v17 ^v18 ^v16 v8 ^v8 v8 ^v8 v8 ^v8 B ^B v162");
  EXPECT_TRUE(f.os.IsKeyDown(17)) << "the next Ctrl+S is a shortcut again";
}

}  // namespace
}  // namespace ql::test
