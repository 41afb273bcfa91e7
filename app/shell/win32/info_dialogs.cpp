#include "shell/win32/info_dialogs.h"

#include "common/platform.h"
#include "common/win32/program_handles.h"
// After windows.h, which it needs.
#include <shellapi.h>

#include "i18n/language_packs.h"
#include "i18n/win32/control_text.h"
#include "resources/resource.h"
#include "shell/program_texts.h"
#include "shell/settings_dialog_state.h"
#include "store/settings.h"

namespace ql {

namespace {

constexpr int kLineUnits = 1024;
// A warning message must leave room for its terminator in a 1000-unit text.
constexpr int kWarningMessageLimit = 1000;
constexpr int kNeverAgainResult = IDC_WARNING_NEVER_AGAIN;
constexpr int32_t kAboutBuildText = 10235;    // "%s": the caption, then the build
constexpr int32_t kAboutWebsiteText = 10236;  // "%s": the address

// The text under textId is used as a format, with argument filling its placeholder.
void SetTitleFromFormat(HWND dialog, int32_t textId, const Char* argument) {
  Char title[kLineUnits];
  FormatText(title, kLineUnits, TranslatedText(textId), {argument});
  SetWindowTextW(dialog, Wide(title));
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      SetControlText(dialog, IDC_ABOUT_GROUP, IDC_ABOUT_GROUP);
      Char line[kLineUnits];
      FormatText(line, kLineUnits, TranslatedText(kAboutBuildText), {ProgramCaption, u"002"});
      SetDlgItemTextW(dialog, IDC_ABOUT_BUILD, Wide(line));
      FormatText(line, kLineUnits, TranslatedText(kAboutWebsiteText), {kProductWebSite});
      SetDlgItemTextW(dialog, IDC_ABOUT_WEBSITE, Wide(line));
      SetTitleFromFormat(dialog, 10010, ProgramCaption);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      break;
  }
  return FALSE;
}

INT_PTR CALLBACK WelcomeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowTextW(dialog, Wide(TranslatedText(10038)));
      // Each control takes the text of its own id, so the ids from group to last text must stay
      // contiguous.
      for (int id = IDC_WELCOME_GROUP; id <= IDC_WELCOME_TEXT4; ++id) SetControlText(dialog, id, id);
      SetControlText(dialog, IDOK, 10035);
      Char line[kLineUnits];
      FormatText(line, kLineUnits, TranslatedText(10039), {ProgramCaption});
      SetDlgItemTextW(dialog, IDC_WELCOME_THANKS, Wide(line));
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        // EndDialog just marks the dialog for closing and returns, so this still runs. Both ways
        // of closing come through here.
        Settings().SetInt(u"FirstTimeRun", 0);
        return TRUE;
      }
      break;
  }
  return FALSE;
}

// Lives on ShowWarningBox's stack, which outlasts the modal dialog; the pointers are borrowed.
struct WarningRequest {
  const Char* message;
  const Char* helpPage;
};

bool HasHelpPage(const WarningRequest* request) {
  return request->helpPage != nullptr && request->helpPage[0] != 0;
}

INT_PTR CALLBACK WarningProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* request = reinterpret_cast<const WarningRequest*>(lParam);
      // WM_COMMAND carries other data in lParam, so the request's address is kept with the dialog.
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetControlText(dialog, IDC_WARNING_GROUP, IDC_WARNING_GROUP);
      SetControlText(dialog, IDC_WARNING_NEVER_AGAIN, IDC_WARNING_NEVER_AGAIN);
      SetControlText(dialog, IDC_WARNING_HELP, IDC_WARNING_HELP);
      // A message of 999 characters is shown; one of 1000 brings up the error box instead, and the
      // warning dialog then opens with its message and title as the template has them.
      if (StrLen(request->message) >= kWarningMessageLimit) {
        Os().MessageBox(u"Can not display Warning Box because the warning message is too big!", u"Error",
                        kMbIconError);
      } else {
        SetDlgItemTextW(dialog, IDC_WARNING_MESSAGE, Wide(request->message));
        Char title[kLineUnits];
        FormatText(title, kLineUnits, u"%s! -  %s", {TranslatedText(10003), ProgramCaption});
        SetWindowTextW(dialog, Wide(title));
      }
      // Without a page the Help button stays visible but greyed.
      if (!HasHelpPage(request)) EnableWindow(GetDlgItem(dialog, IDC_WARNING_HELP), FALSE);
      return TRUE;
    }
    case WM_COMMAND: {
      // Null until WM_INITDIALOG has stored the address, hence the check before the help page is
      // used.
      const auto* request = reinterpret_cast<const WarningRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
      switch (LOWORD(wParam)) {
        case IDC_WARNING_HELP:
          if (request != nullptr && HasHelpPage(request)) {
            Char address[kLineUnits];
            WarningHelpAddress(address, kLineUnits, request->helpPage);
            // A link that cannot be opened is ignored.
            ShellExecuteW(dialog, L"open", Wide(address), nullptr, nullptr, SW_SHOWMAXIMIZED);
          }
          return TRUE;
        case IDOK:
          // The tick counts just when the box is closed with OK; the caller does the storing.
          EndDialog(dialog, IsDlgButtonChecked(dialog, IDC_WARNING_NEVER_AGAIN) == BST_CHECKED ? kNeverAgainResult
                                                                                              : IDOK);
          return TRUE;
        default:
          // Escape (IDCANCEL) and everything else leave the box open.
          return TRUE;
      }
    }
  }
  return FALSE;
}

}  // namespace

void ShowAboutBox() {
  DialogBoxParamW(ModuleInstance, MAKEINTRESOURCEW(IDD_ABOUT), MainWindow, AboutProc, 0);
}

void ShowWelcome() {
  DialogBoxParamW(ModuleInstance, MAKEINTRESOURCEW(IDD_WELCOME), MainWindow, WelcomeProc, 0);
}

// With helpPage "page" the result is the web site followed by "page?ver=1_38&src=warning". The
// site and the page are joined without a separator.
int WarningHelpAddress(Char* out, int cap, const Char* helpPage) {
  return FormatText(out, cap, u"%s%s?ver=%s_%s&src=warning", {kProductWebSite, helpPage, u"1", u"38"});
}

int ShowWarningBox(const Char* settingsKey, const Char* message, const Char* helpPage) {
  // A missing key reads as 1, so a warning shows until it has been silenced.
  if (Settings().GetInt(settingsKey, 1) == 0) return 0;
  MessageBeep(MB_ICONEXCLAMATION);
  // A null message becomes an empty one, because the dialog procedure measures it without a check.
  WarningRequest request{message == nullptr ? u"" : message, helpPage};
  const INT_PTR result = DialogBoxParamW(ModuleInstance, MAKEINTRESOURCEW(IDD_WARNING), MainWindow, WarningProc,
                                         reinterpret_cast<LPARAM>(&request));
  // If the dialog cannot be created the result is not kNeverAgainResult, so the setting stays as
  // it was.
  if (result == kNeverAgainResult) Settings().SetInt(settingsKey, 0);
  return static_cast<int>(result);
}

}  // namespace ql
