#include "dictionary/dictionary_languages.h"

namespace ql {

namespace {

constexpr const Char* kPrefixes[kDictionaryLanguageCount] = {u"en", u"ro", u"de", u"fr", u"it"};

int NameWithSuffix(int32_t language, const Char* suffix, Char* out, int cap) {
  const Char* prefix = DictionaryLanguagePrefix(language);
  if (prefix == nullptr) {
    if (cap > 0) out[0] = 0;
    return 0;
  }
  return FormatText(out, cap, u"%s%s", {prefix, suffix});
}

}  // namespace

int DictionaryLanguageIndex(int32_t language) {
  for (int i = 0; i < kDictionaryLanguageCount; ++i) {
    if (kDictionaryLanguages[i] == language) return i;
  }
  return -1;
}

const Char* DictionaryLanguagePrefix(int32_t language) {
  const int i = DictionaryLanguageIndex(language);
  return i < 0 ? nullptr : kPrefixes[i];
}

int BaseListFileName(int32_t language, Char* out, int cap) { return NameWithSuffix(language, u".bin", out, cap); }

int LearnedCopyFileName(int32_t language, Char* out, int cap) {
  return NameWithSuffix(language, u"_cst.bin", out, cap);
}

}  // namespace ql
