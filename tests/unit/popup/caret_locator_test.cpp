#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "popup/caret_locator.h"

namespace ql::test {
namespace {

// Sources answering from a table; each call is logged by its source's
// letter (g, a, u, f), so the order of asking can be read back.
class TableSources final : public CaretSources {
 public:
  std::optional<Rect> gui, accessible, automation, focus;
  std::vector<Rect> monitors{Rect{0, 0, 1920, 1080}, Rect{-1280, 0, 0, 1024}};
  bool password = false;
  bool answers = true;  // the focus window answers the probe
  uint32_t dpi = 96;
  uint64_t clock = 5000;
  uint64_t tickPerCall = 0;  // microseconds each source takes
  std::string calls;
  // Goes up on begin and down on end, so any value but zero after a lookup means the two calls
  // were not paired.
  int lookupsOpen = 0;
  uintptr_t lookupWindow = 0;

  void BeginLookup(uintptr_t window) override {
    ++lookupsOpen;
    lookupWindow = window;
  }
  void EndLookup() override { --lookupsOpen; }
  bool GuiThreadCaret(Rect* out) override { return Answer('g', gui, out); }
  bool AccessibleCaret(Rect* out) override { return Answer('a', accessible, out); }
  bool AutomationCaret(Rect* out) override { return Answer('u', automation, out); }
  bool FocusRectangle(Rect* out) override { return Answer('f', focus, out); }
  bool IsPasswordField() override {
    calls += 'p';
    return password;
  }
  bool FocusWindowAnswers() override { return answers; }
  bool PointOnSomeMonitor(int32_t x, int32_t y) override {
    for (const Rect& m : monitors) {
      if (x >= m.left && x < m.right && y >= m.top && y < m.bottom) return true;
    }
    return false;
  }
  uint32_t DpiNearPoint(int32_t, int32_t) override { return dpi; }
  uint64_t Microseconds() override { return clock; }

 private:
  // Logs the letter and spends the time before looking at the answer, so a failing source also
  // shows up in the order and in the timing. On failure the output is left untouched.
  bool Answer(char letter, const std::optional<Rect>& r, Rect* out) {
    calls += letter;
    clock += tickPerCall;
    if (!r) return false;
    *out = *r;
    return true;
  }
};

constexpr Rect kCaret{300, 200, 302, 218};
constexpr uintptr_t kWindow = 0x2001;

bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(CaretValidity, RefusesEmptyZeroAndOffMonitorRectangles) {
  TableSources s;
  // Two cases need more than a look at the top left corner: the one crossing the bottom starts at
  // y = 1070 on the monitor but ends at 1090, past 1080. For the extremes, right minus left does
  // not fit in 32 signed bits. A rectangle may span two monitors, as from x = -100 to 100.
  const struct {
    Rect r;
    bool valid;
    const char* why;
  } cases[] = {
      {kCaret, true, "an ordinary caret"},
      {Rect{300, 200, 300, 218}, false, "no width"},
      {Rect{300, 200, 302, 200}, false, "no height"},
      {Rect{302, 218, 300, 200}, false, "inverted"},
      {Rect{0, 0, 2, 18}, false, "at 0,0"},
      {Rect{0, 40, 2, 58}, true, "on the left edge but not at 0,0"},
      {Rect{-600, 300, -598, 318}, true, "on the monitor left of the primary"},
      {Rect{2000, 200, 2002, 218}, false, "right of every monitor"},
      {Rect{300, 1070, 302, 1090}, false, "crossing the bottom"},
      {Rect{10, 10, 1000000, 1000000}, false, "absurdly large"},
      {Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, false, "extremes"},
      {Rect{-100, 500, 100, 520}, true, "across two monitors side by side"},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidCaretRectangle(c.r, s), c.valid) << c.why;
}

TEST(CaretLocator, TakesTheFirstValidSourceInOrder) {
  // Two ways to be invalid: this one sits at 0,0, the next lies beyond both monitors. Either must
  // make the locator go on to the following source.
  const Rect bad{0, 0, 2, 18};
  const Rect off{5000, 5000, 5002, 5018};
  const struct {
    std::optional<Rect> gui, accessible, automation, focus;
    CaretSource source;
    // The letters expected in the log. They stop at the source that won, which proves that later
    // ones were not asked even when they had an answer.
    std::string calls;
  } cases[] = {
      {kCaret, Rect{1, 1, 2, 2}, kCaret, kCaret, CaretSource::kGuiThread, "g"},
      {std::nullopt, kCaret, kCaret, kCaret, CaretSource::kAccessibility, "ga"},
      {bad, off, kCaret, kCaret, CaretSource::kUiAutomation, "gau"},
      {std::nullopt, std::nullopt, Rect{300, 200, 300, 200}, Rect{100, 100, 500, 130}, CaretSource::kFocusRectangle,
       "gauf"},
      {std::nullopt, std::nullopt, std::nullopt, off, CaretSource::kCentred, "gauf"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, CaretSource::kCentred, "gauf"},
  };
  for (const auto& c : cases) {
    // New sources and a new locator for each case, since a remembered source would change the
    // order.
    TableSources s;
    s.gui = c.gui;
    s.accessible = c.accessible;
    s.automation = c.automation;
    s.focus = c.focus;
    CaretLocator locator(s);
    const CaretAnswer a = locator.Locate(kWindow, 7);
    EXPECT_EQ(a.source, c.source) << c.calls;
    EXPECT_EQ(s.calls, c.calls);
    // The sequence number and the window come back as they were passed in, so an answer can be
    // matched to its request.
    EXPECT_EQ(a.sequence, 7u);
    EXPECT_EQ(a.window, kWindow);
    EXPECT_EQ(s.lookupsOpen, 0) << "every lookup is closed";
    EXPECT_EQ(s.lookupWindow, kWindow);
    // This result also covers a focus rectangle that was offered but lies off every monitor.
    if (c.source == CaretSource::kCentred) {
      EXPECT_TRUE(SameRect(a.rect, Rect{})) << "nothing known: no rectangle";
    }
  }
}

TEST(CaretLocator, ReportsPasswordDpiAndTheTimeTheLookupTook) {
  TableSources s;
  s.accessible = kCaret;
  s.password = true;
  s.dpi = 144;
  s.tickPerCall = 2500;
  CaretLocator locator(s);
  const CaretAnswer a = locator.Locate(kWindow, 1, true);
  EXPECT_TRUE(SameRect(a.rect, kCaret));
  EXPECT_TRUE(a.password);
  EXPECT_TRUE(a.passwordAsked);
  EXPECT_EQ(a.dpi, 144u);
  EXPECT_EQ(a.micros, 5000u) << "two sources asked, 2.5 ms each";
  EXPECT_EQ(a.sourceMicros[0], 2500u);
  EXPECT_EQ(a.sourceMicros[1], 2500u);
  EXPECT_EQ(a.sourceMicros[2], 0u) << "never asked";
}

TEST(CaretLocator, StartsWithTheSourceThatAnsweredLastTimeForThatWindow) {
  TableSources s;
  s.automation = kCaret;
  CaretLocator locator(s);
  // The first lookup finds the caret only at the third source, which is then remembered for this
  // window.
  locator.Locate(kWindow, 1);
  EXPECT_EQ(locator.RememberedSource(kWindow), CaretSource::kUiAutomation);
  s.calls.clear();
  s.gui = kCaret;  // would win in the ordinary order
  EXPECT_EQ(locator.Locate(kWindow, 2).source, CaretSource::kUiAutomation);
  // A single letter: the remembered source is asked first, and its valid answer ends the lookup.
  EXPECT_EQ(s.calls, "u");

  s.calls.clear();
  EXPECT_EQ(locator.Locate(0x3003, 3).source, CaretSource::kGuiThread) << "another window starts afresh";
  EXPECT_EQ(s.calls, "g");

  // The remembered source fails: the others follow in their order.
  s.calls.clear();
  s.automation.reset();
  s.gui.reset();
  s.accessible = kCaret;
  EXPECT_EQ(locator.Locate(kWindow, 4).source, CaretSource::kAccessibility);
  // The remembered source is asked once, at the front, and is not repeated at its usual place. The
  // focus rectangle is not reached because accessibility answers.
  EXPECT_EQ(s.calls, "uga");
  // The new success replaces the old memory.
  EXPECT_EQ(locator.RememberedSource(kWindow), CaretSource::kAccessibility);
}

TEST(CaretLocator, NeverStartsWithTheFocusRectangleOrTheCentre) {
  TableSources s;
  s.focus = Rect{100, 100, 500, 130};
  CaretLocator locator(s);
  locator.Locate(kWindow, 1);
  // For a window with nothing remembered the result is kCentred, so the focus rectangle was used
  // as an answer but not stored.
  EXPECT_EQ(locator.RememberedSource(kWindow), CaretSource::kCentred);
  s.calls.clear();
  s.accessible = kCaret;  // a caret appears in the same window
  EXPECT_EQ(locator.Locate(kWindow, 2).source, CaretSource::kAccessibility);
  // The focus rectangle is still on offer here. Had it been remembered, it would have been asked
  // first and the real caret missed.
  EXPECT_EQ(s.calls, "ga");

  // A window whose remembered caret went away is forgotten.
  s.accessible.reset();
  // Only the focus rectangle is left to answer, and that clears the memory instead of keeping the
  // source that failed.
  locator.Locate(kWindow, 3);
  EXPECT_EQ(locator.RememberedSource(kWindow), CaretSource::kCentred);
}

TEST(CaretLocator, RemembersTheMostRecentlyUsedWindowsWhenFull) {
  TableSources s;
  s.accessible = kCaret;
  CaretLocator locator(s);
  // Fills every slot. Counting starts at 1 because 0 means no window.
  for (uintptr_t w = 1; w <= CaretLocator::kRememberedWindows; ++w) locator.Locate(w, 1);
  locator.Locate(1, 2);  // window 1 is used again; 2 is now the oldest
  // One window more than there is room for, so the least recently used one has to go.
  locator.Locate(1000, 3);
  EXPECT_EQ(locator.RememberedSource(1000), CaretSource::kAccessibility);
  EXPECT_EQ(locator.RememberedSource(1), CaretSource::kAccessibility);
  EXPECT_EQ(locator.RememberedSource(2), CaretSource::kCentred);
  // Window 3 is still known, so only one entry was evicted.
  EXPECT_EQ(locator.RememberedSource(3), CaretSource::kAccessibility);
  EXPECT_EQ(locator.RememberedSource(0), CaretSource::kCentred) << "no window, no memory";
}

// --- UI Automation's text pattern ---

struct FakeRange final : public AutomationTextRange {
  // Rectangles per state: collapsed, after moving the start back, after
  // expanding; -1 stands for a failed call.
  std::vector<Rect> collapsed, before, after;
  bool collapsedFails = false;
  // False plays a caret at the very start of the text, with no character before it.
  bool canMoveBack = true;
  int state = 0;  // 0 collapsed, 1 moved back, 2 expanded
  int released = 0;

  // Returns how many rectangles were written, at most cap, from the list that belongs to the
  // current state. Failure is reported only while the range is still collapsed.
  int32_t BoundingRectangles(Rect* out, int32_t cap) override {
    if (state == 0 && collapsedFails) return -1;
    const std::vector<Rect>& rs = state == 0 ? collapsed : state == 1 ? before : after;
    int32_t n = 0;
    for (const Rect& r : rs) {
      if (n < cap) out[n++] = r;
    }
    return n;
  }
  bool MoveStartBackOneCharacter() override {
    // A refused move leaves the state as it was, so the range still counts as collapsed.
    if (!canMoveBack) return false;
    state = 1;
    return true;
  }
  bool ExpandToCharacter() override {
    state = 2;
    return true;
  }
  // Only counts, because the ranges live on the test's stack; the tests compare the count with the
  // number of ranges handed out.
  void Release() override { ++released; }
};

// A null pointer means that the element offers no such range.
struct FakeTextFocus final : public AutomationTextFocus {
  FakeRange* caret = nullptr;
  FakeRange* selection = nullptr;
  AutomationTextRange* CaretRange() override { return caret; }
  AutomationTextRange* FirstSelectionRange() override { return selection; }
};

TEST(AutomationCaret, FromTheCaretRangeOrElseTheSelection) {
  const Rect line1{100, 200, 140, 220};
  const Rect line2{100, 222, 180, 242};
  const Rect charBefore{131, 200, 140, 220};
  const Rect charAfter{100, 222, 108, 242};
  // The caret is one unit wide. It starts at the right edge of the last rectangle, so line2 ending
  // at 180 gives 180 to 181. With only a character after it, it starts at that character's left
  // edge, so charAfter at 100 gives 100 to 101.
  const struct {
    const char* what;
    std::vector<Rect> collapsed, before, after;
    bool canMoveBack;
    bool failing;
    bool found;
    Rect caret;
  } cases[] = {
      {"a range with rectangles ends where its last one ends", {line1, line2}, {}, {}, true, false, true,
       Rect{180, 222, 181, 242}},
      {"a zero-width rectangle still places the caret", {Rect{150, 200, 150, 220}}, {}, {}, true, false, true,
       Rect{150, 200, 151, 220}},
      {"collapsed: the character before ends at the caret", {}, {charBefore}, {}, true, false, true,
       Rect{140, 200, 141, 220}},
      {"collapsed at the very start: the character after begins there", {}, {}, {charAfter}, false, false, true,
       Rect{100, 222, 101, 242}},
      {"collapsed and nothing around it", {}, {}, {}, true, false, false, Rect{}},
      {"a call that times out", {line1}, {}, {}, true, true, false, Rect{}},
  };
  for (const auto& c : cases) {
    // Each case runs through either range while the other stays null, so both paths must give the
    // same result.
    for (bool viaSelection : {false, true}) {
      FakeRange range;
      range.collapsed = c.collapsed;
      range.before = c.before;
      range.after = c.after;
      range.canMoveBack = c.canMoveBack;
      range.collapsedFails = c.failing;
      FakeTextFocus focus;
      (viaSelection ? focus.selection : focus.caret) = &range;
      Rect out{};
      EXPECT_EQ(CaretFromAutomation(focus, &out), c.found) << c.what;
      if (c.found) {
        EXPECT_TRUE(SameRect(out, c.caret)) << c.what << ": " << out.left << "," << out.top << " " << out.right
                                            << "," << out.bottom;
      }
      // The range is released exactly once on every path, including a failed call and a search
      // that finds nothing.
      EXPECT_EQ(range.released, 1) << c.what;
    }
  }
}

TEST(AutomationCaret, PrefersTheCaretRangeAndNeedsOneOfTheTwo) {
  FakeRange caret;
  caret.collapsed = {Rect{10, 10, 20, 30}};
  FakeRange selection;
  selection.collapsed = {Rect{400, 10, 420, 30}};
  FakeTextFocus focus;
  focus.caret = &caret;
  focus.selection = &selection;
  Rect out{};
  ASSERT_TRUE(CaretFromAutomation(focus, &out));
  // 20 is the right edge of the caret range; the selection would have given 420.
  EXPECT_EQ(out.left, 20);
  EXPECT_EQ(selection.released, 0) << "the selection was never asked for";

  FakeTextFocus none;
  EXPECT_FALSE(CaretFromAutomation(none, &out)) << "an element without a text pattern";
}

// Whether the focused element is a password field is asked only when the
// request asks it (once per change of focus), never on every lookup.
TEST(CaretLocator, AsksThePasswordAnswerOnlyWhenAsked) {
  TableSources s;
  s.gui = kCaret;
  s.password = true;
  CaretLocator locator(s);
  const CaretAnswer plain = locator.Locate(kWindow, 1);
  EXPECT_EQ(s.calls, "g");
  EXPECT_FALSE(plain.passwordAsked);
  EXPECT_FALSE(plain.password);
  const CaretAnswer asked = locator.Locate(kWindow, 2, true);
  EXPECT_EQ(s.calls, "ggp");
  EXPECT_TRUE(asked.passwordAsked);
  EXPECT_TRUE(asked.password);
}

// A focus window that does not answer the probe (a hung target) is not
// asked through Active Accessibility or UI Automation, which wait on it
// without a limit, nor for the password answer; the cheap sources still are.
TEST(CaretLocator, AFocusWindowThatDoesNotAnswerIsNotAskedThroughTheAccessibleSources) {
  TableSources s;
  s.accessible = kCaret;
  s.automation = kCaret;
  s.focus = Rect{100, 100, 400, 130};
  s.answers = false;
  CaretLocator locator(s);
  const CaretAnswer a = locator.Locate(kWindow, 1, true);
  EXPECT_EQ(s.calls, "gf");
  EXPECT_EQ(a.source, CaretSource::kFocusRectangle);
  EXPECT_FALSE(a.focusAnswered);
  EXPECT_FALSE(a.passwordAsked);
  s.answers = true;
  s.calls.clear();
  EXPECT_EQ(locator.Locate(kWindow, 2).source, CaretSource::kAccessibility);
}

// A caret in the client coordinates of a window that is not per-monitor
// aware is scaled from the client area's origin by the monitor's DPI over
// the window's.
TEST(CaretLocator, MapsAGuiThreadCaretOfAWindowUnawareOfDpiToPhysicalPixels) {
  const struct {
    const char* name;
    uint32_t windowDpi, monitorDpi;
    Rect expected;
  } cases[] = {
      {"per-monitor aware", 144, 144, Rect{1200, 400, 1202, 420}},
      {"unaware at 150 %", 96, 144, Rect{1300, 450, 1303, 480}},
      {"unaware at 100 %", 96, 96, Rect{1200, 400, 1202, 420}},
      {"system aware at 200 % on a 100 % monitor", 192, 96, Rect{1100, 350, 1101, 360}},
  };
  for (const auto& c : cases) {
    const Rect r = CaretToPhysical(Rect{200, 100, 202, 120}, 1000, 300, c.windowDpi, c.monitorDpi);
    EXPECT_TRUE(SameRect(r, c.expected)) << c.name << ": " << r.left << "," << r.top << "," << r.right << ","
                                         << r.bottom;
  }
}

}  // namespace
}  // namespace ql::test
