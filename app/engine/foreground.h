// The one notice the program gets when another window comes to the
// foreground, however it got there: a click, Alt+Tab, a program that brought
// its window forward, a dialog that opened by itself. Two sources feed it on
// the main thread: the out-of-context EVENT_SYSTEM_FOREGROUND watch
// (engine/win32/foreground_watch.h) and the keystroke handler, which compares
// the foreground window on every key. Tests call it directly.
//
// Other reactions to a change of target (a per-window cache to refresh, a
// check to run again) hang on it with AddForegroundListener at start-up.
#pragma once

#include <cstdint>

namespace ql {

// A window handle (HWND) as an integer; 0 when no window has the foreground.
using WindowId = uintptr_t;

// "The foreground changed to window W". First the word being typed belongs
// to the old target and ends: the current word is emptied, a pending show is
// cancelled and the popup hides. Then every listener runs, in the order they
// were added. Runs either from the watch's event or inside the keystroke
// hook, before the key that found the change is handled.
void OnForegroundChanged(WindowId window);

// What both sources call: OnForegroundChanged only when window differs from
// the latest notice. Windows posts the watch's event, so a key typed right
// after a change can reach the hook first; and Wine sends no such event at
// all. Whichever source sees the change first reports it, once.
void NoteForegroundWindow(WindowId window);

// The window named by the latest notice; 0 before the first one.
WindowId LastForegroundWindow();

// Listeners are plain functions kept in a small fixed table, so nothing is
// allocated. They may run inside the keystroke hook, so they must not block:
// work that can wait goes to a worker thread. Returns false when the table is
// full or the listener is already there (it is not added twice).
using ForegroundListener = void (*)(WindowId window);
bool AddForegroundListener(ForegroundListener listener);
// Removes every listener (tests, and shutdown).
void ClearForegroundListeners();

}  // namespace ql
