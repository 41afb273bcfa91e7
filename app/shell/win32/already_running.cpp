/*
 * Runs a modal notice whose controls are filled from the translation table as it opens, and which
 * OK or Cancel ends.
 */
#include "shell/win32/already_running.h"

#include "common/win32/program_handles.h"
#include "i18n/language_packs.h"
#include "i18n/win32/control_text.h"
#include "resources/resource.h"
#include "shell/program_texts.h"

namespace ql {

namespace {

INT_PTR CALLBACK AlreadyRunningProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      // Control ids double as text ids here, so this range must stay contiguous and each id in it
      // needs a text of the same number.
      for (int id = IDC_RUNNING_GROUP; id <= IDC_RUNNING_TEXT3; ++id) SetControlText(dialog, id, id);
      SetControlText(dialog, IDOK, 10012);
      Char text[kCaptionUnits];
      FormatText(text, kCaptionUnits, TranslatedText(IDC_RUNNING_FIRST_LINE), {kProductWord});
      SetDlgItemTextW(dialog, IDC_RUNNING_FIRST_LINE, Wide(text));
      FormatText(text, kCaptionUnits, TranslatedText(10011), {kProductWord});
      SetWindowTextW(dialog, Wide(text));
      return TRUE;
    }
    case WM_COMMAND:
      // Escape and the close box also arrive as IDCANCEL, so they end the notice too.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

void ShowAlreadyRunning() {
  DialogBoxParamW(ModuleInstance, MAKEINTRESOURCEW(IDD_ALREADY_RUNNING), nullptr, AlreadyRunningProc, 0);
}

}  // namespace ql
