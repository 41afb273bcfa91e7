// The diagnostic report, painted by the main window whenever it is visible.
#pragma once

#include "common/win32/windows_api.h"

namespace ql {

// The WM_PAINT of the main window.
void PaintDiagnosticReport(HWND window);

// Shows the main window after start-up when the settings ask for it
// (ShowDiagnosticWindow = 1, set only by editing the settings file).
void ShowDiagnosticWindowIfAsked();

}  // namespace ql
