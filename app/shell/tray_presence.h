// Keeps the notification-area icon there for the whole run. Without it the
// user can no longer switch the program off, configure it or end it, while
// the hooks go on. The icon is lost when the shell restarts (Explorer
// broadcasts "TaskbarCreated" when its notification area is back, and every
// program adds its icon again) and an add can fail when the program starts
// before the notification area exists (from the Run key at logon), or when
// the shell is too busy to answer; a failed add is tried again a few times on
// a timer.
#pragma once

#include <cstdint>

namespace ql {

inline constexpr int32_t kTrayAddRetries = 5;
inline constexpr uint32_t kTrayRetryPeriodMs = 2000;

// Adds the icon (NIM_ADD); true when the icon is there afterwards.
using TrayIconAdder = bool (*)();

// The main window's creation: the first add, with retries when it fails.
void StartTrayPresence(TrayIconAdder add);
// The shell's "TaskbarCreated" broadcast: a new notification area without
// the icon. Adds it again, with fresh retries when that fails.
void OnTaskbarCreated();
// The main window's destruction: no more adds.
void StopTrayPresence();

// Whether the latest add succeeded.
bool TrayIconPresent();
// The retry timer's expiry.
void OnTrayRetryTimer();

}  // namespace ql
