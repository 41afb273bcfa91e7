// The keyboard-layout warnings as the running program shows them. Wine
// offers only a US English layout here: Romanian is never installed, and the
// thread's own layout never calls for the unsupported-layout warning.
#include <gtest/gtest.h>

#include <string>

#include "engine/keyboard.h"
#include "i18n/language_packs.h"
#include "resources/resource.h"
#include "shell/program_texts.h"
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

TEST_F(LayoutWarningTest, ChoosingRomanianWithoutItsLayoutWarnsOncePerChange) {
  ASSERT_FALSE(IsLayoutInstalled(kLangRomanian));
  Char expected[1000];
  FormatText(expected, 1000, TranslatedText(10004), {kProductWord});
  const std::wstring expectedText(reinterpret_cast<const wchar_t*>(expected));

  Settings().SetInt(u"Language", 9);
  LastAppliedLanguage = 9;
  Settings().SetInt(u"Language", 24);
  BoxWatch first = Apply();
  EXPECT_EQ(first.boxes, 1) << "no warning when Romanian was chosen";
  EXPECT_EQ(first.message, expectedText);
  EXPECT_EQ(Apply().boxes, 0) << "warned again with the language unchanged";
  Settings().SetInt(u"Language", 9);
  EXPECT_EQ(Apply().boxes, 0);
  Settings().SetInt(u"Language", 24);
  EXPECT_EQ(Apply().boxes, 1) << "no warning on the second change to Romanian";
}

TEST_F(LayoutWarningTest, TheUsLayoutNeedsNoUnsupportedLayoutWarning) {
  int result = -1;
  EXPECT_EQ(WatchBoxes([&result] { result = CheckKeyboardLayout(); }).boxes, 0);
  EXPECT_EQ(result, 0);
}

}  // namespace
}  // namespace ql
