// Dialog captions from the translation table.
#pragma once

#include <cstdint>

#include "common/win32/windows_api.h"

namespace ql {

// Sets the caption of the dialog's control to the text of textId in the
// current language; textId is usually the control's own id.
void SetControlText(HWND dialog, int controlId, int32_t textId);

}  // namespace ql
