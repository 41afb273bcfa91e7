// tapwatch.dll: the two global hook procedures of Quillo. The keyboard hook
// only forwards each event to the callback the program registers; the mouse
// hook runs inside every process that receives mouse input and turns button
// activity into one WM_MOUSE_CLICKED notice to the registered window.
#pragma once

#include <windows.h>

#ifdef TAPWATCH_BUILDING
#define TAPWATCH_API __declspec(dllexport)
#else
#define TAPWATCH_API __declspec(dllimport)
#endif

// Posted to the registered window (wParam 0, lParam 0) for every press,
// release and double-click of the left, right or middle button, over a
// client area or a window frame.
#define WM_MOUSE_CLICKED (WM_USER + 101)

extern "C" {

// Registers the keystroke callback, replacing any earlier one; null
// unregisters. The callback has the hook procedure's shape: it either
// returns CallNextHookEx's result (the key goes on) or 1 (swallowed).
TAPWATCH_API void setCallBack(HOOKPROC callback);

// Low-level keyboard hook procedure (WH_KEYBOARD_LL).
TAPWATCH_API LRESULT CALLBACK TapWatch(int code, WPARAM wParam, LPARAM lParam);

// Remembers the window to notify and installs the desktop-wide mouse hook.
// Returns the hook's handle, null on failure; the caller removes the hook.
TAPWATCH_API HHOOK setMouseCallBack(HWND window);

// Mouse hook procedure (WH_MOUSE).
TAPWATCH_API LRESULT CALLBACK MouseInputHook(int code, WPARAM wParam, LPARAM lParam);

// Test exports; the program does not use them.
TAPWATCH_API int fnTapwatch(void);
TAPWATCH_API extern int nTapwatch;

}  // extern "C"

class TAPWATCH_API CTapwatch {
 public:
  CTapwatch();
  CTapwatch& operator=(const CTapwatch& other);
};
