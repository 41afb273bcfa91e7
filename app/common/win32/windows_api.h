// Include this instead of <windows.h> in Win32 sources. The Windows headers
// define MessageBox, DeleteFile, ReplaceFile, VkKeyScan and VkKeyScanEx as
// macros, which would rename the platform's methods of the same names in
// whichever source includes them first; they are undefined here, so call the
// wide functions by their W names.
#pragma once

#include <windows.h>

#undef MessageBox
#undef DeleteFile
#undef ReplaceFile
#undef VkKeyScan
#undef VkKeyScanEx

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 buffers are passed to the API as wchar_t");
