/*
 * Opens a modal dialog through a blocking callback and operates it from a thread timer that the
 * dialog's own message loop dispatches. DriveDialog keeps the run on its stack and publishes it
 * through g_state, because a TimerProc receives no user pointer; runs therefore cannot nest or
 * overlap. Tick passes the visible dialog to the step function until that returns true. The timer
 * is stopped and g_state cleared before the state goes out of scope.
 */
#include "dialog_driver.h"

#include <string>

namespace ql::test {

namespace {

constexpr UINT kTickMs = 20;
constexpr int kMaxTicks = 1000;  // 20 s

struct DriverState {
  const DialogStep* step = nullptr;
  DialogRun run;
  int ticks = 0;
  int stepNumber = 0;
  UINT_PTR timer = 0;
};
DriverState* g_state = nullptr;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) == L"#32770" && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
  DriverState* s = g_state;
  if (s == nullptr || s->run.finished) return;
  if (++s->ticks > kMaxTicks) {
    KillTimer(nullptr, s->timer);
    return;
  }
  HWND dialog = FindThreadDialog();
  if (dialog == nullptr) return;
  s->run.seen = true;
  // The number advances on ticks that found a dialog, not on earlier ones, so a dialog that opens
  // late still starts at step 0.
  if ((*s->step)(dialog, s->stepNumber++)) {
    s->run.finished = true;
    KillTimer(nullptr, s->timer);
  }
}

}  // namespace

HWND FindThreadDialog() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

DialogRun DriveDialog(const std::function<void()>& show, const DialogStep& step) {
  DriverState state;
  state.step = &step;
  g_state = &state;
  state.timer = SetTimer(nullptr, 0, kTickMs, Tick);
  show();
  KillTimer(nullptr, state.timer);
  g_state = nullptr;
  // Drop a tick that may still wait in the queue.
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
  }
  return state.run;
}

std::wstring WindowText(HWND window) {
  wchar_t text[2048] = {};
  GetWindowTextW(window, text, 2048);
  return text;
}

std::wstring ItemText(HWND dialog, int id) {
  wchar_t text[2048] = {};
  GetDlgItemTextW(dialog, id, text, 2048);
  return text;
}

}  // namespace ql::test
