// The hidden main window: its class, its creation and its procedure.
#pragma once

#include "common/win32/windows_api.h"

namespace ql {

inline constexpr int kClassNameUnits = 1024;
// Posted by the dictionary worker when a list waits to be swapped in.
inline constexpr UINT WM_DICTIONARY_READY = WM_APP + 0x21;
// String-table entry 109, loaded by start-up.
extern wchar_t MainWindowClassName[kClassNameUnits];

void LoadMainWindowClassName();
// Registers the class and creates MainWindow hidden and layered. The
// program goes on without it when that fails.
void CreateMainWindow();

// The dictionary worker's notice: posts WM_DICTIONARY_READY to MainWindow.
void PostDictionaryReady();

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace ql
