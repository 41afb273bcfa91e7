// Drives the modal dialogs of a test's main thread from a second thread: the
// main thread sits in the dialog's own message loop, the script finds the
// dialog by its title, reads and changes its controls with sent messages and
// ends it with posted ones.
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/win32/windows_api.h"

namespace ql::test {

// Generous: the machine may be loaded, and a dialog that never appears fails
// the test after this long rather than hanging it.
inline constexpr DWORD kDialogWaitMs = 30000;

// A visible dialog of this process with exactly this title; null after the
// wait.
HWND WaitForDialog(const wchar_t* title, DWORD timeoutMs = kDialogWaitMs);
// True once the window no longer exists.
bool WaitUntilGone(HWND window, DWORD timeoutMs = kDialogWaitMs);

std::wstring WindowText(HWND window);
std::wstring ItemText(HWND dialog, int id);
// The texts of all the window's children, one per line: where a message
// box's text is, whatever the id of its static.
std::wstring ChildTexts(HWND window);
bool ItemEnabled(HWND dialog, int id);

// Types into an edit control as the keyboard would (one WM_CHAR per unit; a
// CR makes a new line in a multi-line field), so the control sends its
// change notifications. A multi-line edit sends none for WM_SETTEXT.
void TypeText(HWND control, const std::wstring& text);
// Selects everything and deletes it, as the user would.
void EraseText(HWND control);

// A click that does not wait for what it starts (a nested modal dialog).
void PostClick(HWND dialog, int id);
// Escape pressed in the dialog's focused control, through its message loop.
void PostEscape(HWND dialog);

// Runs a script beside the main thread. Failures are collected and reported
// by Check() on the main thread. When a script fails, every dialog still open
// on the main thread is cancelled, so it never leaves the main thread stuck
// in a modal loop.
class DialogScript {
 public:
  explicit DialogScript(std::function<void(DialogScript&)> script);
  ~DialogScript();
  DialogScript(const DialogScript&) = delete;
  DialogScript& operator=(const DialogScript&) = delete;

  // Records a failure when the condition is false; returns the condition.
  bool Expect(bool condition, const std::string& what);
  // Waits for the dialog, recording a failure when it does not appear.
  HWND Dialog(const wchar_t* title);
  // Joins the script and fails the test with what it recorded.
  void Check();

 private:
  DWORD mainThread_;
  std::vector<std::string> failures_;
  std::thread thread_;
  bool joined_ = false;
};

std::string Narrow(const std::wstring& text);

}  // namespace ql::test
