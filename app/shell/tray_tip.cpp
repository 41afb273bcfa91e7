/*
 * Builds the tray icon's tip from the on/off state, the caption and a two-letter dictionary code,
 * with dashes for unlisted languages.
 */
#include "shell/tray_tip.h"

namespace ql {

const Char* DictionaryLanguageCode(int32_t language) {
  switch (language) {
    case 7: return u"DE";
    case 9: return u"EN";
    case 12: return u"FR";
    case 24: return u"RO";
    default: return u"--";
  }
}

int FormatTrayTip(Char* out, bool enabled, const Char* caption, int32_t dictionaryLanguage) {
  // The disabled form names no language, so dictionaryLanguage is not looked at.
  if (!enabled) return FormatText(out, kTrayTipUnits, u"%s - is DISABLED! ", {caption});
  Char code[kLanguageCodeUnits];
  StrCopy(code, kLanguageCodeUnits, DictionaryLanguageCode(dictionaryLanguage));
  return FormatText(out, kTrayTipUnits, u"%s [Lang: %s]", {caption, code});
}

}  // namespace ql
