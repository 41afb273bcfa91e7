/*
 * Checks where the popup goes and how large it is, first through the pure size and position
 * functions and then through a whole SmartPopup on a fake desktop with two monitors. In the second
 * part a caret position or a locator's answer goes in, Show or Refresh computes the placement, and
 * the recorded move is compared. A usable locator answer comes first, then the thread's caret, and
 * the centre of the foreground monitor is the last resort. Sizes and distances scale with the
 * monitor's DPI.
 */
#include "popup/placement.h"
#include "popup_fixture.h"

namespace ql::test {
namespace {

// Each row adds 1 pixel to its height, and the margins and the border add 2 x 7 + 2 = 16 both
// ways. Three rows of 23 give 3 x 24 + 16 = 88, and a width of 80 gives 96.
TEST(PopupPlacement, SizeHoldsTheRowsTheMarginsAndTheBorder) {
  const PopupSize three = SizeForItems(80, 23, 3, 7);
  EXPECT_EQ(three.width, 96);
  EXPECT_EQ(three.height, 3 * 23 + 19);
  const PopupSize one = SizeForItems(50, 20, 1, 7);
  EXPECT_EQ(one.height, 21 + 16);
}

// An edge that is exactly reached still counts as fitting. Past the right edge the popup slides
// left until it is flush, at 1280 - 96 = 1184. Past the bottom it flips above the caret with 20
// pixels of clearance: 950 + 88 is more than 984, so the top becomes 950 - 88 - 20 = 842.
TEST(PopupPlacement, AtTheCaretBelowAboveAndAgainstTheRightEdge) {
  const Rect area{0, 0, 1280, 984};
  const PopupSize size{96, 88};
  const struct {
    const char* what;
    int32_t x, y;
    int32_t wantX, wantY;
  } cases[] = {
      {"below the caret", 100, 200, 100, 200},
      {"bottom edge exactly reached", 100, 984 - 88, 100, 984 - 88},
      {"would cross the bottom", 100, 950, 100, 950 - 88 - 20},
      {"right edge exactly reached", 1280 - 96, 200, 1280 - 96, 200},
      {"would cross the right edge", 1250, 200, 1280 - 96, 200},
      {"bottom-right corner", 1250, 950, 1280 - 96, 950 - 88 - 20},
  };
  for (const auto& c : cases) {
    const PopupPosition p = PositionAtCaret(c.x, c.y, size, area);
    EXPECT_EQ(p.x, c.wantX) << c.what;
    EXPECT_EQ(p.y, c.wantY) << c.what;
  }
}

// The halving is integer division, followed by one pixel up and left. For a width of 1279, (1279 -
// 96) / 2 is 591 and the result 590. For a popup wider than its area, (100 - 121) / 2 is -10 and
// the result -11, where rounding down would give -12.
TEST(PopupPlacement, CentredInTheWorkAreaOneUpAndLeft) {
  const struct {
    Rect area;
    PopupSize size;
    int32_t wantX, wantY;
  } cases[] = {
      {{0, 0, 1280, 984}, {96, 88}, (1280 - 96) / 2 - 1, (984 - 88) / 2 - 1},
      {{0, 0, 1279, 983}, {96, 88}, 590, 446},  // halves truncate
      {{-1920, 0, 0, 1040}, {96, 88}, -1920 + 912 - 1, 476 - 1},
      {{0, 0, 100, 100}, {121, 88}, -11, 5},  // wider than the area: truncation toward zero
  };
  for (const auto& c : cases) {
    const PopupPosition p = PositionCentred(c.size, c.area);
    EXPECT_EQ(p.x, c.wantX) << c.area.left << "," << c.area.right;
    EXPECT_EQ(p.y, c.wantY) << c.area.left << "," << c.area.right;
  }
}

// Two monitors: one at negative coordinates left of the primary.
class PlacePopupTest : public PopupTest {
 protected:
  void SetUp() override {
    os.monitors = {Rect{-1920, 0, 0, 1040}, Rect{0, 0, 1280, 984}};
    os.foregroundMonitor = Rect{0, 0, 1280, 984};
    SetItems({u"hello", u"help", u"helmet"});  // widest " helmet " = 80 px
  }
  // Sets the thread's caret as found at this point; the popup sees it at the next Show or Refresh.
  void Caret(int32_t x, int32_t y) { os.caret = CaretInfo{CaretInfo::State::kFound, 0, x, y}; }
  // The 80 pixels of the widest row plus 16 for margins and border.
  static constexpr int32_t kWidth = 96;
  static constexpr int32_t kHeight = 3 * 23 + 19;
};

TEST_F(PlacePopupTest, UsesTheWorkAreaOfTheMonitorNearestTheCaret) {
  Caret(300, 400);
  popup.Show();
  EXPECT_EQ(window.placed.left, 300);
  EXPECT_EQ(window.placed.top, 400);
  EXPECT_EQ(window.placed.right - window.placed.left, kWidth);
  EXPECT_EQ(window.placed.bottom - window.placed.top, kHeight);

  // Near the right and bottom edges of the left monitor: the primary's edges
  // would leave it hanging off the desktop.
  Caret(-50, 1030);
  popup.Refresh();
  // -50 + 96 would cross the left monitor's right edge at 0, so the popup ends flush with it.
  EXPECT_EQ(window.placed.left, 0 - kWidth);
  EXPECT_EQ(window.placed.top, 1030 - kHeight - 20);

  // Fits above the left monitor's bottom, though not above the primary's.
  Caret(-800, 940);
  popup.Refresh();
  EXPECT_EQ(window.placed.left, -800);
  EXPECT_EQ(window.placed.top, 940);
}

TEST_F(PlacePopupTest, CentresOnTheForegroundWindowsMonitorWithoutAUsableCaret) {
  // The caret in the cases lies on the primary monitor, so using it by mistake would give 300 and
  // not a place on the left monitor.
  os.foregroundMonitor = Rect{-1920, 0, 0, 1040};
  const int32_t wantX = -1920 + (1920 - kWidth) / 2 - 1;
  const int32_t wantY = (1040 - kHeight) / 2 - 1;
  const struct {
    const char* what;
    CaretInfo caret;
    int32_t follow;
  } cases[] = {
      {"query failed", {CaretInfo::State::kFailed, 5, 300, 400}, 1},
      {"no caret shown", {CaretInfo::State::kNoCaret, 0, 300, 400}, 1},
      {"caret x is -1", {CaretInfo::State::kFound, 0, -1, 400}, 1},
      {"following the caret is off", {CaretInfo::State::kFound, 0, 300, 400}, 0},
  };
  for (const auto& c : cases) {
    os.caret = c.caret;
    popup.SetFollowCaret(c.follow);
    // Cleared so that the placement from the case before cannot pass for this one.
    window.placed = Rect{};
    popup.Show();
    EXPECT_EQ(window.placed.left, wantX) << c.what;
    EXPECT_EQ(window.placed.top, wantY) << c.what;
  }
  popup.SetFollowCaret(1);
  os.caret = CaretInfo{CaretInfo::State::kFound, 0, 300, 400};
  popup.Show();
  EXPECT_EQ(window.placed.left, 300) << "following the caret again";
}

TEST_F(PlacePopupTest, TheLocatorsAnswerForTheForegroundWindowWinsOverTheThreadCaret) {
  // Stays set through the whole test as the fallback: a result of 300 below means the locator's
  // answer was passed over.
  Caret(300, 400);
  CaretAnswer answer;
  answer.sequence = 3;
  // The answer counts only while its window is the foreground window, as the 0x999 case below
  // shows.
  answer.window = os.foregroundWindow;
  answer.source = CaretSource::kAccessibility;
  answer.rect = Rect{640, 500, 641, 520};
  popup.SetCaretAnswer(answer);
  popup.Show();
  EXPECT_EQ(window.placed.left, 640);
  EXPECT_EQ(window.placed.top, 520) << "below the caret's bottom-left corner";

  answer.source = CaretSource::kFocusRectangle;
  answer.rect = Rect{100, 150, 700, 180};
  popup.SetCaretAnswer(answer);
  popup.Refresh();
  EXPECT_EQ(window.placed.left, 100) << "below the focused element's bottom-left corner";
  EXPECT_EQ(window.placed.top, 180);

  const struct {
    const char* what;
    uintptr_t window;
    CaretSource source;
    int32_t follow;
    int32_t wantX;
  } cases[] = {
      {"an answer about another window", 0x999, CaretSource::kGuiThread, 1, 300},
      {"an answer that knew nothing", os.foregroundWindow, CaretSource::kCentred, 1, 300},
      {"following the caret is off", os.foregroundWindow, CaretSource::kGuiThread, 0, (1280 - kWidth) / 2 - 1},
  };
  for (const auto& c : cases) {
    answer.window = c.window;
    answer.source = c.source;
    popup.SetCaretAnswer(answer);
    popup.SetFollowCaret(c.follow);
    popup.Refresh();
    EXPECT_EQ(window.placed.left, c.wantX) << c.what;
  }
}

TEST_F(PlacePopupTest, FontMarginsRowsAndBorderFollowTheMonitorsDpi) {
  // Without this the fake measures text the same at any font height, and the rows could not grow
  // with the DPI.
  window.measureWithFont = true;
  Caret(300, 400);
  popup.Show();
  const Rect at96 = window.placed;
  // A copy, because the next redraw clears the recorded draws.
  const std::vector<DrawCall> rows96 = window.draws;
  EXPECT_TRUE(window.frames.empty()) << "the window's own border is enough at 96 DPI";

  os.dpi = 144;
  popup.Refresh();
  EXPECT_EQ(window.fonts.back(), 90) << "60 pixels at 96 DPI";
  // Only the font that is created scales; FontHeight keeps the unscaled size, from which the next
  // DPI change starts again.
  EXPECT_EQ(popup.FontHeight(), 60) << "the size asked for stays";
  // " helmet " is 8 units of 15 px; margins 11, border 2.
  EXPECT_EQ(window.placed.right - window.placed.left, 120 + 2 * 11 + 2 * 2);
  // Rows 34 px high (23 x 1.5), 2 px apart.
  EXPECT_EQ(window.placed.bottom - window.placed.top, 3 * (34 + 2) + 2 * 11 + 2 * 2);
  EXPECT_EQ(window.placed.left, 300);
  EXPECT_EQ(window.placed.top, 400);
  ASSERT_EQ(window.frames.size(), 1u);
  EXPECT_EQ(window.frames[0].text, u"frame1") << "one more pixel of border inside the window's own";
  // The window's own border takes 1 pixel on each side, so the client area is 2 smaller both ways.
  // The frame is drawn in these client coordinates, not in screen coordinates.
  const Rect client{0, 0, window.placed.right - window.placed.left - 2, window.placed.bottom - window.placed.top - 2};
  EXPECT_EQ(window.frames[0].rect.right, client.right);
  EXPECT_EQ(window.frames[0].rect.bottom, client.bottom);
  ASSERT_EQ(window.draws.size(), rows96.size());
  const int32_t pitch96 = rows96.back().rect.top - rows96[0].rect.top;  // first row to third
  const int32_t pitch144 = window.draws.back().rect.top - window.draws[0].rect.top;
  EXPECT_EQ(pitch96, 2 * 24);
  EXPECT_EQ(pitch144, 2 * 36) << "rows 1.5 times as far apart";
  EXPECT_EQ(window.draws[0].rect.left, 1 + 11) << "inside the drawn border and the margin";

  // Near the bottom, the clearance above the caret grows with the scale.
  Caret(300, 980);
  popup.Refresh();
  // The clearance of 20 pixels becomes 30 at 144 DPI.
  EXPECT_EQ(window.placed.top, 980 - (window.placed.bottom - window.placed.top) - 30);

  // Going back must restore the first size exactly, which would fail if each change scaled the
  // values already scaled.
  os.dpi = 96;
  popup.Refresh();
  EXPECT_EQ(window.fonts.back(), 60);
  EXPECT_EQ(window.placed.right - window.placed.left, at96.right - at96.left);
  EXPECT_EQ(window.placed.bottom - window.placed.top, at96.bottom - at96.top);
}

}  // namespace
}  // namespace ql::test
