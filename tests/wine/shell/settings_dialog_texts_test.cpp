// The settings dialog in every interface language: each caption on every
// page fits its control as the dialog draws it, and so does every
// quick-help text in the Quick Help box. When QL_SETTINGS_SHOT_DIR names a
// folder, the dialog also waits there, open, for a screenshot of each page
// in each language the folder asks for (settings_screenshot_test.sh takes
// them).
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

#include <commctrl.h>  // after the Windows headers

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

// Every quick-help text the box can show, for the controls of every page,
// measured in the box.
struct QuickHelpFit {
  HWND box;
  RECT client;
  std::string cut;
};

std::string CutQuickHelp(HWND dialog) {
  QuickHelpFit fit{GetDlgItem(dialog, IDC_QUICK_HELP_TEXT), {}, ""};
  GetClientRect(fit.box, &fit.client);
  EnumChildWindows(
      dialog,
      [](HWND control, LPARAM param) -> BOOL {
        auto* fit = reinterpret_cast<QuickHelpFit*>(param);
        const int32_t textId = QuickHelpTextId(GetDlgCtrlID(control));
        const SIZE need = test::TextSize(fit->box, Wide(TranslatedText(textId)), fit->client.right);
        if (need.cy > fit->client.bottom) {
          fit->cut += "quick help " + std::to_string(textId) + " needs " + std::to_string(need.cy) +
                      " px of height, has " + std::to_string(fit->client.bottom) + "\n";
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&fit));
  return fit.cut;
}

const char* const kLanguageCodes[] = {"ro", "en", "it", "de", "fr"};
const char* const kPageNames[kSettingsPageCount] = {"suggestions", "dictionary", "filters", "appearance"};

std::wstring ShotFolder() {
  const char* folder = std::getenv("QL_SETTINGS_SHOT_DIR");
  return folder == nullptr ? std::wstring() : std::wstring(folder, folder + strlen(folder));
}

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring TakenFile;
bool ShotTaken() { return FileExists(TakenFile); }

// A click on a tab, as the mouse gives it.
void SelectPage(HWND dialog, int index) {
  HWND tabs = GetDlgItem(dialog, IDC_SETTINGS_TABS);
  RECT item{};
  SendMessageW(tabs, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
  const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  SendMessageW(tabs, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(tabs, WM_LBUTTONUP, 0, at);
}

std::wstring WideName(const char* text) { return std::wstring(text, text + strlen(text)); }

// Hands the dialog, showing the page, to the screenshot script when it asks
// for this page in this language: the dialog's place on the screen, then a
// wait until the shot is taken.
void OfferScreenshot(HWND dialog, const char* code, int page) {
  const std::wstring folder = ShotFolder();
  if (folder.empty()) return;
  const std::wstring base = folder + L"\\settings-" + WideName(code) + L"-" + WideName(kPageNames[page]);
  if (!FileExists(base + L".wanted")) return;
  SelectPage(dialog, page);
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
    for (int page = 0; page < kSettingsPageCount; ++page) OfferScreenshot(dialog, kLanguageCodes[CurrentGuiLanguage], page);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
}

// The measure reaches every page, shown or hidden, and the tabs: a caption
// made too long on any page, and a tab strip too full for one row, are
// named.
TEST(SettingsDialogTextFit, NamesACutOnEveryPageAndTabsPastTheStripsWidth) {
  test::ResetProgramState();
  RunDialog([](HWND dialog) {
    ASSERT_EQ(test::CutCaptions(dialog), "");
    const int onePerPage[kSettingsPageCount] = {IDC_ACCEPT_TAB, IDC_DICT_ROMANIAN, IDC_FILTER_PROCESSES, IDC_FOLLOW_CURSOR};
    for (int id : onePerPage) {
      HWND control = SettingsControl(dialog, id);
      ASSERT_NE(control, nullptr) << id;
      wchar_t kept[512];
      GetWindowTextW(control, kept, 512);
      SetWindowTextW(control, (std::wstring(kept) + std::wstring(80, L'W')).c_str());
      EXPECT_EQ(test::CutCaptions(dialog).rfind(std::to_string(id) + " needs ", 0), 0u) << id;
      SetWindowTextW(control, kept);
    }
    HWND tabs = GetDlgItem(dialog, IDC_SETTINGS_TABS);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    wchar_t more[] = L"One more page with a long name";
    item.pszText = more;
    SendMessageW(tabs, TCM_INSERTITEMW, kSettingsPageCount, reinterpret_cast<LPARAM>(&item));
    SendMessageW(tabs, TCM_INSERTITEMW, kSettingsPageCount, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(test::CutCaptions(dialog).rfind(std::to_string(IDC_SETTINGS_TABS) + " needs ", 0), 0u);
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  test::ResetProgramState();
}

// A check box 4 px narrower than Wine needs to draw its caption (the box,
// the gap and the text as measured, but not the few pixels further right
// that Wine starts the text) is named as cut; 4 px wider, it fits.
TEST(SettingsDialogTextFit, NamesACheckBoxFourPixelsTooNarrow) {
  test::ResetProgramState();
  RunDialog([](HWND dialog) {
    HWND box = SettingsControl(dialog, IDC_ACCEPT_TAB);
    ASSERT_NE(box, nullptr);
    wchar_t caption[512];
    GetWindowTextW(box, caption, 512);
    const int measured = test::TextSize(box, caption, 0).cx + GetSystemMetrics(SM_CXMENUCHECK) + 4;
    RECT frame;
    GetWindowRect(box, &frame);
    const int height = frame.bottom - frame.top;
    SetWindowPos(box, nullptr, 0, 0, measured, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(test::CutCaptions(dialog).rfind(std::to_string(IDC_ACCEPT_TAB) + " needs ", 0), 0u);
    SetWindowPos(box, nullptr, 0, 0, measured + 4, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(test::CutCaptions(dialog), "");
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  test::ResetProgramState();
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, SettingsDialogTexts,
                         ::testing::Values(kGuiRomanian, kGuiEnglish, kGuiItalian, kGuiGerman, kGuiFrench),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return std::string(kLanguageCodes[info.param]);
                         });

}  // namespace
}  // namespace ql
