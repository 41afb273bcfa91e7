// The commands of the Application Menu, the class menu and the
// accelerators: what each one stores in Settings and what it asks of the
// rest of the program.
#pragma once

#include <cstdint>

namespace ql {

// What a command may set in motion beyond Settings. The Win32 side fills it
// with the real operations; a null entry means that operation is not part
// of this program, and its command then does nothing.
struct ShellActions {
  void (*applySettings)() = nullptr;
  bool (*isStartWithWindowsOn)() = nullptr;
  void (*createStartWithWindows)() = nullptr;
  void (*removeStartWithWindows)() = nullptr;
  void (*showAboutBox)() = nullptr;
  void (*endProgram)() = nullptr;
  void (*showSettingsDialog)() = nullptr;
  void (*openUserGuide)() = nullptr;
  void (*showAddWordDialog)() = nullptr;
  void (*showWordsDialog)() = nullptr;
  void (*showExpanderConfig)() = nullptr;
};

// Carries out one command (the low word of WM_COMMAND's wParam). Returns
// false for a command the program does not have; nothing happens then.
bool RunMenuCommand(int32_t command, const ShellActions& actions);

}  // namespace ql
