// The expander's configurator, which lists, adds, edits and removes the
// patterns, and the pattern dialog in which one entry is typed.
#pragma once

#include "common/win32/windows_api.h"
#include "store/expander_editing.h"

namespace ql {

// The texts the two dialogs exchange. The pattern dialog opens in edit mode
// when the pattern is not empty, and leaves the fields' final texts here.
extern PatternExchange PatternTexts;

// The procedures of dialog templates IDD_EXPANDER_CONFIG and IDD_PATTERN.
// The configurator's creation parameter is the ExpanderEditing it works on.
INT_PTR CALLBACK ExpanderConfigDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PatternDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the configurator modally over the given store and file.
INT_PTR RunExpanderConfigDialog(HWND owner, ExpanderEditing& editing);
// The configurator over ExpanderPatterns and "expand.bin" in the program
// folder. Every change is saved at once; the result carries no meaning.
// Does nothing (and returns -1) while the store does not exist.
INT_PTR ShowExpanderConfigDialog(HWND owner);

}  // namespace ql
