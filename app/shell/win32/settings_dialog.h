// The settings dialog with its live quick help.
#pragma once

#include <cstdint>

#include "common/win32/windows_api.h"

namespace ql {

inline constexpr UINT_PTR kQuickHelpTimerId = 1;
inline constexpr UINT kQuickHelpPeriodMs = 100;
// Suggestions, Dictionary, Filters, Appearance: the tabs in their order.
inline constexpr int kSettingsPageCount = 4;

// Runs the dialog modally; 1 after OK (settings stored and applied), 2
// after Cancel, 1018 after Help (nothing stored).
INT_PTR SettingsDialog(HWND owner);
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Every control of the settings dialog by its id, whichever page holds it;
// nullptr when none does. The pages are child dialogs of the dialog, so
// GetDlgItem(dialog, id) finds only the tabs, the quick help, OK, Cancel and
// Help: reach every control through this (IsDlgButtonChecked, SetDlgItemText
// and the like on the dialog miss the controls on the pages). A new control
// needs nothing more than its place in a page's template.
HWND SettingsControl(HWND dialog, int id);

// The index of the page that shows, and a page brought to the front as if
// its tab were clicked (an index outside the tabs changes nothing).
int SettingsPageShown(HWND dialog);
void SelectSettingsPage(HWND dialog, int index);

// The id of the dialog control under the pointer, looking through group
// boxes and into controls without an id; -2 outside the window or past
// depth 10.
int32_t ControlUnderCursor(HWND window, int depth);

}  // namespace ql
