// The settings dialog in every interface language: each caption fits its
// control as the dialog draws it, and so does every quick-help text in the
// Quick Help box. When QL_SETTINGS_SHOT_DIR names a folder, the dialog also
// waits there, open, for a screenshot in each language the folder asks for
// (settings_screenshot_test.sh takes them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "common/win32/program_handles.h"
#include "i18n/language_packs.h"
#include "resources/resource.h"
#include "shell/settings_dialog_state.h"
#include "shell/win32/settings_dialog.h"
#include "wine/dialog_text_fit.h"
#include "wine/shell/shell_environment.h"

namespace ql {
namespace {

std::function<void(HWND)> TheScript;

HWND FindOpenDialog() {
  HWND dialog = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM found) -> BOOL {
        wchar_t name[32];
        GetClassNameW(window, name, 32);
        if (lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(window)) {
          *reinterpret_cast<HWND*>(found) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&dialog));
  return dialog;
}

// The dialog as the menu runs it; the script gets it once it is on screen
// and must close it.
void RunDialog(std::function<void(HWND)> script) {
  TheScript = std::move(script);
  UINT_PTR timer = SetTimer(nullptr, 0, 30, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = FindOpenDialog();
    if (dialog == nullptr) return;
    KillTimer(nullptr, id);
    TheScript(dialog);
  });
  SettingsDialog(MainWindow);
  KillTimer(nullptr, timer);
}

// Every quick-help text the box can show, measured in the box.
std::string CutQuickHelp(HWND dialog) {
  std::string cut;
  HWND box = GetDlgItem(dialog, IDC_QUICK_HELP_TEXT);
  RECT client;
  GetClientRect(box, &client);
  for (HWND control = GetWindow(dialog, GW_CHILD); control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
    const int32_t textId = QuickHelpTextId(GetDlgCtrlID(control));
    const SIZE need = test::TextSize(box, Wide(TranslatedText(textId)), client.right);
    if (need.cy > client.bottom) {
      cut += "quick help " + std::to_string(textId) + " needs " + std::to_string(need.cy) + " px of height, has " +
             std::to_string(client.bottom) + "\n";
    }
  }
  return cut;
}

const char* const kLanguageCodes[] = {"ro", "en", "it", "de", "fr"};

std::wstring ShotFolder() {
  const char* folder = std::getenv("QL_SETTINGS_SHOT_DIR");
  return folder == nullptr ? std::wstring() : std::wstring(folder, folder + strlen(folder));
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring TakenFile;
bool ShotTaken() { return FileExists(TakenFile); }

// Hands the dialog to the screenshot script when it asks for this language:
// the dialog's place on the screen, then a wait until the shot is taken.
void OfferScreenshot(HWND dialog, const char* code) {
  const std::wstring folder = ShotFolder();
  if (folder.empty()) return;
  const std::wstring base = folder + L"\\settings-" + std::wstring(code, code + strlen(code));
  if (!FileExists(base + L".wanted")) return;
  // Let the first quick-help tick fill the box and everything paint.
  test::PumpUntil([] { return false; }, 400);
  // The client area: without a window manager Wine draws no frame.
  RECT frame;
  GetClientRect(dialog, &frame);
  MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&frame), 2);
  const std::string place = std::to_string(frame.left) + " " + std::to_string(frame.top) + " " +
                            std::to_string(frame.right - frame.left) + " " + std::to_string(frame.bottom - frame.top) +
                            "\n";
  HANDLE file = CreateFileW((base + L".ready").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(file, place.data(), static_cast<DWORD>(place.size()), &written, nullptr);
  CloseHandle(file);
  TakenFile = base + L".taken";
  EXPECT_TRUE(test::PumpUntil(ShotTaken, 60000)) << "no screenshot taken for " << code;
}

class SettingsDialogTexts : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    test::ResetProgramState();
    SetCursorPos(2, 1000);  // away from the dialog: the general quick help shows
  }
  void TearDown() override { test::ResetProgramState(); }
};

TEST_P(SettingsDialogTexts, EveryCaptionAndQuickHelpFitsItsControl) {
  CurrentGuiLanguage = GetParam();
  RunDialog([](HWND dialog) {
    EXPECT_EQ(test::CutCaptions(dialog), "");
    EXPECT_EQ(CutQuickHelp(dialog), "");
    OfferScreenshot(dialog, kLanguageCodes[CurrentGuiLanguage]);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, SettingsDialogTexts,
                         ::testing::Values(kGuiRomanian, kGuiEnglish, kGuiItalian, kGuiGerman, kGuiFrench),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return std::string(kLanguageCodes[info.param]);
                         });

}  // namespace
}  // namespace ql
