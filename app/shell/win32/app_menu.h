// The Application Menu shown from the tray icon, and the commands of every
// menu of the main window.
#pragma once

#include "common/win32/windows_api.h"
#include "shell/app_menu.h"

namespace ql {

// The menu's state now: settings, the dictionary in use, the loaded packs
// and whether the program starts with Windows.
void CurrentMenuState(MenuState* state);
// A popup menu holding the entries, with texts of the current language.
// The caller destroys it (its submenus go with it).
HMENU CreateApplicationMenu(const AppMenu& menu);
// The menu for the program's state now.
HMENU CreateCurrentApplicationMenu();
// Builds the menu afresh and tracks it at the pointer; the chosen command
// arrives afterwards as WM_COMMAND.
void ShowApplicationMenu(HWND window);

// Carries out the command of a WM_COMMAND (menu, accelerator or control).
void RunShellCommand(WORD command);

}  // namespace ql
