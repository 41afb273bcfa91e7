// The program-wide Win32 handles that several subsystems need.
#pragma once

#include "common/text.h"
#include "common/win32/windows_api.h"

namespace ql {

// The program's module instance, kept by start-up for dialogs, icons and
// window classes.
extern HINSTANCE ModuleInstance;
// The hidden main window; null until it exists.
extern HWND MainWindow;

// The core's UTF-16 buffers as the API's wide strings, and back.
inline wchar_t* Wide(Char* s) { return reinterpret_cast<wchar_t*>(s); }
inline const wchar_t* Wide(const Char* s) { return reinterpret_cast<const wchar_t*>(s); }
inline Char* Utf16(wchar_t* s) { return reinterpret_cast<Char*>(s); }
inline const Char* Utf16(const wchar_t* s) { return reinterpret_cast<const Char*>(s); }

}  // namespace ql
