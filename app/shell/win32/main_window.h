// The hidden main window: its class, its creation and its procedure.
#pragma once

#include "common/win32/windows_api.h"

namespace ql {

inline constexpr int kClassNameUnits = 1024;
// String-table entry 109, loaded by start-up.
extern wchar_t MainWindowClassName[kClassNameUnits];

void LoadMainWindowClassName();
// Registers the class and creates MainWindow hidden and layered. The
// program goes on without it when that fails.
void CreateMainWindow();

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace ql
