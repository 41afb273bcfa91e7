// What the mouse-hook test and its helper process share.
#pragma once

#include <windows.h>

#define QL_MOUSE_HELPER_CLASS L"QuilloMouseHookHelper"
// Answered with the number of button, wheel and X-button messages the
// helper's window has received (client and non-client).
#define QL_MOUSE_HELPER_COUNT (WM_APP + 1)
// Answered with the number of WM_LBUTTONDBLCLK among them.
#define QL_MOUSE_HELPER_DOUBLE_CLICKS (WM_APP + 2)
// The helper's window, in screen coordinates.
#define QL_MOUSE_HELPER_X 200
#define QL_MOUSE_HELPER_Y 150
#define QL_MOUSE_HELPER_W 400
#define QL_MOUSE_HELPER_H 300
// Height of the strip at the top of the client area that answers as the
// caption bar.
#define QL_MOUSE_HELPER_CAPTION 30
