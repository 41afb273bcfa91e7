/*
 * Passes the looked-up text straight to the dialog control, with no copy kept here.
 */
#include "i18n/win32/control_text.h"

#include "common/win32/program_handles.h"
#include "i18n/language_packs.h"

namespace ql {

void SetControlText(HWND dialog, int controlId, int32_t textId) {
  SetDlgItemTextW(dialog, controlId, Wide(TranslatedText(textId)));
}

}  // namespace ql
