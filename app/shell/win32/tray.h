// The notification-area icon of the main window.
#pragma once

#include <cstdint>

#include "common/win32/windows_api.h"

namespace ql {

inline constexpr UINT kTrayIconId = 101;
// Sent by the icon for mouse activity over it, with the mouse message in lParam.
inline constexpr UINT WM_TRAY_NOTIFY = WM_USER + 1;

// The icon exists from the main window's WM_CREATE to its WM_DESTROY; a
// failed add is retried on a timer, and the icon is added again whenever
// the shell broadcasts TaskbarCreatedMessage (OnTaskbarCreated).
void AddTrayIcon(HWND window);
void DeleteTrayIcon(HWND window);
// Icon and tip from ApplicationEnabled and the dictionary in use.
void UpdateTrayIcon();
// "TaskbarCreated", registered once; 0 when registration failed.
UINT TaskbarCreatedMessage();

// The language of the dictionary in use (the stored setting while no
// dictionary exists yet).
int32_t CurrentDictionaryLanguage();

}  // namespace ql
