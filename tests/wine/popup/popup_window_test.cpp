// The popup's real window under Wine: its class and styles, its font, the
// fade timer driving the layered alpha, the rounded corners it asks for,
// and the window made without its popup.
#include "common/win32/windows_api.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/win32/win32_platform.h"
#include "popup/smart_popup.h"
#include "popup/win32/popup_window_win32.h"
#include "popup_target.h"

namespace ql {
namespace {

// Message boxes go to stderr instead of waiting for a user.
class QuietPlatform final : public Win32Platform {
 public:
  // Prints "message box", the style in decimal, then caption and text on one line, the form the
  // death test matches. The limits keep the 512-byte line from overflowing: the caption takes at
  // most 100 units and the text stops at index 500. Each unit is cut to one byte, which suits
  // ASCII messages.
  int MessageBox(const Char* text, const Char* caption, uint32_t style) override {
    char line[512];
    int n = 0;
    for (const Char* p = caption; *p != 0 && n < 100; ++p) line[n++] = static_cast<char>(*p);
    line[n++] = ':';
    line[n++] = ' ';
    for (const Char* p = text; *p != 0 && n < 500; ++p) line[n++] = static_cast<char>(*p);
    line[n] = 0;
    std::fprintf(stderr, "message box %u %s\n", style, line);
    // Flushed at once, because the program may end right after the box.
    std::fflush(stderr);
    return 1;
  }
};

using test::PumpUntil;

class PopupWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    popup = CreateSmartPopup(GetModuleHandleW(nullptr));
    window = PopupWindowHandle();
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override { DestroySmartPopup(); }
  // Returns 0xEE when the window has no layered attributes, a value apart from the 153 and 0 that
  // the fade test expects.
  BYTE Alpha() const {
    BYTE alpha = 0;
    DWORD flags = 0;
    COLORREF key = 0;
    if (!GetLayeredWindowAttributes(window, &key, &alpha, &flags)) return 0xEE;
    return alpha;
  }

  // Being a member, the platform exists before SetUp creates the popup and outlasts TearDown,
  // which destroys it.
  QuietPlatform platform;
  SmartPopup* popup = nullptr;
  HWND window = nullptr;
  wchar_t text[3][50] = {L"hello", L"help", L"helmet"};
  // The slots point into the text arrays above, so the strings stay valid for as long as the
  // fixture does.
  Char* slots[3] = {reinterpret_cast<Char*>(text[0]), reinterpret_cast<Char*>(text[1]),
                    reinterpret_cast<Char*>(text[2])};
};

TEST_F(PopupWindowTest, IsAHiddenDisabledTopmostToolWindowOfItsOwnClass) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  EXPECT_STREQ(name, L"BVK.SmartPopupWindow");
  GetWindowTextW(window, name, 64);
  EXPECT_STREQ(name, L"SmartPopup");
  EXPECT_EQ(GetClassLongPtrW(window, GCL_STYLE), static_cast<ULONG_PTR>(CS_HREDRAW | CS_VREDRAW));
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  // The mask also names styles that must be absent. WS_CAPTION contains the WS_BORDER bit, so a
  // border alone passes while a full caption would not.
  EXPECT_EQ(style & (WS_POPUP | WS_DISABLED | WS_BORDER | WS_VISIBLE | WS_CAPTION | WS_CHILD),
            WS_POPUP | WS_DISABLED | WS_BORDER);
  const LONG_PTR exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
  // WS_EX_LAYERED must still be missing here, since it comes only with the fade.
  EXPECT_EQ(exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED | WS_EX_APPWINDOW),
            WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  EXPECT_FALSE(IsWindowVisible(window));
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.left, 400);
  EXPECT_EQ(rect.top, 400);
  EXPECT_EQ(rect.right - rect.left, 200);
  EXPECT_EQ(rect.bottom - rect.top, 200);
}

TEST_F(PopupWindowTest, FontIsAntialiasedArialOfTwentyPixelsPerSize) {
  const struct {
    int size;
    LONG height;
  } cases[] = {{3, 60}, {1, 20}, {4, 80}, {0, 60}};
  for (const auto& c : cases) {
    popup->SetFontSize(c.size);
    LOGFONTW font{};
    ASSERT_NE(GetObjectW(static_cast<Win32PopupWindow&>(popup->Window()).Font(), sizeof(font), &font), 0);
    EXPECT_EQ(font.lfHeight, c.height) << c.size;
    EXPECT_EQ(font.lfQuality, ANTIALIASED_QUALITY);
    EXPECT_EQ(font.lfWeight, FW_DONTCARE);
    EXPECT_EQ(font.lfCharSet, ANSI_CHARSET);
    EXPECT_STREQ(font.lfFaceName, L"Arial");
  }
}

TEST_F(PopupWindowTest, TheFadeTimerMakesItLayeredAndFadesInAndOut) {
  popup->SetPrefixLength(3);
  popup->SetItems(slots, 3);
  popup->Show();
  EXPECT_TRUE(IsWindowVisible(window));
  ASSERT_TRUE(PumpUntil([&] { return popup->FadeState == SmartPopup::Shown; }, 10000));
  EXPECT_NE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  // 153 is 60 percent of 255, so the popup stays partly transparent even when fully shown.
  EXPECT_EQ(Alpha(), 153);

  // Sized for the rows: the widest text plus margins and border, three rows
  // one pixel apart.
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right - rect.left, popup->ItemWidth() + 16);
  // The 19 is the same 16 as in the width plus one pixel for each of the three rows; rows of 60
  // would give 199.
  EXPECT_EQ(rect.bottom - rect.top, 3 * popup->ItemHeight() + 19);
  EXPECT_GT(popup->ItemHeight(), 40) << "measured with the 60-pixel font";

  popup->Hide();
  ASSERT_TRUE(PumpUntil([&] { return popup->FadeState == SmartPopup::Hidden; }, 10000));
  EXPECT_FALSE(IsWindowVisible(window));
  // A 0 here is a real alpha, as Alpha() would give 0xEE had the layered attributes gone with
  // hiding.
  EXPECT_EQ(Alpha(), 0);
}

// What the window asked of the Desktop Window Manager, and its answer.
struct CornerRequest {
  int calls = 0;
  HWND window = nullptr;
  DWORD attribute = 0;
  DWORD value = 0;
  DWORD size = 0;
};
CornerRequest g_cornerRequest;
HRESULT g_cornerAnswer = S_OK;

HRESULT WINAPI RecordingSetAttribute(HWND window, DWORD attribute, LPCVOID value, DWORD size) {
  CornerRequest& r = g_cornerRequest;
  ++r.calls;
  r.window = window;
  r.attribute = attribute;
  r.size = size;
  r.value = size == sizeof(DWORD) ? *static_cast<const DWORD*>(value) : 0;
  return g_cornerAnswer;
}

TEST_F(PopupWindowTest, AsksForSmallRoundedCornersAndShowsWhereTheSystemRefusesThem) {
  const struct {
    const char* what;
    DwmSetWindowAttributeFunction setAttribute;
    HRESULT answer;
    bool taken;
  } cases[] = {
      {"Windows 11", RecordingSetAttribute, S_OK, true},
      {"refused, as before Windows 11", RecordingSetAttribute, E_INVALIDARG, false},
      {"no DwmSetWindowAttribute", nullptr, S_OK, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DestroySmartPopup();
    g_cornerRequest = {};
    g_cornerAnswer = c.answer;
    popup = CreateSmartPopup(GetModuleHandleW(nullptr), c.setAttribute);
    window = PopupWindowHandle();
    ASSERT_NE(window, nullptr);
    if (c.setAttribute != nullptr) {
      EXPECT_EQ(g_cornerRequest.calls, 1);
      EXPECT_EQ(g_cornerRequest.window, window);
      EXPECT_EQ(g_cornerRequest.attribute, 33u);  // DWMWA_WINDOW_CORNER_PREFERENCE
      EXPECT_EQ(g_cornerRequest.value, 3u);       // DWMWCP_ROUNDSMALL
      EXPECT_EQ(g_cornerRequest.size, sizeof(DWORD));
    }
    EXPECT_EQ(RoundPopupCorners(window, c.setAttribute), c.taken);

    popup->SetPrefixLength(3);
    popup->SetItems(slots, 3);
    popup->Show();
    ASSERT_TRUE(PumpUntil([&] { return popup->FadeState == SmartPopup::Shown; }, 10000));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(Alpha(), 153);
    popup->Hide();
    ASSERT_TRUE(PumpUntil([&] { return popup->FadeState == SmartPopup::Hidden; }, 10000));
  }
}

TEST(PopupCornersTest, DwmSetWindowAttributeIsFoundInDwmapi) {
  // Wine's dwmapi.dll exports it too (Wine 8 answers S_OK).
  const DwmSetWindowAttributeFunction setAttribute = LoadedDwmSetWindowAttribute();
  EXPECT_NE(setAttribute, nullptr);
  EXPECT_EQ(LoadedDwmSetWindowAttribute(), setAttribute);
}

TEST(PopupWindowDeathTest, AWindowWithoutItsPopupEndsTheProgramQuietly) {
  // The block runs in a child process. The last argument of CreateWindowExW, where the popup's
  // pointer belongs, is null, so the window must show its error and end the program with code 0
  // during creation. If the call returns instead, _Exit(7) makes the exit code wrong. The 16 in
  // the pattern is the style MB_ICONERROR.
  EXPECT_EXIT(
      {
        QuietPlatform platform;
        CreateSmartPopup(GetModuleHandleW(nullptr));  // registers the class
        CreateWindowExW(0, L"BVK.SmartPopupWindow", L"orphan", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
        std::fprintf(stderr, "still running\n");
        std::_Exit(7);
      },
      ::testing::ExitedWithCode(0),
      "message box 16 Error: You must pass a pointer to a SmartPopup object when you create this type of window");
}

}  // namespace
}  // namespace ql
