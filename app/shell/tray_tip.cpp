#include "shell/tray_tip.h"

#include "i18n/language_packs.h"

namespace ql {

namespace {
constexpr int32_t kDisabledTipText = 10233;  // "%s": the caption
constexpr int32_t kEnabledTipText = 10234;   // "%s": the caption, then the language code
}  // namespace

const Char* DictionaryLanguageCode(int32_t language) {
  switch (language) {
    case 7: return u"DE";
    case 9: return u"EN";
    case 12: return u"FR";
    case 16: return u"IT";
    case 24: return u"RO";
    default: return u"--";
  }
}

int FormatTrayTip(Char* out, bool enabled, const Char* caption, int32_t dictionaryLanguage) {
  if (!enabled) {
    return FormatText(out, kTrayTipUnits, TranslatedTextOr(kDisabledTipText, u"%s - is DISABLED! "), {caption});
  }
  Char code[kLanguageCodeUnits];
  StrCopy(code, kLanguageCodeUnits, DictionaryLanguageCode(dictionaryLanguage));
  return FormatText(out, kTrayTipUnits, TranslatedTextOr(kEnabledTipText, u"%s [Lang: %s]"), {caption, code});
}

}  // namespace ql
