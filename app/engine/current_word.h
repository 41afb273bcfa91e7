// The word being typed, rebuilt from the keys themselves, and the
// classification of keys by their names.
#pragma once

#include <cstdint>

#include "common/text.h"

namespace ql {

inline constexpr int kWordUnits = 50;  // 49 characters and the terminator

struct CurrentWordBuffer {
  Char text[kWordUnits] = {};
  int32_t length = 0;
};

extern CurrentWordBuffer CurrentWord;

bool AppendChar(Char ch);
bool RemoveLastChar();
// Empties the word, brings the suggestions up to date and asks for the
// diagnostic window's repaint (as every change of the word does).
void ResetWord();
// Empties the word without anything else (the mouse-click notice).
void ClearWord();

bool IsWordKey(uint32_t scanCode);
// Both answers from one key-name query: whether the key is a word key and,
// when it is, its character folded A-Z to a-z in *ch.
bool ReadWordKey(uint32_t scanCode, Char* ch);
// The key's one character folded A-Z to a-z, or '*' for a non-word key.
Char KeyChar(uint32_t scanCode);
bool IsWordSeparator(Char ch);

}  // namespace ql
