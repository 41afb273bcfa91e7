// The parts of the program that the shell's windows need, set up once for
// the whole test program: the real platform, the global keyboard, the
// language packs next to the executable, and a hidden main window with its
// tray icon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/text.h"
#include "common/win32/windows_api.h"

namespace ql::test {

// Addresses the shell asked to open instead of starting a browser.
extern std::vector<std::u16string> OpenedAddresses;

// Settings that every test holds: the layout warnings are silenced (they
// would open a modal box, since the Romanian layout is missing here).
inline constexpr int32_t kQuietIntKeys = 2;

// Empties Settings but for the quiet keys and selects the English interface.
void ResetProgramState();

// Serves the thread's messages for about ms milliseconds, or until done()
// holds (checked between messages); returns done()'s last answer.
bool PumpUntil(bool (*done)(), int ms);

std::u16string WindowText(HWND window);
std::u16string DialogItemText(HWND dialog, int id);

}  // namespace ql::test
