#include "popup/caret_locator.h"

namespace ql {

const Char* CaretSourceName(CaretSource source) {
  switch (source) {
    case CaretSource::kGuiThread:
      return u"GUI thread caret";
    case CaretSource::kAccessibility:
      return u"Active Accessibility caret";
    case CaretSource::kUiAutomation:
      return u"UI Automation text pattern";
    case CaretSource::kFocusRectangle:
      return u"focused element";
    case CaretSource::kCentred:
      break;
  }
  return u"centred";
}

bool IsValidCaretRectangle(const Rect& r, CaretSources& sources) {
  // Compared in 64 bits: a hostile provider may answer with extremes.
  const int64_t width = static_cast<int64_t>(r.right) - r.left;
  const int64_t height = static_cast<int64_t>(r.bottom) - r.top;
  if (width <= 0 || height <= 0) return false;
  if (r.left == 0 && r.top == 0) return false;
  // Right and bottom are exclusive, hence the minus 1: on a single monitor 1920 wide, a caret from
  // 1919 to 1920 is still inside, while x 1920 is not.
  return sources.PointOnSomeMonitor(r.left, r.top) && sources.PointOnSomeMonitor(r.right - 1, r.bottom - 1);
}

bool CaretLocator::Ask(CaretSource source, Rect* out) {
  switch (source) {
    case CaretSource::kGuiThread:
      return sources_.GuiThreadCaret(out);
    case CaretSource::kAccessibility:
      return sources_.AccessibleCaret(out);
    case CaretSource::kUiAutomation:
      return sources_.AutomationCaret(out);
    case CaretSource::kFocusRectangle:
      return sources_.FocusRectangle(out);
    case CaretSource::kCentred:
      break;
  }
  return false;
}

CaretSource CaretLocator::RememberedSource(uintptr_t window) const {
  for (const Memory& m : memory_) {
    if (m.window == window && window != 0) return m.source;
  }
  return CaretSource::kCentred;
}

void CaretLocator::Remember(uintptr_t window, CaretSource source) {
  if (window == 0) return;
  Memory* slot = nullptr;
  for (Memory& m : memory_) {
    if (m.window == window) slot = &m;
  }
  if (slot == nullptr) {
    // The window unused for longest makes room.
    slot = &memory_[0];
    for (Memory& m : memory_) {
      // A free slot has window 0 and ends the search; otherwise the slot with the smallest lookup
      // stamp is overwritten.
      if (m.window == 0) {
        slot = &m;
        break;
      }
      if (m.used < slot->used) slot = &m;
    }
  }
  slot->window = window;
  slot->source = source;
  // Stamped for known windows too, so each lookup that finds a caret keeps its window from being
  // evicted early.
  slot->used = lookups_;
}

void CaretLocator::Forget(uintptr_t window) {
  for (Memory& m : memory_) {
    if (m.window == window) m = Memory{};
  }
}

CaretAnswer CaretLocator::Locate(uintptr_t window, uint32_t sequence, bool askPassword) {
  ++lookups_;
  const uint64_t start = sources_.Microseconds();
  CaretAnswer answer;
  answer.sequence = sequence;
  answer.window = window;
  sources_.BeginLookup(window);

  const bool answers = sources_.FocusWindowAnswers();
  answer.focusAnswered = answers;
  const CaretSource remembered = RememberedSource(window);
  CaretSource order[kCaretSourceCount];
  int32_t n = 0;
  if (remembered != CaretSource::kCentred) order[n++] = remembered;
  for (CaretSource s : {CaretSource::kGuiThread, CaretSource::kAccessibility, CaretSource::kUiAutomation,
                        CaretSource::kFocusRectangle}) {
    if (s != remembered) order[n++] = s;
  }

  bool found = false;
  for (int32_t i = 0; i < n && !found; ++i) {
    if (!answers && (order[i] == CaretSource::kAccessibility || order[i] == CaretSource::kUiAutomation)) continue;
    Rect r{};
    const uint64_t before = sources_.Microseconds();
    const bool answered = Ask(order[i], &r);
    answer.sourceMicros[static_cast<int32_t>(order[i])] = static_cast<uint32_t>(sources_.Microseconds() - before);
    if (answered && IsValidCaretRectangle(r, sources_)) {
      answer.source = order[i];
      answer.rect = r;
      found = true;
    }
  }
  if (found && answer.source != CaretSource::kFocusRectangle) {
    Remember(window, answer.source);
  } else {
    Forget(window);
  }
  if (askPassword && answers) {
    answer.password = sources_.IsPasswordField();
    answer.passwordAsked = true;
  }
  if (found) answer.dpi = sources_.DpiNearPoint(answer.rect.left, answer.rect.bottom - 1);
  sources_.EndLookup();
  answer.micros = static_cast<uint32_t>(sources_.Microseconds() - start);
  return answer;
}

Rect CaretToPhysical(const Rect& client, int32_t originX, int32_t originY, uint32_t windowDpi, uint32_t monitorDpi) {
  if (windowDpi == 0 || monitorDpi == 0 || windowDpi == monitorDpi) {
    return Rect{originX + client.left, originY + client.top, originX + client.right, originY + client.bottom};
  }
  auto scale = [windowDpi, monitorDpi](int32_t v) {
    return static_cast<int32_t>(static_cast<int64_t>(v) * monitorDpi / windowDpi);
  };
  return Rect{originX + scale(client.left), originY + scale(client.top), originX + scale(client.right),
              originY + scale(client.bottom)};
}

namespace {

constexpr int32_t kRangeRectangles = 16;

Rect CaretAt(int32_t x, const Rect& line) { return Rect{x, line.top, x + 1, line.bottom}; }

}  // namespace

bool CaretFromAutomation(AutomationTextFocus& focus, Rect* out) {
  AutomationTextRange* range = focus.CaretRange();
  // Asked only when there is no caret range, so a single range is held and the one Release below
  // is enough.
  if (range == nullptr) range = focus.FirstSelectionRange();
  if (range == nullptr) return false;

  Rect rects[kRangeRectangles];
  bool found = false;
  int32_t n = range->BoundingRectangles(rects, kRangeRectangles);
  // The last rectangle is the end of a range over several lines: {10, 20, 50, 36} gives the caret
  // {50, 20, 51, 36}. A count of -1 skips both branches, so a failed call is not followed by more
  // calls on that range.
  if (n > 0) {
    *out = CaretAt(rects[n - 1].right, rects[n - 1]);
    found = true;
  } else if (n == 0) {
    // A collapsed range: the character before it ends at the caret; at the
    // very start there is none, and the character after it begins there.
    if (range->MoveStartBackOneCharacter()) {
      n = range->BoundingRectangles(rects, kRangeRectangles);
      if (n > 0) {
        *out = CaretAt(rects[n - 1].right, rects[n - 1]);
        found = true;
      }
    } else if (range->ExpandToCharacter()) {
      n = range->BoundingRectangles(rects, kRangeRectangles);
      // Here the caret stands before the character, so the left edge of the first rectangle is
      // used instead of the right edge of the last.
      if (n > 0) {
        *out = CaretAt(rects[0].left, rects[0]);
        found = true;
      }
    }
  }
  range->Release();
  return found;
}

}  // namespace ql
