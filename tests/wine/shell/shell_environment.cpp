/*
 * Builds the program state the shell tests share and offers helpers to reset it, serve messages
 * and read window text. The GoogleTest environment runs once around the tests, creating the main
 * window and destroying it at the end. Opened addresses are recorded in a list that each reset
 * clears.
 */
#include "wine/shell/shell_environment.h"

#include <gtest/gtest.h>

#include "common/win32/program_handles.h"
#include "common/win32/win32_platform.h"
#include "engine/keyboard.h"
#include "i18n/language_packs.h"
#include "shell/program_texts.h"
#include "shell/win32/help_page.h"
#include "shell/win32/main_window.h"
#include "store/settings.h"

namespace ql::test {

std::vector<std::u16string> OpenedAddresses;

namespace {

// In the order of the program: the platform first, then the keyboard.
Win32Platform ThePlatform;
Keyboard TheKeyboard;

void RecordAddress(const Char* address) { OpenedAddresses.emplace_back(address); }

class ShellEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    SetGlobalKeyboard(&TheKeyboard);
    ModuleInstance = GetModuleHandleW(nullptr);
    OpenAddress = RecordAddress;
    FindProgramFolder();
    BuildVersionString();
    BuildProgramCaption();
    ResetProgramState();
    LoadLanguagePacks(1);
    LoadMainWindowClassName();
    CreateMainWindow();
    // A fatal failure here makes GoogleTest skip the tests, though TearDown still runs.
    ASSERT_NE(MainWindow, nullptr);
  }

  void TearDown() override {
    DestroyWindow(MainWindow);
    MainWindow = nullptr;
    MSG message;
    // Discards what is still queued for the thread, a WM_QUIT included, without dispatching it.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    DestroyLanguagePacks();
  }
};

// Registered during static initialization, before the tests run; GoogleTest owns and deletes the
// object.
const auto* const Registered = ::testing::AddGlobalTestEnvironment(new ShellEnvironment);

}  // namespace

void ResetProgramState() {
  Char missing[kSettingsPathUnits];
  BuildDataFilePath(missing, kSettingsPathUnits, u"no_such_settings_file.dat");
  Settings().LoadFile(missing);
  // Set after LoadFile, since loading the missing file empties the settings.
  Settings().SetInt(u"RequiredLayoutNotInstalled", 0);
  Settings().SetInt(u"UnsupportedLayoutWarning", 0);
  CurrentGuiLanguage = kGuiEnglish;
  OpenedAddresses.clear();
}

bool PumpUntil(bool (*done)(), int ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    if (GetTickCount() - start > static_cast<DWORD>(ms)) return done();
    MSG message;
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      // The main window is only destroyed at the end; a quit here would
      // come from a test that ended the program on purpose.
      if (message.message == WM_QUIT) continue;
      // A message IsDialogMessageW handles is already dispatched, so dispatching it again would
      // process it twice.
      if (!IsDialogMessageW(GetActiveWindow(), &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    } else {
      // Sleeps at most 10 ms, so done() is polled even when no message arrives.
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  return true;
}

std::u16string WindowText(HWND window) {
  // Longer text is cut to 2047 units plus the terminator.
  wchar_t text[2048];
  GetWindowTextW(window, text, 2048);
  return Utf16(text);
}

std::u16string DialogItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

}  // namespace ql::test
