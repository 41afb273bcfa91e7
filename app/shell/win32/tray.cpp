#include "shell/win32/tray.h"

#include <shellapi.h>

#include "common/win32/program_handles.h"
#include "dictionary/dictionary.h"
#include "resources/resource.h"
#include "shell/program_texts.h"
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

}  // namespace

int32_t CurrentDictionaryLanguage() {
  return Dictionary != nullptr ? Dictionary->GetLanguage() : Settings().GetInt(u"Language", 9);
}

void AddTrayIcon(HWND window) {
  NOTIFYICONDATAW record = IconRecord(window, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  record.hIcon = ProgramIcon(IDI_TRAY_START);
  StrCopy(Utf16(record.szTip), kTrayTipUnits, ProgramCaption);
  Shell_NotifyIconW(NIM_ADD, &record);
}

void DeleteTrayIcon(HWND window) {
  NOTIFYICONDATAW record = IconRecord(window, NIF_ICON);
  Shell_NotifyIconW(NIM_DELETE, &record);
}

void UpdateTrayIcon() {
  if (MainWindow == nullptr) return;
  const bool enabled = Settings().GetInt(u"ApplicationEnabled", 1) != 0;
  NOTIFYICONDATAW record = IconRecord(MainWindow, NIF_MESSAGE | NIF_ICON | NIF_TIP);
  record.hIcon = ProgramIcon(enabled ? IDI_TRAY_ENABLED : IDI_TRAY_DISABLED);
  FormatTrayTip(Utf16(record.szTip), enabled, ProgramCaption, CurrentDictionaryLanguage());
  Shell_NotifyIconW(NIM_MODIFY, &record);
}

}  // namespace ql
