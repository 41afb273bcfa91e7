// Shows the real popup with three items (the second highlighted) in light
// mode, then in dark mode, then under high contrast where Wine switches it
// on, and reports for each where the rows are and which colours the palette
// code gives for that mode. The script takes a screenshot of each.
//
//   popup_theme_helper.exe <folder>
//
// For each mode (light, dark, contrast) it writes <folder>\<mode>.txt, ending
// with the line "ready", and waits for <folder>\<mode>.taken. The registry
// value and the high-contrast flag are put back before it exits, because the
// tier's other tests share the prefix.
#include "common/win32/windows_api.h"

#include <cstdio>
#include <string>

#include "common/win32/win32_platform.h"
#include "popup/popup_palette.h"
#include "popup/smart_popup.h"
#include "popup/win32/popup_window_win32.h"
#include "popup_target.h"

namespace {

const wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
using ql::test::PumpMessages;
using ql::test::PumpUntil;
using ql::test::TextWidth;

bool SetLightTheme(DWORD value) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalize, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return false;
  const bool ok = RegSetValueExW(key, L"AppsUseLightTheme", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                 sizeof(value)) == ERROR_SUCCESS;
  RegCloseKey(key);
  return ok;
}

void AnnounceColourSet() {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"),
                      SMTO_ABORTIFHUNG, 5000, &result);
}

bool SetHighContrast(bool on) {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof(contrast);
  contrast.dwFlags = on ? HCF_HIGHCONTRASTON : 0;
  return SystemParametersInfoW(SPI_SETHIGHCONTRAST, sizeof(contrast), &contrast, SPIF_SENDCHANGE) != FALSE;
}

bool HighContrastOn() {
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof(contrast);
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
         (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

void Hex(FILE* out, const char* name, ql::Colour c) {
  std::fprintf(out, "%s #%02X%02X%02X\n", name, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

bool SamePalette(const ql::PopupPalette& a, const ql::PopupPalette& b) {
  return a.background == b.background && a.remainder == b.remainder && a.prefix == b.prefix &&
         a.selectedBackground == b.selectedBackground && a.selectedRemainder == b.selectedRemainder &&
         a.selectedPrefix == b.selectedPrefix && a.fill == b.fill && a.ownFill == b.ownFill &&
         a.opaque == b.opaque;
}

// Writes what the script needs for one mode and waits until it has its
// screenshot. False when the script never answered.
bool Report(const std::wstring& folder, const wchar_t* mode, ql::SmartPopup* popup, const ql::PopupPalette& expected,
            bool switched) {
  HWND window = ql::PopupWindowHandle();
  const std::wstring base = folder + L"\\" + mode;
  FILE* out = _wfopen((base + L".txt").c_str(), L"wb");
  if (out == nullptr) return false;
  std::fprintf(out, "switched %d\n", switched ? 1 : 0);
  std::fprintf(out, "palette %d\n", SamePalette(popup->Palette(), expected) ? 1 : 0);
  std::fprintf(out, "highcontrast %d\n", HighContrastOn() ? 1 : 0);
  std::fprintf(out, "visible %d\n", IsWindowVisible(window) ? 1 : 0);
  Hex(out, "background", expected.background);
  Hex(out, "selected", expected.selectedBackground);
  // Around the rows: the palette's own fill, or the class brush's window colour.
  Hex(out, "fill", expected.ownFill ? expected.fill : GetSysColor(COLOR_WINDOW));
  Hex(out, "syswindow", GetSysColor(COLOR_WINDOW));
  Hex(out, "syshighlight", GetSysColor(COLOR_HIGHLIGHT));
  RECT rect{};
  GetWindowRect(window, &rect);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  std::fprintf(out, "popup %ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
  // Each row: top, bottom, the left edge of its text and the right edge of it.
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, static_cast<ql::Win32PopupWindow&>(popup->Window()).Font());
  const wchar_t* items[3] = {L" hello ", L" help ", L" helmet "};
  const int margin = popup->Margin();
  const int height = popup->ItemHeight();
  for (int i = 0; i < 3; ++i) {
    const int left = client.x + margin;
    const int top = client.y + margin + i * (height + 1);
    std::fprintf(out, "row %d %d %d %d %d\n", i, top, top + height, left, left + TextWidth(dc, items[i]));
  }
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  std::fprintf(out, "ready\n");
  std::fclose(out);
  const std::wstring taken = base + L".taken";
  return PumpUntil([&] { return GetFileAttributesW(taken.c_str()) != INVALID_FILE_ATTRIBUTES; }, 120000);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::wstring folder = argv[1];
  ql::Win32Platform platform;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!SetLightTheme(1)) return 3;

  const ql::test::PopupTarget target =
      ql::test::ShowPopupTarget(instance, L"QuilloThemeTarget", L"Popup theme target");
  PumpUntil([&] { return GetForegroundWindow() == target.window; }, 15000);

  ql::SmartPopup* popup = ql::test::ShowThreeItemPopup(instance, true);
  int status = 0;
  if (!PumpUntil([&] { return popup->FadeState == ql::SmartPopup::Shown; }, 15000)) status = 4;
  PumpMessages();

  const ql::PopupPalette light = ql::LightPopupPalette();
  if (status == 0 && !Report(folder, L"light", popup, light, true)) status = 5;

  // Dark mode: the value the settings app writes, then its announcement.
  const ql::PopupPalette dark = ql::DarkPopupPalette();
  if (status == 0) {
    SetLightTheme(0);
    AnnounceColourSet();
    const bool switched = PumpUntil([&] { return SamePalette(popup->Palette(), dark); }, 15000);
    PumpUntil([&] { return popup->FadeState == ql::SmartPopup::Shown; }, 15000);
    PumpMessages();
    if (!Report(folder, L"dark", popup, dark, switched)) status = 6;
  }

  // High contrast, where Wine lets a program switch it on.
  if (status == 0) {
    SetHighContrast(true);
    const bool on = HighContrastOn();
    const ql::PopupPalette contrast = ql::HighContrastPopupPalette(platform.ReadSystemAppearance());
    bool switched = false;
    if (on) {
      SendMessageW(ql::PopupWindowHandle(), WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0);
      switched = PumpUntil([&] { return SamePalette(popup->Palette(), contrast); }, 15000);
      PumpUntil([&] { return popup->FadeState == ql::SmartPopup::Shown; }, 15000);
      PumpMessages();
    }
    if (!Report(folder, L"contrast", popup, contrast, on && switched)) status = 7;
  }

  SetHighContrast(false);
  SetLightTheme(1);
  AnnounceColourSet();
  ql::DestroySmartPopup();
  DestroyWindow(target.window);
  return status;
}
