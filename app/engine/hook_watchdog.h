// Notices a keyboard hook that Windows removed (one that once answered too
// slowly) or that stopped working after sleep or a session switch, and has
// both hooks installed again.
//
// Every few seconds the system's last input time is compared with the last
// event the hook saw. When the system has seen input that the hook has not,
// for longer than a margin, or at once after a resume or an unlock, the
// watchdog injects a marker: one key-up of an unassigned virtual key with a
// distinctive extra-info value, which the live hook recognises, records and
// swallows, so no application ever receives it. No marker seen by the next
// check: the hook is dead, and both hooks are installed again.
//
// The system's input time also moves with the mouse, which the keyboard hook
// never sees: while only the mouse is used, each marker the hook answers
// doubles the number of checks before the next one (up to kMaxSkippedChecks),
// and the first key the hook sees brings the pace back.
#pragma once

#include <cstdint>

#include "common/platform.h"

namespace ql {

enum class WatchdogAction { kNothing, kSendMarker, kReinstall };

// The decisions alone, on tick counts (32-bit, compared as signed
// differences so that the counter may wrap).
class HookWatchdog {
 public:
  static constexpr uint32_t kCheckEveryMs = 2000;
  static constexpr uint32_t kMarginMs = 1000;
  static constexpr uint32_t kMarkerWaitMs = 1500;
  static constexpr int32_t kMaxSkippedChecks = 15;  // about half a minute

  void Start(uint32_t now);
  // Every event the hook sees but the marker, by the event's own time stamp.
  void HookEvent(uint32_t eventTick);
  void MarkerSeen(uint32_t eventTick);
  // A resume or an unlock: the next check sends a marker whatever the times.
  void Wake() { wake_ = true; }
  // The periodic check. markerCanArrive is false while the marker could not
  // reach the hook however alive it is: an elevated window in front (UIPI
  // drops the injected key, and SendInput does not say so) or no window in
  // front at all. Then no marker is sent (a wake waits for the next check
  // that may send one), and a marker sent just before proves nothing: no
  // re-install, which would map the hook library into every program again.
  WatchdogAction Check(uint32_t now, uint32_t lastInputTick, bool markerCanArrive = true);
  // Called just before the marker is injected: a hook on this thread may
  // see it from inside the injecting call (Wine does so).
  void MarkerSending(uint32_t now);
  // The system refused the marker: nothing to wait for (the secure desktop
  // is up, for instance).
  void MarkerRefused();
  // Both hooks were installed again (or the attempt failed: tried again).
  void Reinstalled(bool ok, ClockTime when);

  bool AwaitingMarker() const { return awaiting_; }
  int32_t ReinstallCount() const { return reinstalls_; }
  bool HasReinstalled() const { return reinstalls_ > 0; }
  ClockTime LastReinstall() const { return lastReinstall_; }
  uint32_t MarkersSeen() const { return markersSeen_; }

 private:
  void Saw(uint32_t eventTick);

  uint32_t lastHookEvent_ = 0;
  int32_t skipChecks_ = 0;   // input-driven checks left to skip
  int32_t backoff_ = 0;      // checks skipped after the last answered marker
  uint32_t sentAt_ = 0;
  bool awaiting_ = false;
  bool seen_ = false;
  bool wake_ = false;
  int32_t reinstalls_ = 0;
  uint32_t markersSeen_ = 0;
  ClockTime lastReinstall_;
};

HookWatchdog& Watchdog();

// The driver: a thread timer every kCheckEveryMs runs the check with the
// platform's input time, sends markers and calls reinstall when the hook is
// dead. reinstall removes and installs both hooks; false when installing
// failed.
using ReinstallHooksFn = bool (*)();
void StartHookWatchdog(ReinstallHooksFn reinstall);
void StopHookWatchdog();
// After WM_POWERBROADCAST (resume) and WM_WTSSESSION_CHANGE (unlock,
// connect): the word being typed is forgotten (keys went by unseen) and the
// hook is checked at once. A real re-install forgets the word too.
void WakeHookWatchdog();

}  // namespace ql
