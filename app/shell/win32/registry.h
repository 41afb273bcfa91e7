// What the program keeps in the current user's registry hive: the
// start-with-Windows entry and the language chosen in the installer.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "common/win32/windows_api.h"

namespace ql {

// Registry strings are read into buffers of this many units, terminator
// included.
inline constexpr int kRegistryStringUnits = 1000;

// A subkey of HKEY_CURRENT_USER, or null when it cannot be opened.
HKEY OpenUserKey(const Char* subKey);
// Reads a REG_SZ value into out (kRegistryStringUnits). A value of another
// type, or one without room for its terminator, counts as absent. On
// failure out is emptied and the result is false; a null key just fails.
bool ReadRegistryString(HKEY key, const Char* valueName, Char* out);

// Whether the Run value names this executable, letter case aside, quoted or
// bare.
bool IsStartWithWindowsOn();
// Deletes the Run value; failures are ignored.
void RemoveStartWithWindows();
// Creates the Run value with this executable's full path in double quotes;
// true when written.
bool AddStartWithWindows();

// The installer's language as the locale id it stored (1031 for German);
// -1 when nothing usable is stored.
int32_t InstallerLocale();

// The user-interface language that matches the installer's language;
// English (1) when nothing usable is stored.
int32_t InstallerLanguageIndex();

}  // namespace ql
