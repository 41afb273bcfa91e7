/*
 * Adds the tray icon through a stored callback and repeats a failed add on one thread timer.
 * Starting and the taskbar broadcast both reset the retry count; success, exhaustion or stopping
 * ends the timer.
 */
#include "shell/tray_presence.h"

#include "common/platform.h"

namespace ql {

namespace {

// 0: always a new thread timer, never one that replaces another of the thread.
constexpr uintptr_t kTrayRetryTimerRequestedId = 0;

TrayIconAdder Adder = nullptr;
int32_t RetriesLeft = 0;
uintptr_t RetryTimer = 0;
bool Present = false;

void StopRetryTimer() {
  // Zero means no timer is running, so stopping twice is harmless.
  if (RetryTimer == 0) return;
  Os().KillThreadTimer(RetryTimer);
  RetryTimer = 0;
}

void Attempt() {
  Present = Adder != nullptr && Adder();
  // With 5 retries there are at most six attempts, the last about 10 seconds after the first.
  if (Present || Adder == nullptr || RetriesLeft <= 0) {
    StopRetryTimer();
    return;
  }
  --RetriesLeft;
  if (RetryTimer == 0) RetryTimer = Os().SetThreadTimer(kTrayRetryTimerRequestedId, kTrayRetryPeriodMs, OnTrayRetryTimer);
}

void Begin() {
  RetriesLeft = kTrayAddRetries;
  Attempt();
}

}  // namespace

void StartTrayPresence(TrayIconAdder add) {
  Adder = add;
  Begin();
}

void OnTaskbarCreated() {
  if (Adder != nullptr) Begin();
}

void StopTrayPresence() {
  StopRetryTimer();
  Adder = nullptr;
  Present = false;
}

bool TrayIconPresent() { return Present; }

void OnTrayRetryTimer() { Attempt(); }

}  // namespace ql
