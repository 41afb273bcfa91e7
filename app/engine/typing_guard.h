// Where Quillo keeps out of the way: while a password field has the focus,
// or while the foreground window belongs to a process of a higher integrity
// level than Quillo's own (whose keys Windows hides from it and whose window
// it may not type into). While guarded, the keystroke handler builds no
// word, shows nothing, accepts, expands and learns nothing, and every key
// passes on; the guard lifts as soon as the focus or the foreground moves on.
#pragma once

#include <cstdint>

#include "common/text.h"

namespace ql {

// Hook side, once per key: reads the focus window's style (its class once
// per focus window) and the foreground's owner, and looks that process's
// integrity up once per foreground window. Entering the guard forgets the
// word and hides the popup. Returns whether typing is guarded now.
bool RefreshTypingGuard();
bool TypingGuarded();

// For the main window, with the caret locator's answer about the focused
// element: whether its accessible object (STATE_SYSTEM_PROTECTED) or its UI
// Automation element (IsPassword) is a password field. The answer holds for
// that focus window until the focus moves to another one; a "yes" guards at
// once. Never call it on the hook's thread with a fresh COM answer: it is
// meant for answers the worker posted.
void SetAccessiblePasswordFocus(uintptr_t focusWindow, bool isPassword);

// The focus moved inside the foreground process (EVENT_OBJECT_FOCUS for that
// process only): browsers, Electron, WPF and WinUI applications keep every
// field in one window, so the accessible answer, which belongs to a window,
// is dropped and asked again at once.
void OnFocusMovedInForeground();

// Whether the next caret lookup is to ask for the password answer: after a
// change of foreground or focus window, a focus event, and (at most every
// kPasswordRecheckMs, on key-downs) while only an accessible answer guards.
// Taking it clears it.
bool TakePasswordQuestion();
inline constexpr uint32_t kPasswordRecheckMs = 250;
// On each key-down while guarded: asks again when only the accessible
// answer guards and the last question is kPasswordRecheckMs old.
void RecheckAccessiblePassword();

// Looks at the foreground now and, when another window has it, refreshes
// the guard: an elevated window that takes the foreground hides the popup
// although none of its keys reach the hook. For foreground-change notices
// and the popup's fade timer while it is shown (SmartPopup::SetWhileShown);
// it costs two window-manager reads while the foreground stays.
void CheckForegroundGuard();

// Whether the foreground window belongs to a process of a higher integrity
// level than this one's (cached per foreground window, as for the guard).
bool ForegroundElevated();

// The process filter's name of the foreground process, looked up once per
// foreground window (its handle and process id), never per key.
bool ForegroundProcessNameCached(Char* out, int cap);

// Drops every cached answer (the focus window's class, the foreground
// window's name and integrity, the per-process integrity table, the caret
// locator's answer) and lifts the guard until the next refresh.
void ForgetForegroundFacts();

// An edit control (plain, rich or Windows Forms) with ES_PASSWORD.
bool IsPasswordControl(uint32_t style, const Char* className);

}  // namespace ql
