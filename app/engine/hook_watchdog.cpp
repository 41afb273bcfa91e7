#include "engine/hook_watchdog.h"

#include "engine/current_word.h"
#include "engine/typing_guard.h"

namespace ql {

namespace {

constexpr uintptr_t kWatchdogRequestedId = 10002;  // ignored for thread timers, as for the show timer

bool Later(uint32_t a, uint32_t b, uint32_t by) { return static_cast<int32_t>(a - b) > static_cast<int32_t>(by); }

uintptr_t g_timer = 0;
ReinstallHooksFn g_reinstall = nullptr;

void RunCheck() {
  HookWatchdog& dog = Watchdog();
  Platform& os = Os();
  const bool markerCanArrive = os.ForegroundWindowHandle() != 0 && !ForegroundElevated();
  switch (dog.Check(os.TickCount(), os.LastInputTick(), markerCanArrive)) {
    case WatchdogAction::kNothing:
      break;
    case WatchdogAction::kSendMarker:
      dog.MarkerSending(os.TickCount());
      if (!os.SendWatchdogMarker()) dog.MarkerRefused();
      break;
    case WatchdogAction::kReinstall: {
      const bool ok = g_reinstall != nullptr && g_reinstall();
      dog.Reinstalled(ok, os.LocalClockTime());
      // Keys typed while the hook was dead never reached the word.
      if (ok) ResetWord();
      break;
    }
  }
}

}  // namespace

void HookWatchdog::Start(uint32_t now) {
  *this = HookWatchdog{};
  lastHookEvent_ = now;
}

void HookWatchdog::Saw(uint32_t eventTick) {
  if (static_cast<int32_t>(eventTick - lastHookEvent_) > 0) lastHookEvent_ = eventTick;
}

void HookWatchdog::HookEvent(uint32_t eventTick) {
  Saw(eventTick);
  skipChecks_ = 0;
  backoff_ = 0;
}

void HookWatchdog::MarkerSeen(uint32_t eventTick) {
  Saw(eventTick);
  seen_ = true;
  ++markersSeen_;
}

WatchdogAction HookWatchdog::Check(uint32_t now, uint32_t lastInputTick, bool markerCanArrive) {
  if (awaiting_ && !seen_ && !markerCanArrive) {
    awaiting_ = false;  // the foreground changed under the marker: it proves nothing
    return WatchdogAction::kNothing;
  }
  if (awaiting_) {
    if (seen_) {
      awaiting_ = false;  // alive
      // Input the hook did not see, and the hook alive: the mouse, most
      // likely. Fewer markers until a key comes.
      backoff_ = backoff_ == 0 ? 1 : (backoff_ * 2 + 1 > kMaxSkippedChecks ? kMaxSkippedChecks : backoff_ * 2 + 1);
      skipChecks_ = backoff_;
    } else if (!Later(now, sentAt_, kMarkerWaitMs - 1)) {
      return WatchdogAction::kNothing;  // sent just now (a wake): give it until the next check
    } else {
      awaiting_ = false;
      return WatchdogAction::kReinstall;
    }
  }
  if (!markerCanArrive) return WatchdogAction::kNothing;
  if (wake_) {
    wake_ = false;
    return WatchdogAction::kSendMarker;
  }
  if (!Later(lastInputTick, lastHookEvent_, kMarginMs)) return WatchdogAction::kNothing;
  if (skipChecks_ > 0) {
    --skipChecks_;
    return WatchdogAction::kNothing;
  }
  return WatchdogAction::kSendMarker;
}

void HookWatchdog::MarkerSending(uint32_t now) {
  awaiting_ = true;
  seen_ = false;
  sentAt_ = now;
}

void HookWatchdog::MarkerRefused() { awaiting_ = false; }

void HookWatchdog::Reinstalled(bool ok, ClockTime when) {
  if (ok) {
    ++reinstalls_;
    lastReinstall_ = when;
  }
  // Either way the next check proves the hooks with a fresh marker.
  wake_ = true;
}

HookWatchdog& Watchdog() {
  static HookWatchdog dog;
  return dog;
}

void StartHookWatchdog(ReinstallHooksFn reinstall) {
  StopHookWatchdog();
  g_reinstall = reinstall;
  Watchdog().Start(Os().TickCount());
  g_timer = Os().SetThreadTimer(kWatchdogRequestedId, HookWatchdog::kCheckEveryMs, RunCheck);
}

void StopHookWatchdog() {
  if (g_timer != 0) Os().KillThreadTimer(g_timer);
  g_timer = 0;
  g_reinstall = nullptr;
}

void WakeHookWatchdog() {
  ResetWord();
  Watchdog().Wake();
  if (g_timer != 0) RunCheck();
}

}  // namespace ql
