/*
 * Matches and orders zero-terminated text by base letters, so that a word typed without diacritics
 * finds its accented spelling. The comparisons map units through BaseLetterOf as they walk and
 * need no buffer; ToBaseLetters is the one that stores the mapped text. CompareBaseForm and
 * BaseFormStartsWith map the text alone, so a capital or accented letter in basePrefix can never
 * match.
 */
#include "common/base_letters.h"

namespace ql {

Char CapitalOf(Char c) {
  if (c >= u'a' && c <= u'z') return static_cast<Char>(c - 32);
  // 0x00F7 is the division sign, which sits among the small letters and has no capital.
  if (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7) return static_cast<Char>(c - 32);
  if (c == 0x00FF) return 0x0178;
  // Has to come before the range test below, which would turn the odd 0x0131 into 0x0130.
  if (c == 0x0131) return u'I';  // dotless i
  // Latin Extended-A: capital and small alternate, the capital first, except
  // in 0x0139-0x0148 and 0x0179-0x017E where the small letter is the even one.
  if ((c >= 0x0100 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177)) {
    return (c & 1) != 0 ? static_cast<Char>(c - 1) : c;
  }
  if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) {
    return (c & 1) == 0 ? static_cast<Char>(c - 1) : c;
  }
  if (c == 0x0219 || c == 0x021B) return static_cast<Char>(c - 1);  // ș ț
  return c;
}

int ToBaseLetters(Char* out, int cap, const Char* text) {
  if (cap <= 0) return 0;
  int n = 0;
  for (; text[n] != 0 && n < cap - 1; ++n) out[n] = BaseLetterOf(text[n]);
  out[n] = 0;
  return n;
}

bool IsBaseSpelled(const Char* text) {
  for (; *text != 0; ++text) {
    if (BaseLetterOf(*text) != *text) return false;
  }
  return true;
}

int CompareBaseForm(const Char* basePrefix, const Char* text) {
  for (;; ++basePrefix, ++text) {
    const Char a = *basePrefix;
    const Char b = BaseLetterOf(*text);
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
}

bool BaseFormStartsWith(const Char* text, const Char* basePrefix) {
  for (; *basePrefix != 0; ++basePrefix, ++text) {
    if (*text == 0 || BaseLetterOf(*text) != *basePrefix) return false;
  }
  return true;
}

int CompareByBaseForm(const Char* a, const Char* b) {
  const Char* p = a;
  const Char* q = b;
  for (;; ++p, ++q) {
    const Char x = BaseLetterOf(*p);
    const Char y = BaseLetterOf(*q);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) break;
  }
  // Equal base forms are settled by the original units, so 0 means identical texts.
  return StrCompare(a, b);
}

}  // namespace ql
