// The notification-area icon's tip: whether the program is on, and which
// dictionary it uses.
#pragma once

#include <cstdint>

#include "common/text.h"

namespace ql {

// The icon record's tip field: 127 characters and the terminator.
inline constexpr int kTrayTipUnits = 128;
inline constexpr int kLanguageCodeUnits = 5;

// "DE", "EN", "FR", "IT", "RO", or "--" for any other dictionary language.
const Char* DictionaryLanguageCode(int32_t language);

// "<caption> [Lang: XX]" while enabled, "<caption> - is DISABLED! " while
// not, in the user's language; cut to the tip field. Returns the length.
int FormatTrayTip(Char* out, bool enabled, const Char* caption, int32_t dictionaryLanguage);

}  // namespace ql
