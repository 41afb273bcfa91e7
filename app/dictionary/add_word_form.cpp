#include "dictionary/add_word_form.h"

namespace ql {

bool AddWordStorable(const Char* word) {
  if (word[0] == u';') return false;
  for (const Char* c = word; *c != 0; ++c) {
    if (*c == u',' || *c == u'\r' || *c == u'\n') return false;
  }
  return true;
}

const Char* AddWordCounterText(const Char* counterTemplate, int length, Char* out) {
  const Char* at = StrFind(counterTemplate, kAddWordCounterToken);
  if (at == nullptr) return counterTemplate;
  Char number[10];
  const int digits = FormatInt(number, 10, kAddWordCounterStart - length);
  const int tokenLength = StrLen(kAddWordCounterToken);
  // Measured before copying: a template a little longer than the buffer can
  // still give a result that fits.
  if (StrLen(counterTemplate) - tokenLength + digits >= kAddWordCounterUnits) return counterTemplate;
  StrCopyN(out, kAddWordCounterUnits, counterTemplate, static_cast<int>(at - counterTemplate));
  StrAppend(out, kAddWordCounterUnits, number);
  StrAppend(out, kAddWordCounterUnits, at + tokenLength);
  return out;
}

}  // namespace ql
