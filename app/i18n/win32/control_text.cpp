#include "i18n/win32/control_text.h"

#include "i18n/language_packs.h"

namespace ql {

static_assert(sizeof(wchar_t) == sizeof(Char), "UTF-16 units are passed to the API as wchar_t");

void SetControlText(HWND dialog, int controlId, int32_t textId) {
  SetDlgItemTextW(dialog, controlId, reinterpret_cast<const wchar_t*>(TranslatedText(textId)));
}

}  // namespace ql
