#include "dictionary/win32/add_word_dialog.h"

#include "common/win32/program_handles.h"
#include "dictionary/dictionary.h"
#include "dictionary/dictionary_switch.h"
#include "i18n/language_packs.h"
#include "i18n/win32/control_text.h"
#include "resources/resource.h"

namespace ql {

namespace {

constexpr int32_t kCaptionText = 10045;
constexpr int32_t kAddWordButtonText = 10044;
constexpr int32_t kCancelButtonText = 10014;

// Controls whose translation id equals their own id.
constexpr int kTranslatedControls[] = {
    IDC_ADD_WORD_GROUP,    IDC_ADD_WORD_PROMPT,     IDC_ADD_WORD_NOTE,       IDC_ADD_WORD_COUNTER,
    IDC_ADD_WORD_HOW_OFTEN, IDC_ADD_WORD_RARELY,    IDC_ADD_WORD_SOMETIMES,  IDC_ADD_WORD_VERY_OFTEN,
};

void InitAddWordDialog(HWND dialog) {
  SetWindowTextW(dialog, Wide(TranslatedText(kCaptionText)));
  for (int id : kTranslatedControls) SetControlText(dialog, id, id);
  SetControlText(dialog, IDOK, kAddWordButtonText);
  SetControlText(dialog, IDCANCEL, kCancelButtonText);
  CheckRadioButton(dialog, IDC_ADD_WORD_RARELY, IDC_ADD_WORD_VERY_OFTEN, IDC_ADD_WORD_SOMETIMES);
  EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
  // The template sets no limit; a word slot holds 49 units, so the field
  // takes no more.
  SendDlgItemMessageW(dialog, IDC_ADD_WORD_EDIT, EM_LIMITTEXT, kAddWordFieldLimit, 0);
}

// Every notification of the field, the focus on opening included, refreshes
// the button and the counter.
void FollowWordField(HWND dialog) {
  Char text[kAddWordBufferUnits] = {};
  const int length = GetDlgItemTextW(dialog, IDC_ADD_WORD_EDIT, Wide(text), kAddWordBufferUnits);
  const bool storable = AddWordStorable(text);
  EnableWindow(GetDlgItem(dialog, IDOK), AddWordAcceptable(length) && storable ? TRUE : FALSE);
  // The note tells why a word that cannot be stored is refused.
  SetControlText(dialog, IDC_ADD_WORD_NOTE, AddWordNoteTextId(text));
  Char counter[kAddWordCounterUnits];
  SetDlgItemTextW(dialog, IDC_ADD_WORD_COUNTER,
                  Wide(AddWordCounterText(TranslatedText(IDC_ADD_WORD_COUNTER), length, counter)));
}

void KeepEntry(HWND dialog) {
  AddWordEntered.word[0] = 0;
  GetDlgItemTextW(dialog, IDC_ADD_WORD_EDIT, Wide(AddWordEntered.word), kAddWordBufferUnits);
  if (IsDlgButtonChecked(dialog, IDC_ADD_WORD_RARELY) == BST_CHECKED) {
    AddWordEntered.level = 1;
  } else if (IsDlgButtonChecked(dialog, IDC_ADD_WORD_SOMETIMES) == BST_CHECKED) {
    AddWordEntered.level = 2;
  } else {
    AddWordEntered.level = 3;
  }
}

}  // namespace

AddWordEntry AddWordEntered = {{0}, 2};

INT_PTR CALLBACK AddWordDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitAddWordDialog(dialog);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDC_ADD_WORD_EDIT) {
        FollowWordField(dialog);
        return FALSE;
      }
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id);
        KeepEntry(dialog);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

INT_PTR ShowAddWordDialog() {
  const INT_PTR result = DialogBoxParamW(ModuleInstance, MAKEINTRESOURCEW(IDD_ADD_WORD), nullptr, AddWordDialog, 0);
  if (result != IDOK) return result;
  // The button only accepts words of 3 to 49 units that can stand as a line
  // of the file; any other text (set by a program, not typed) would make a
  // line the next load drops or misreads.
  if (!AddWordAccepted(AddWordEntered.word)) return result;
  if (Dictionary != nullptr) {
    // Folds the word in place unless the list keeps the written case.
    Dictionary->AddWord(AddWordEntered.word, AddWordEntered.level);
  } else {
    FoldInPlace(AddWordEntered.word);
  }
  AppendCustomWord(AddWordEntered.word, AddWordEntered.level);
  // The lists kept for the other languages load it with the custom words
  // when they are next asked for.
  ForgetKeptDictionaries();
  return result;
}

}  // namespace ql
