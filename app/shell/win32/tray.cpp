#include "shell/win32/tray.h"

#include <shellapi.h>

#include "common/win32/program_handles.h"
#include "dictionary/dictionary.h"
#include "resources/resource.h"
#include "shell/program_texts.h"
#include "shell/tray_presence.h"
#include "shell/tray_tip.h"
#include "store/settings.h"

namespace ql {

namespace {

static_assert(sizeof(NOTIFYICONDATAW::szTip) / sizeof(wchar_t) == kTrayTipUnits);

// The record's size is that of this build's structure: 64-bit Windows
// rejects the 32-bit size.
NOTIFYICONDATAW IconRecord(HWND window, UINT flags) {
  NOTIFYICONDATAW record{};
  record.cbSize = sizeof(NOTIFYICONDATAW);
  record.hWnd = window;
  record.uID = kTrayIconId;
  record.uFlags = flags;
  record.uCallbackMessage = WM_TRAY_NOTIFY;
  return record;
}

HICON ProgramIcon(int id) { return LoadIconW(ModuleInstance, MAKEINTRESOURCEW(id)); }

// The window whose icon is kept; set when the icon is first added, during
// the window's WM_CREATE (before MainWindow holds the handle).
HWND IconWindow = nullptr;
// Whether UpdateTrayIcon has given the icon its state yet.
bool StateShown = false;

NOTIFYICONDATAW StateRecord(HWND window) {
  const bool enabled = Settings().GetInt(u"ApplicationEnabled", 1) != 0;
  NOTIFYICONDATAW record = IconRecord(window, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  record.hIcon = ProgramIcon(enabled ? IDI_TRAY_ENABLED : IDI_TRAY_DISABLED);
  FormatTrayTip(Utf16(record.szTip), enabled, ProgramCaption, CurrentDictionaryLanguage());
  return record;
}

// Added with the state the icon last showed (the start-up icon and the bare
// caption before the first UpdateTrayIcon). An add refused because the
// icon is still there (a "TaskbarCreated" without a restart of the shell)
// leaves it there: a modify that works says so.
bool AddIconNow() {
  if (IconWindow == nullptr) return false;
  NOTIFYICONDATAW record;
  if (StateShown) {
    record = StateRecord(IconWindow);
  } else {
    record = IconRecord(IconWindow, NIF_MESSAGE | NIF_ICON | NIF_TIP);
    record.hIcon = ProgramIcon(IDI_TRAY_START);
    StrCopy(Utf16(record.szTip), kTrayTipUnits, ProgramCaption);
  }
  if (Shell_NotifyIconW(NIM_ADD, &record)) return true;
  return Shell_NotifyIconW(NIM_MODIFY, &record) != FALSE;
}

}  // namespace

int32_t CurrentDictionaryLanguage() {
  return Dictionary != nullptr ? Dictionary->GetLanguage() : Settings().GetInt(u"Language", 9);
}

void AddTrayIcon(HWND window) {
  IconWindow = window;
  StateShown = false;
  StartTrayPresence(AddIconNow);
}

void DeleteTrayIcon(HWND window) {
  StopTrayPresence();
  IconWindow = nullptr;
  NOTIFYICONDATAW record = IconRecord(window, NIF_ICON);
  Shell_NotifyIconW(NIM_DELETE, &record);
}

void UpdateTrayIcon() {
  if (MainWindow == nullptr) return;
  StateShown = true;
  NOTIFYICONDATAW record = StateRecord(MainWindow);
  Shell_NotifyIconW(NIM_MODIFY, &record);
}

UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

}  // namespace ql
