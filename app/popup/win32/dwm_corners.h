// The window corner preference of the Desktop Window Manager (Windows 11),
// which MinGW-w64's dwmapi.h does not declare. Declared from Microsoft's
// documentation of DwmSetWindowAttribute, DWMWINDOWATTRIBUTE and
// DWM_WINDOW_CORNER_PREFERENCE; the function is looked up at run time.
#pragma once

#include "common/win32/windows_api.h"

namespace ql {

inline constexpr DWORD kDwmaWindowCornerPreference = 33;  // DWMWA_WINDOW_CORNER_PREFERENCE
inline constexpr DWORD kDwmCornerRoundSmall = 3;          // DWMWCP_ROUNDSMALL

using DwmSetWindowAttributeFunction = HRESULT(WINAPI*)(HWND window, DWORD attribute, LPCVOID value, DWORD size);

}  // namespace ql
