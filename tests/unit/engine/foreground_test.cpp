// A change of foreground window ends the word typed for the old target.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foreground.h"
#include "unit/engine/handler_fixture.h"

namespace ql::test {
namespace {

constexpr KeyOutcome kPass = KeyOutcome::kPassOn;

std::vector<WindowId> Heard;
void HearFirst(WindowId w) { Heard.push_back(w * 10 + 1); }
void HearSecond(WindowId w) { Heard.push_back(w * 10 + 2); }

class ForegroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearForegroundListeners();
    Heard.clear();
  }
  void TearDown() override { ClearForegroundListeners(); }
  HandlerFixture f;
};

// Type "the", move to another window without a click, press Space: the
// Space is an ordinary blank there, not the completion of the old word.
TEST_F(ForegroundTest, TheWordEndsAndThePopupHidesWhenAnotherWindowComesForward) {
  f.TypeAndRead("the");
  ASSERT_EQ(f.popup.IsVisible(), 1);
  f.TakeTyped();

  OnForegroundChanged(0x2040);
  EXPECT_EQ(f.Word(), u"");
  EXPECT_EQ(f.popup.IsVisible(), 0);
  EXPECT_EQ(LastForegroundWindow(), 0x2040u);

  EXPECT_EQ(f.Tap(kSpace), kPass);
  EXPECT_EQ(f.TakeTyped(), u"") << "nothing typed into the new window";
}

// Wine sends no foreground event, and on Windows a key typed right after the
// change can come before the posted event: the key itself finds the change.
TEST_F(ForegroundTest, AKeyFindsAChangeTheWatchHasNotReported) {
  f.TypeAndRead("the");
  ASSERT_EQ(f.popup.IsVisible(), 1);
  f.TakeTyped();
  f.os.foregroundWindow = 0x3000;
  EXPECT_EQ(f.Tap(kSpace), kPass);
  EXPECT_EQ(f.TakeTyped(), u"");
  EXPECT_EQ(f.popup.IsVisible(), 0);
  EXPECT_EQ(LastForegroundWindow(), 0x3000u);

  // The letter that finds the change starts the new window's word.
  f.Type("th");
  f.os.foregroundWindow = 0x3001;
  f.Type("e");
  EXPECT_EQ(f.Word(), u"e");
}

TEST_F(ForegroundTest, EachChangeIsReportedOnceWhicheverSourceSeesItFirst) {
  ASSERT_TRUE(AddForegroundListener(HearFirst));
  f.os.foregroundWindow = 4;
  NoteForegroundWindow(4);  // the watch's event
  f.Type("he");             // the keys find nothing new
  NoteForegroundWindow(4);
  EXPECT_EQ(Heard, (std::vector<WindowId>{41}));
  EXPECT_EQ(f.Word(), u"he");
}

TEST_F(ForegroundTest, APendingShowIsCancelled) {
  f.Type("the");
  f.os.Advance(100);
  OnForegroundChanged(0x2040);
  f.os.Advance(2000);
  EXPECT_EQ(f.popup.IsVisible(), 0);
  EXPECT_EQ(f.os.ActiveTimerCount(), 0);

  // Typing in the new window starts a word of its own.
  f.TypeAndRead("he");
  EXPECT_EQ(f.Word(), u"he");
}

TEST_F(ForegroundTest, ListenersRunAfterTheResetInTheOrderAddedAndOnlyOnce) {
  EXPECT_TRUE(AddForegroundListener(HearFirst));
  EXPECT_TRUE(AddForegroundListener(HearSecond));
  EXPECT_FALSE(AddForegroundListener(HearFirst)) << "a listener is not added twice";
  EXPECT_FALSE(AddForegroundListener(nullptr));

  OnForegroundChanged(7);
  OnForegroundChanged(0);
  EXPECT_EQ(Heard, (std::vector<WindowId>{71, 72, 1, 2}));

  ClearForegroundListeners();
  OnForegroundChanged(3);
  EXPECT_EQ(Heard.size(), 4u);
}

}  // namespace
}  // namespace ql::test
