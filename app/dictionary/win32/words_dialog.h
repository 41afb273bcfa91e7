// The words window: the user's own words of the current dictionary language
// (learned changes, custom words, blocked words), searched as the user
// types, and the buttons that edit them.
#pragma once

#include "common/win32/windows_api.h"

namespace ql {

INT_PTR CALLBACK WordsDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the window modally, owned by owner.
void ShowWordsDialog(HWND owner);

}  // namespace ql
