/*
 * Drives a SmartPopup through showing, hiding, fading and selecting, and compares its state with
 * what the recording window was asked to do. Show and Hide only set the direction of the fade;
 * each FadeStep call stands for one timer tick that moves the level by 1.5 between 0 and 6 and
 * sends the matching opacity. The window itself is hidden only when the level gets back to 0.
 */
#include <vector>

#include "popup_fixture.h"

namespace ql::test {
namespace {

using Alphas = std::vector<uint8_t>;

TEST_F(PopupTest, StartsHiddenWithItsWindowAndTicksDoNothingUntilShown) {
  EXPECT_EQ(window.creations, 1);
  EXPECT_EQ(window.created, &popup);
  EXPECT_EQ(window.fonts, std::vector<int32_t>{60});
  EXPECT_EQ(popup.IsVisible(), 0);
  EXPECT_EQ(popup.SelectedIndex(), -1);
  EXPECT_EQ(popup.ItemCount(), 0);
  EXPECT_EQ(popup.FadeState, SmartPopup::Hidden);
  Steps(10);
  EXPECT_TRUE(window.alphas.empty());
  EXPECT_EQ(window.events, "");
  EXPECT_EQ(popup.FadeLevel, 0.0f);
}

TEST_F(PopupTest, FadesInToSixtyPercentAndOutToHidden) {
  SetItems({u"hello", u"help", u"helmet"});
  popup.Show();
  EXPECT_EQ(popup.FadeState, SmartPopup::FadingIn);
  // Four ticks reach the full level of 6; the other two find the popup Shown and send no opacity.
  Steps(6);
  EXPECT_EQ(window.alphas, (Alphas{38, 76, 114, 153}));
  EXPECT_EQ(popup.FadeState, SmartPopup::Shown);
  EXPECT_EQ(popup.FadeLevel, 6.0f);

  window.alphas.clear();
  popup.Hide();
  Steps(3);
  EXPECT_TRUE(window.shown) << "the window stays up while it fades out";
  // The first of these is the fourth tick of the fade out: it sends opacity 0 and hides the
  // window, and the two after it do nothing.
  Steps(3);
  EXPECT_EQ(window.alphas, (Alphas{114, 76, 38, 0}));
  EXPECT_FALSE(window.shown);
  EXPECT_EQ(window.hideCalls, 1);
  EXPECT_EQ(popup.FadeState, SmartPopup::Hidden);
  EXPECT_EQ(popup.FadeLevel, 0.0f);
}

TEST_F(PopupTest, ShowDuringFadeOutTurnsAroundFromTheLevelReached) {
  SetItems({u"hello"});
  FullyShown();
  popup.Hide();
  Steps(2);
  EXPECT_EQ(popup.FadeLevel, 3.0f);
  popup.Show();
  Steps(3);
  // Hiding goes down to 4.5 and 3.0, and showing climbs from there through 4.5 to 6.0 without
  // starting again at 0. The third tick after Show has nothing left to do.
  EXPECT_EQ(window.alphas, (Alphas{114, 76, 114, 153}));
  EXPECT_EQ(popup.FadeState, SmartPopup::Shown);
  EXPECT_EQ(window.hideCalls, 0);
}

TEST_F(PopupTest, HideDuringFadeInTurnsAround) {
  SetItems({u"hello"});
  popup.Show();
  Steps(2);
  popup.Hide();
  Steps(3);
  EXPECT_EQ(window.alphas, (Alphas{38, 76, 38, 0}));
  EXPECT_EQ(popup.FadeState, SmartPopup::Hidden);
}

TEST_F(PopupTest, ShowWhileShownAndHideWhileHiddenSettleInOneTick) {
  // Show starts a fade in even at the full level, so one tick is needed to clamp at 6 and settle,
  // sending 153 once more.
  SetItems({u"hello"});
  FullyShown();
  popup.Show();
  popup.FadeStep();
  EXPECT_EQ(window.alphas, Alphas{153});
  EXPECT_EQ(popup.FadeState, SmartPopup::Shown);

  SmartPopup fresh{window};
  window.alphas.clear();
  fresh.Hide();
  fresh.FadeStep();
  EXPECT_EQ(window.alphas, Alphas{0});
  EXPECT_EQ(fresh.FadeState, SmartPopup::Hidden);
  EXPECT_EQ(fresh.FadeLevel, 0.0f);
}

TEST_F(PopupTest, AlphaIsTheClampedLevelAsAShareOf255) {
  const struct {
    float level;
    int alpha;
  } cases[] = {{-1.5f, 0}, {0.0f, 0}, {1.5f, 38}, {3.0f, 76}, {4.5f, 114}, {6.0f, 153}, {10.0f, 255}, {12.0f, 255}};
  for (const auto& c : cases) EXPECT_EQ(SmartPopup::AlphaForLevel(c.level), c.alpha) << c.level;
}

TEST_F(PopupTest, ShownTickIsKeptWhileVisibleAndRenewedAfterHide) {
  SetItems({u"hello"});
  os.now = 5000;
  popup.Show();
  EXPECT_EQ(popup.ShownTick, 5000u);
  os.now = 5400;
  popup.Show();
  // A second Show while visible does not move the tick; only a Show after Hide takes the new time.
  EXPECT_EQ(popup.ShownTick, 5000u);
  popup.Hide();
  EXPECT_EQ(popup.IsVisible(), 0) << "callers see it gone at once";
  EXPECT_TRUE(window.shown);
  os.now = 6000;
  popup.FadeStep();
  popup.Show();
  EXPECT_EQ(popup.ShownTick, 6000u);
  EXPECT_EQ(popup.IsVisible(), 1);
}

TEST_F(PopupTest, ShowPlacesAndPaintsBeforeTheWindowAppears) {
  SetItems({u"hello", u"help"});
  popup.Show();
  // Painting before the show keeps old contents from appearing for a moment.
  EXPECT_EQ(window.events, "move redraw show ");
  EXPECT_EQ(window.draws.size(), 4u);
  EXPECT_EQ(window.openMeasures, 0);

  window.events.clear();
  os.now += 100;
  const uint32_t tick = popup.ShownTick;
  popup.SelectNext();
  popup.Refresh();
  // Refresh moves and paints again but neither shows the window nor touches the fade or the shown
  // tick.
  EXPECT_EQ(window.events, "move redraw ");
  EXPECT_EQ(popup.ShownTick, tick);
  EXPECT_EQ(popup.FadeState, SmartPopup::FadingIn);
}

TEST_F(PopupTest, SelectionWrapsOnlyWithTwoOrMoreItems) {
  SetItems({});
  EXPECT_EQ(popup.SelectedIndex(), -1);
  popup.SelectNext();
  EXPECT_EQ(popup.SelectedIndex(), -1);

  SetItems({u"hello"});
  EXPECT_EQ(popup.SelectedIndex(), 0);
  popup.SelectNext();
  popup.SelectPrevious();
  EXPECT_EQ(popup.SelectedIndex(), 0);

  SetItems({u"hello", u"help", u"helmet"});
  EXPECT_EQ(popup.SelectedIndex(), 0);
  // From the first of three items, going back wraps to the last, index 2, and going on from there
  // returns to 0.
  popup.SelectPrevious();
  EXPECT_EQ(popup.SelectedIndex(), 2);
  popup.SelectNext();
  EXPECT_EQ(popup.SelectedIndex(), 0);
  popup.SelectNext();
  popup.SelectNext();
  EXPECT_EQ(popup.SelectedIndex(), 2);
  SetItems({u"hello", u"help"});
  EXPECT_EQ(popup.SelectedIndex(), 0) << "new items select the first again";
}

TEST_F(PopupTest, PrefixLengthIsNeverNegative) {
  for (int n : {-3, 0}) {
    popup.SetPrefixLength(n);
    EXPECT_EQ(popup.PrefixLength(), 0) << n;
  }
  popup.SetPrefixLength(4);
  EXPECT_EQ(popup.PrefixLength(), 4);
}

// Sizes 1 to 4 give size x 20 pixels; a value out of range falls back to 60 and is not clamped to
// the nearest size, so 5 gives 60 and not 80.
TEST_F(PopupTest, FontSizeOneToFourScalesByTwentyAndAnythingElseIsSixty) {
  const struct {
    int size;
    int pixels;
  } cases[] = {{0, 60}, {1, 20}, {2, 40}, {3, 60}, {4, 80}, {5, 60}, {-1, 60}};
  for (const auto& c : cases) {
    popup.SetFontSize(c.size);
    EXPECT_EQ(popup.FontHeight(), c.pixels) << c.size;
    EXPECT_EQ(window.fonts.back(), c.pixels) << c.size;
  }
  popup.ReleaseFont();
  EXPECT_FALSE(window.hasFont);
}

}  // namespace
}  // namespace ql::test
