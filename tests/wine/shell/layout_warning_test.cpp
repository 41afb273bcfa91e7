// The keyboard-layout warnings are no longer shown: what a layout cannot type
// is sent as the character itself. Wine offers only a US English layout here,
// so Romanian is never installed.
#include <gtest/gtest.h>

#include <string>

#include "engine/keyboard.h"
#include "i18n/language_packs.h"
#include "resources/resource.h"
#include "shell/win32/app_menu.h"
#include "shell/win32/apply_settings.h"
#include "store/settings.h"
#include "wine/shell/shell_environment.h"

namespace ql {
namespace {

// Closes, from a thread timer served by the modal loop, every warning box
// that opens while a call runs, and records its message.
struct BoxWatch {
  int boxes = 0;
  std::wstring message;
};
BoxWatch* g_watch = nullptr;

BOOL CALLBACK CloseWarningBox(HWND window, LPARAM) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  if (std::wstring(name) != L"#32770" || !IsWindowVisible(window)) return TRUE;
  wchar_t text[1024] = {};
  GetDlgItemTextW(window, IDC_WARNING_MESSAGE, text, 1024);
  ++g_watch->boxes;
  g_watch->message = text;
  SendMessageW(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

void CALLBACK WatchTick(HWND, UINT, UINT_PTR, DWORD) {
  if (g_watch != nullptr) EnumThreadWindows(GetCurrentThreadId(), CloseWarningBox, 0);
}

template <typename Call>
BoxWatch WatchBoxes(Call call) {
  BoxWatch watch;
  g_watch = &watch;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, WatchTick);
  call();
  KillTimer(nullptr, timer);
  g_watch = nullptr;
  return watch;
}

class LayoutWarningTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ResetProgramState();
    // Not silenced, whatever an earlier test left behind.
    Settings().SetInt(u"RequiredLayoutNotInstalled", 1);
    Settings().SetInt(u"UnsupportedLayoutWarning", 1);
  }
  void TearDown() override { test::ResetProgramState(); }
  static BoxWatch Apply() { return WatchBoxes([] { ApplySettings(); }); }
};

TEST_F(LayoutWarningTest, NeitherChoosingRomanianNorSwitchingOnWarnsAboutTheLayout) {
  // Every character arrives on any layout now; Romanian has no layout here.
  ASSERT_FALSE(IsLayoutInstalled(kLangRomanian));
  Settings().SetInt(u"Language", 9);
  LastAppliedLanguage = 9;
  Settings().SetInt(u"Language", 24);
  EXPECT_EQ(Apply().boxes, 0);
  EXPECT_EQ(LastAppliedLanguage, 24);
  Settings().SetInt(u"ApplicationEnabled", 0);
  EXPECT_EQ(WatchBoxes([] { RunShellCommand(IDM_TOGGLE_ENABLED); }).boxes, 0);
  EXPECT_EQ(Settings().GetInt(u"ApplicationEnabled", 0), 1);
  // The silencing keys are left as they were.
  EXPECT_EQ(Settings().GetInt(u"RequiredLayoutNotInstalled", -1), 1);
  EXPECT_EQ(Settings().GetInt(u"UnsupportedLayoutWarning", -1), 1);
}

}  // namespace
}  // namespace ql
