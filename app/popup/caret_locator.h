// Finding where the user types in another application: several sources,
// tried in order, the first valid answer wins, and the source that answered
// is remembered per foreground window. Nothing here may run on the thread
// that owns the keyboard hook: the sources reach into other processes.
#pragma once

#include <cstdint>

#include "common/platform.h"
#include "common/text.h"

namespace ql {

enum class CaretSource : int32_t {
  kGuiThread = 0,       // GetGUIThreadInfo of the foreground thread
  kAccessibility = 1,   // Active Accessibility, the focus window's caret object
  kUiAutomation = 2,    // UI Automation, the focused element's text pattern
  kFocusRectangle = 3,  // the focused element's or focus window's rectangle
  kCentred = 4,         // nothing known: the middle of the monitor
};
inline constexpr int32_t kCaretSourceCount = 5;

// A short English name for the diagnostic window.
const Char* CaretSourceName(CaretSource source);

struct CaretAnswer {
  uint32_t sequence = 0;  // of the request it answers; 0: no answer yet
  uintptr_t window = 0;   // the foreground window the lookup was for
  CaretSource source = CaretSource::kCentred;
  // Screen coordinates in physical pixels: the caret, or for
  // kFocusRectangle the focused element; empty for kCentred. The popup goes
  // below its bottom-left corner.
  Rect rect{};
  bool password = false;    // the focused element is a password field
  bool passwordAsked = false;  // the lookup asked it (else password says nothing)
  bool focusAnswered = true;   // the focus window answered the probe
  uint32_t micros = 0;      // how long the lookup took
  // How long each source asked took, by CaretSource (the first four); 0
  // for a source not asked.
  uint32_t sourceMicros[4] = {0, 0, 0, 0};
  uint32_t dpi = 96;        // of the monitor holding the rectangle
};

// What the locator asks of the system. Every source returns false when it
// has no answer, also when the call failed or timed out.
class CaretSources {
 public:
  // Bracket one lookup, so that an implementation can keep what it found
  // (the focused element) for the later sources of the same lookup.
  virtual void BeginLookup(uintptr_t window) = 0;
  virtual void EndLookup() = 0;
  virtual bool GuiThreadCaret(Rect* out) = 0;
  virtual bool AccessibleCaret(Rect* out) = 0;
  virtual bool AutomationCaret(Rect* out) = 0;
  virtual bool FocusRectangle(Rect* out) = 0;
  virtual bool IsPasswordField() = 0;
  // Whether the focus window's thread answers a message within a short
  // time (SendMessageTimeoutW with WM_NULL and SMTO_ABORTIFHUNG). The
  // accessible sources wait on that thread without any limit, so a hung
  // target is not asked through them.
  virtual bool FocusWindowAnswers() = 0;
  // Whether the point lies on some monitor.
  virtual bool PointOnSomeMonitor(int32_t x, int32_t y) = 0;
  virtual uint32_t DpiNearPoint(int32_t x, int32_t y) = 0;
  virtual uint64_t Microseconds() = 0;  // a steady clock

 protected:
  ~CaretSources() = default;
};

// A usable rectangle: not empty, not at 0,0 (where failing providers put
// their zeroes), and inside the monitors: both its top-left and its
// bottom-right corner lie on some monitor, which also refuses absurd sizes.
bool IsValidCaretRectangle(const Rect& r, CaretSources& sources);

class CaretLocator {
 public:
  static constexpr int32_t kRememberedWindows = 32;

  explicit CaretLocator(CaretSources& sources) : sources_(sources) {}

  // Tries the source that answered last time for this window first, then
  // the caret sources in order, then the focus rectangle, then the centre.
  // Whether the focused element is a password field is asked only with
  // askPassword (once per change of focus: each UI Automation query keeps a
  // browser's accessibility tree awake). A focus window that does not
  // answer the probe is asked neither through Active Accessibility nor UI
  // Automation, nor for the password answer.
  CaretAnswer Locate(uintptr_t window, uint32_t sequence, bool askPassword = false);

  // The caret source remembered for a window; kCentred when none. Only
  // caret sources are remembered: the focus rectangle always answers, and
  // starting there would never find a caret that appears later.
  CaretSource RememberedSource(uintptr_t window) const;

 private:
  struct Memory {
    uintptr_t window = 0;
    CaretSource source = CaretSource::kCentred;
    uint32_t used = 0;  // lookup count at the last use, for eviction
  };

  bool Ask(CaretSource source, Rect* out);
  void Remember(uintptr_t window, CaretSource source);
  void Forget(uintptr_t window);

  CaretSources& sources_;
  Memory memory_[kRememberedWindows];
  uint32_t lookups_ = 0;
};

// The caret GetGUIThreadInfo reports is in its window's client coordinates
// as that window sees them: a window that is not per-monitor aware sees
// logical pixels, scaled by the system. With the client area's origin on the
// screen in physical pixels (as this per-monitor aware program sees it), the
// window's DPI (96 for one unaware of DPI) and its monitor's, gives the
// caret in physical pixels.
Rect CaretToPhysical(const Rect& client, int32_t originX, int32_t originY, uint32_t windowDpi, uint32_t monitorDpi);

// --- UI Automation's text pattern, seen through a narrow interface ---

// One text range of the focused element. The owner releases it.
class AutomationTextRange {
 public:
  // The range's rectangles on screen (GetBoundingRectangles); the count
  // written, 0 when it has none (a collapsed range often has none), -1 when
  // the call failed or timed out.
  virtual int32_t BoundingRectangles(Rect* out, int32_t cap) = 0;
  // Moves the start one character back (MoveEndpointByUnit); false when it
  // did not move.
  virtual bool MoveStartBackOneCharacter() = 0;
  // ExpandToEnclosingUnit(character); false on failure.
  virtual bool ExpandToCharacter() = 0;
  virtual void Release() = 0;

 protected:
  ~AutomationTextRange() = default;
};

class AutomationTextFocus {
 public:
  // TextPattern2::GetCaretRange; null when the element has no such pattern
  // or the call failed.
  virtual AutomationTextRange* CaretRange() = 0;
  // The first range of TextPattern::GetSelection; null likewise.
  virtual AutomationTextRange* FirstSelectionRange() = 0;

 protected:
  ~AutomationTextFocus() = default;
};

// The caret of the focused element: the caret range, else the selection;
// a range without rectangles is widened to the character before it, or else
// to the character after it. The caret is a one-pixel-wide rectangle at the
// range's end (at the start of the character after it).
bool CaretFromAutomation(AutomationTextFocus& focus, Rect* out);

}  // namespace ql
