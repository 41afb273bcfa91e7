// Letters reduced to their base letter, for matching words typed without
// diacritics: ă â → a, î → i, ș ş → s, ț ţ → t, é → e, and so on for the
// Latin-1 and Latin Extended-A letters; capitals become small letters. Every
// unit maps to exactly one unit, so a text and its base form have the same
// length. Letters without a base letter (æ, ß, œ) only lose their capital;
// everything else (digits, combining marks, other scripts) stays as it is.
#pragma once

#include "common/text.h"

namespace ql {

// Units from here on have no base letter of their own.
inline constexpr int kBaseLetterTableEnd = 0x0250;

namespace base_letters_detail {

struct BaseLetterRun {
  Char first;
  Char last;
  Char base;
};

// Runs of units that share a base letter; units in no run map to themselves
// (after the capitals of the Latin-1 block are made small).
constexpr BaseLetterRun kBaseLetterRuns[] = {
    {0x00C0, 0x00C5, u'a'}, {0x00C7, 0x00C7, u'c'}, {0x00C8, 0x00CB, u'e'}, {0x00CC, 0x00CF, u'i'},
    {0x00D1, 0x00D1, u'n'}, {0x00D2, 0x00D6, u'o'}, {0x00D8, 0x00D8, u'o'}, {0x00D9, 0x00DC, u'u'},
    {0x00DD, 0x00DD, u'y'}, {0x00E0, 0x00E5, u'a'}, {0x00E7, 0x00E7, u'c'}, {0x00E8, 0x00EB, u'e'},
    {0x00EC, 0x00EF, u'i'}, {0x00F1, 0x00F1, u'n'}, {0x00F2, 0x00F6, u'o'}, {0x00F8, 0x00F8, u'o'},
    {0x00F9, 0x00FC, u'u'}, {0x00FD, 0x00FD, u'y'}, {0x00FF, 0x00FF, u'y'},
    {0x0100, 0x0105, u'a'}, {0x0106, 0x010D, u'c'}, {0x010E, 0x0111, u'd'}, {0x0112, 0x011B, u'e'},
    {0x011C, 0x0123, u'g'}, {0x0124, 0x0127, u'h'}, {0x0128, 0x0131, u'i'}, {0x0134, 0x0135, u'j'},
    {0x0136, 0x0137, u'k'}, {0x0139, 0x0142, u'l'}, {0x0143, 0x0149, u'n'}, {0x014C, 0x0151, u'o'},
    {0x0154, 0x0159, u'r'}, {0x015A, 0x0161, u's'}, {0x0162, 0x0167, u't'}, {0x0168, 0x0173, u'u'},
    {0x0174, 0x0175, u'w'}, {0x0176, 0x0178, u'y'}, {0x0179, 0x017E, u'z'}, {0x017F, 0x017F, u's'},
    {0x0218, 0x0219, u's'}, {0x021A, 0x021B, u't'},
};

struct BaseLetterTable {
  Char units[kBaseLetterTableEnd];
};

constexpr BaseLetterTable MakeBaseLetterTable() {
  BaseLetterTable t{};
  for (int c = 0; c < kBaseLetterTableEnd; ++c) t.units[c] = static_cast<Char>(c);
  for (int c = u'A'; c <= u'Z'; ++c) t.units[c] = static_cast<Char>(c + 32);
  // Latin-1 capitals without a base letter (Æ Ð Þ) become small.
  for (int c = 0x00C0; c <= 0x00DE; ++c) {
    if (c != 0x00D7) t.units[c] = static_cast<Char>(c + 32);
  }
  // The same for the Latin Extended-A pairs without a base letter (Ĳ Ŋ Œ).
  t.units[0x0132] = 0x0133;
  t.units[0x014A] = 0x014B;
  t.units[0x0152] = 0x0153;
  for (const BaseLetterRun& r : kBaseLetterRuns) {
    for (int c = r.first; c <= r.last; ++c) t.units[c] = r.base;
  }
  return t;
}

inline constexpr BaseLetterTable kTable = MakeBaseLetterTable();

}  // namespace base_letters_detail

constexpr Char BaseLetterOf(Char c) {
  return c < kBaseLetterTableEnd ? base_letters_detail::kTable.units[c] : c;
}

// The capital of a small letter of the same range (ș → Ș, ı → I); any other
// unit is returned as it is.
Char CapitalOf(Char c);

// Writes the base form of text into out (cap units, terminator included).
int ToBaseLetters(Char* out, int cap, const Char* text);
// Whether the text is its own base form.
bool IsBaseSpelled(const Char* text);
// Ordinal comparison of the base form of text with basePrefix (already in
// base form), as StrCompare would compare the two base forms.
int CompareBaseForm(const Char* basePrefix, const Char* text);
// Whether the base form of text begins with basePrefix.
bool BaseFormStartsWith(const Char* text, const Char* basePrefix);
// Orders texts by their base form, then by their own units, so that texts
// differing only in diacritics sit together in a fixed order.
int CompareByBaseForm(const Char* a, const Char* b);

}  // namespace ql
