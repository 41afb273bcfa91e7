// The add-word dialog's rules apart from its window: when its button may be
// pressed, and what its character counter shows.
#pragma once

#include <cstdint>

#include "common/text.h"

namespace ql {

// The counter counts down from this; the field is read up to it.
inline constexpr int kAddWordCounterStart = 50;
// What the field accepts: a word slot holds 49 units, so a longer word could
// not be stored whole. The counter therefore never shows less than 1.
inline constexpr int kAddWordFieldLimit = 49;
// The entered word, read from the field with this capacity.
inline constexpr int kAddWordBufferUnits = 51;
inline constexpr int kAddWordMinLength = 3;
inline constexpr int kAddWordCounterUnits = 512;
inline constexpr Char kAddWordCounterToken[] = u"{c}";

inline bool AddWordAcceptable(int length) { return length >= kAddWordMinLength; }

// Whether the word can stand as a line of the custom words file: a comma
// would end the word early, a leading ";" would make the line a comment, and
// a line break would split it.
bool AddWordStorable(const Char* word);
// The note under the field: why the word cannot be added when it is not
// storable, the length rule otherwise.
inline constexpr int32_t kAddWordNoteText = 1060;
inline constexpr int32_t kAddWordRefusedNoteText = 10083;
inline int32_t AddWordNoteTextId(const Char* word) {
  return AddWordStorable(word) ? kAddWordNoteText : kAddWordRefusedNoteText;
}
// The rules together: what the Add button and the dialog's caller accept.
inline bool AddWordAccepted(const Char* word) {
  const int length = StrLen(word);
  return AddWordAcceptable(length) && length <= kAddWordFieldLimit && AddWordStorable(word);
}

// The counter for a text of the given length: the template with its first
// "{c}" replaced by the characters left, written into out
// (kAddWordCounterUnits), or the template itself, unchanged, when it holds no
// "{c}" or the result would be longer than 511 units.
const Char* AddWordCounterText(const Char* counterTemplate, int length, Char* out);

}  // namespace ql
