// The dialog in which the user adds a word of their own to the dictionary.
#pragma once

#include <cstdint>

#include "common/win32/windows_api.h"
#include "dictionary/add_word_form.h"

namespace ql {

// What the dialog leaves for its caller when it ends.
struct AddWordEntry {
  Char word[kAddWordBufferUnits];
  int32_t level;  // 1 rarely, 2 some times, 3 very often
};
extern AddWordEntry AddWordEntered;

// The procedure of dialog template IDD_ADD_WORD.
INT_PTR CALLBACK AddWordDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog modally without an owner. On "Add Word" the word goes into
// the dictionary at once (folded) and its line is appended to
// "custom_words.txt"; any other ending changes nothing. Returns the dialog's
// result.
INT_PTR ShowAddWordDialog();

}  // namespace ql
