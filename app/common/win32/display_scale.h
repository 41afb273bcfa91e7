// The display scale of a monitor. The per-monitor function exists from
// Windows 8.1 on and is looked up at run time, so that the program still
// starts where it is missing; there the screen's DPI answers.
#pragma once

#include <cstdint>

#include "common/win32/windows_api.h"

namespace ql {

uint32_t DpiAtPoint(int32_t x, int32_t y);  // of the monitor nearest the point
uint32_t DpiOfWindowMonitor(HWND window);   // of the window's monitor; the primary for none

}  // namespace ql
