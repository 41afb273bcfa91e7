#include "engine/caret_follow.h"

#include "common/platform.h"
#include "engine/typing_guard.h"
#include "popup/smart_popup.h"

namespace ql {

uint32_t CaretRequestSequence = 0;
uintptr_t CaretFollowTimer = 0;

namespace {

constexpr uintptr_t kCaretFollowTimerRequestedId = 10013;
// The follow-up timer ticks at this period from the first word key of a
// burst until both lookups after the last key are asked for, so that a key
// costs the hook a tick count and two stores, not a timer call.
constexpr uint32_t kCaretFollowPeriodMs = kCaretFollowFirstMs;
uint32_t g_lastKeyTick = 0;
int32_t g_lookupsAsked = 0;  // after the last key: 0, 1 or 2

void OnCaretFollowTimer() {
  const int32_t since = static_cast<int32_t>(Os().TickCount() - g_lastKeyTick);
  if (g_lookupsAsked == 0 && since >= static_cast<int32_t>(kCaretFollowFirstMs)) {
    g_lookupsAsked = 1;
    RequestCaret();
  } else if (g_lookupsAsked == 1 && since >= static_cast<int32_t>(kCaretFollowSecondMs)) {
    g_lookupsAsked = 2;
    RequestCaret();
    StopCaretFollow();
  }
}

}  // namespace

void RequestCaret() {
  ++CaretRequestSequence;
  if (CaretRequestSequence == 0) ++CaretRequestSequence;  // 0 means "no answer"
  Os().RequestCaretLocation(CaretRequestSequence, TakePasswordQuestion());
}

void StopCaretFollow() {
  if (CaretFollowTimer == 0) return;
  Os().KillThreadTimer(CaretFollowTimer);
  CaretFollowTimer = 0;
}

void FollowCaretAfterKey() {
  g_lastKeyTick = Os().TickCount();
  g_lookupsAsked = 0;
  if (CaretFollowTimer == 0) {
    CaretFollowTimer = Os().SetThreadTimer(kCaretFollowTimerRequestedId, kCaretFollowPeriodMs, OnCaretFollowTimer);
  }
}

void OnCaretMoved() {
  if (Popup != nullptr && Popup->IsVisible() != 0) RequestCaret();
}

void OnCaretAnswer(const CaretAnswer& answer) {
  if (Popup == nullptr || answer.sequence == 0) return;
  const uint32_t taken = Popup->LatestCaretAnswer().sequence;
  // Sequence numbers wrap: compared as a signed difference.
  if (taken != 0 && static_cast<int32_t>(answer.sequence - taken) <= 0) return;
  // The diagnostic window shows it at its next paint: every key repaints it.
  Popup->SetCaretAnswer(answer);
  if (Popup->IsVisible() != 0) Popup->Refresh();
  // The locator also saw whether the focused element is a password field
  // (its accessible state, UI Automation's IsPassword). The guard ties that
  // to the control that has the focus now, when the answer is about the
  // window still in front; a password field hides the popup at once.
  // Only a lookup that asked says anything about it.
  Platform& os = Os();
  if (answer.passwordAsked && answer.window != 0 && answer.window == os.ForegroundWindowOwner().window) {
    SetAccessiblePasswordFocus(os.FocusedControlOfForeground().window, answer.password);
  }
}

}  // namespace ql
