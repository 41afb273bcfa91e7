/*
 * Finds dialogs of this process by polling the top-level windows, and reads and operates them from
 * a script thread. Reading and typing use sent messages, which return once the window has handled
 * them; clicks and Escape are posted, so the script runs on while a click opens a nested dialog. A
 * DialogScript starts its thread on construction, so it has to exist before the main thread enters
 * the modal loop, and Check() comes after that loop ends.
 */
#include "dialog_driver.h"

#include <gtest/gtest.h>

namespace ql::test {

namespace {

struct Search {
  const wchar_t* title;
  HWND found;
};

// "#32770" is the window class of standard dialogs, message boxes included. The title is read
// last, when the cheaper tests have passed, and FALSE stops the enumeration at the first match.
BOOL CALLBACK MatchDialog(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<Search*>(lParam);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) && wcscmp(className, L"#32770") == 0 &&
      WindowText(window) == search->title) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK CollectChildText(HWND child, LPARAM lParam) {
  auto* texts = reinterpret_cast<std::wstring*>(lParam);
  *texts += WindowText(child);
  *texts += L'\n';
  return TRUE;
}

// A modal dialog disables its owner, so the enabled one is innermost. Its owner becomes enabled
// once it closes and is cancelled in a later round.
BOOL CALLBACK CancelDialog(HWND window, LPARAM lParam) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (wcscmp(className, L"#32770") == 0 && IsWindowEnabled(window)) {
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    *reinterpret_cast<bool*>(lParam) = true;
  }
  return TRUE;
}

// Cancels the innermost dialogs (the enabled ones) until no visible dialog
// is left on the thread.
void CancelEveryDialog(DWORD thread) {
  // At most 200 rounds of 20 ms, about 4 seconds, so a dialog that ignores the cancel cannot hold
  // the script thread forever.
  for (int round = 0; round < 200; ++round) {
    bool any = false;
    EnumThreadWindows(thread, CancelDialog, reinterpret_cast<LPARAM>(&any));
    if (!any) return;
    Sleep(20);
  }
}

}  // namespace

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += (c < 128) ? static_cast<char>(c) : '?';
  return out;
}

HWND WaitForDialog(const wchar_t* title, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    Search search{title, nullptr};
    EnumWindows(MatchDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    // The unsigned difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    if (GetTickCount() - start > timeoutMs) return nullptr;
    Sleep(10);
  }
}

bool WaitUntilGone(HWND window, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (IsWindow(window)) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(10);
  }
  return true;
}

std::wstring WindowText(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

std::wstring ItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

std::wstring ChildTexts(HWND window) {
  std::wstring texts;
  EnumChildWindows(window, CollectChildText, reinterpret_cast<LPARAM>(&texts));
  return texts;
}

bool ItemEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

void TypeText(HWND control, const std::wstring& text) {
  for (wchar_t c : text) SendMessageW(control, WM_CHAR, c, 1);
}

void EraseText(HWND control) {
  SendMessageW(control, EM_SETSEL, 0, -1);
  SendMessageW(control, WM_CHAR, VK_BACK, 1);
}

void PostClick(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void PostEscape(HWND dialog) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof(info);
  // The focus belongs to the dialog's thread, so GetFocus() on the script thread would not see it.
  GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
  HWND target = info.hwndFocus != nullptr ? info.hwndFocus : dialog;
  PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  PostMessageW(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
}

DialogScript::DialogScript(std::function<void(DialogScript&)> script) : mainThread_(GetCurrentThreadId()) {
  thread_ = std::thread([this, script] {
    script(*this);
    if (!failures_.empty()) CancelEveryDialog(mainThread_);
  });
}

DialogScript::~DialogScript() {
  if (!joined_) thread_.join();
}

// Takes no lock: the script thread fills failures_, and Check() reads it after the join.
bool DialogScript::Expect(bool condition, const std::string& what) {
  if (!condition) failures_.push_back(what);
  return condition;
}

HWND DialogScript::Dialog(const wchar_t* title) {
  HWND dialog = WaitForDialog(title);
  Expect(dialog != nullptr, "no dialog titled \"" + Narrow(title) + "\" appeared");
  return dialog;
}

void DialogScript::Check() {
  thread_.join();
  joined_ = true;
  for (const std::string& failure : failures_) ADD_FAILURE() << failure;
}

}  // namespace ql::test
