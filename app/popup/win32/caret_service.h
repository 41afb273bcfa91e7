// The caret locator of the real program: its thread with COM and the UI
// Automation client, the Windows caret sources, the caret's move notice and
// the display scale.
#pragma once

#include <cstdint>

#include "common/win32/windows_api.h"
#include "popup/caret_locator.h"

namespace ql {

// Posted to the main window when the locator has an answer; wParam is the
// answer's sequence number.
inline constexpr UINT WM_CARET_ANSWER = WM_APP + 0x13;

// Start-up, once the main window exists: starts the locator's thread and
// listens for caret moves in other processes. Shutdown, after the keyboard
// hook is gone: stops both.
void StartCaretLocator(HWND mainWindow);
void StopCaretLocator();
// Called on the main thread when another process's caret moved.
void SetCaretMovedHandler(void (*handler)());
// While the popup is visible, caret moves are watched in the foreground
// process only; with false (the popup hidden) in none.
void WatchCaretMoves(bool on);

// Hands a lookup of the foreground window's caret to the locator's thread;
// returns at once. Nothing when the locator is not running.
void RequestCaretFromLocator(uint32_t sequence, bool askPassword);
// The latest answer, for the main window's WM_CARET_ANSWER.
bool LatestCaretAnswer(CaretAnswer* out);

// Whether the UI Automation client could be created (false under Wine);
// how long its creation took, in microseconds.
bool AutomationClientAvailable();
uint32_t AutomationClientCreationMicros();

}  // namespace ql
