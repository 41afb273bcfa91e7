#include "store/win32/expander_dialogs.h"

#include <commctrl.h>

#include "common/file_io.h"
#include "common/win32/program_handles.h"
#include "i18n/language_packs.h"
#include "i18n/win32/control_text.h"
#include "resources/resource.h"
#include "store/settings.h"

namespace ql {

PatternExchange PatternTexts;

namespace {

constexpr int kPatternColumnWidth = 150;
constexpr int kExpansionColumnWidth = 550;

// Translation ids of the two dialogs' texts.
constexpr int32_t kConfiguratorTitleText = 10110;
constexpr int32_t kPatternColumnText = 10117;
constexpr int32_t kExpansionColumnText = 10118;
constexpr int32_t kPatternInUseText = 10119;
constexpr int32_t kPatternInUseCaptionText = 10120;
constexpr int32_t kAddPatternTitleText = 10121;
constexpr int32_t kEditPatternTitleText = 10122;
constexpr int32_t kAddPatternButtonText = 10127;
constexpr int32_t kUpdatePatternButtonText = 10128;
constexpr int32_t kCancelText = 10014;  // the Cancel of every dialog
constexpr int32_t kPatternsFullText = 10212;
constexpr int32_t kPatternsNotSavedText = 10213;

struct ControlText {
  int control;
  int32_t text;
};
constexpr ControlText kConfiguratorTexts[] = {
    {IDOK, 10116},
    {IDC_EXPANDER_INTRO, 10112},
    {IDC_EXPANDER_ADD, 10113},
    {IDC_EXPANDER_REMOVE, 10114},
    {IDC_EXPANDER_EDIT, 10115},
    {IDC_EXPANDER_GROUP, 10111},
};
// The accept button and the title depend on the mode.
constexpr ControlText kPatternDialogTexts[] = {
    {IDC_PATTERN_GROUP, 10123},
    {IDC_PATTERN_PROMPT, 10124},
    {IDC_PATTERN_LIMIT, 10125},
    {IDC_EXPANSION_PROMPT, 10126},
    {IDCANCEL, kCancelText},
};

template <size_t N>
void SetControlTexts(HWND dialog, const ControlText (&texts)[N]) {
  for (const ControlText& t : texts) SetControlText(dialog, t.control, t.text);
}

HWND PatternList(HWND dialog) { return GetDlgItem(dialog, IDC_EXPANDER_LIST); }

// Null until WM_INITDIALOG has stored the pointer; a dialog can receive messages before that one,
// such as WM_SETFONT.
ExpanderEditing* EditingOf(HWND dialog) {
  return reinterpret_cast<ExpanderEditing*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

// The subitem number given here comes back in each text request, where 0 selects the pattern and 1
// the expansion.
void InsertColumn(HWND list, int index, const wchar_t* header, int width) {
  LVCOLUMNW column = {};
  column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
  column.fmt = LVCFMT_LEFT;
  column.cx = width;
  column.pszText = const_cast<wchar_t*>(header);
  column.iSubItem = index;
  SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&column));
}

// An owner-data list keeps only its row count: a row inserted here asks the
// dialog for its texts whenever it is drawn.
void InsertRow(HWND list, int index) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

// Redrawing is off during the loop, so the list is painted once instead of after each row.
void FillPatternList(HWND list, const ExpanderEditing& editing) {
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (int32_t i = 0; i < editing.Count(); ++i) InsertRow(list, i);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
}

// Gives -1 when no row is marked.
int MarkedRow(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0)); }

void ShowPatternInUse(HWND dialog) {
  MessageBoxW(dialog, Wide(TranslatedText(kPatternInUseText)), Wide(TranslatedText(kPatternInUseCaptionText)),
              MB_ICONERROR);
}

// Said once while the program runs: every later change is lost the same way.
void TellIfNotSaved(HWND dialog, const ExpanderEditing& editing) {
  static bool told = false;
  // A file held at start-up was the subject of the start-up message.
  if (told || editing.LastSaveWritten() || editing.KeepsUnreadFile()) return;
  told = true;
  MessageBoxW(dialog, Wide(TranslatedText(kPatternsNotSavedText)), L"Quillo!", MB_ICONWARNING);
}

// adding: the configurator's store when the dialog adds an entry, which it
// refuses while the store is full; null for an edit.
INT_PTR RunPatternDialog(HWND owner, ExpanderEditing* adding) {
  return DialogBoxParamW(ModuleInstance, MAKEINTRESOURCEW(IDD_PATTERN), owner, PatternDialog,
                         reinterpret_cast<LPARAM>(adding));
}

void AddPattern(HWND dialog, ExpanderEditing& editing) {
  PatternTexts.Clear();
  if (RunPatternDialog(dialog, &editing) != IDOK) return;
  switch (editing.Add(PatternTexts)) {
    case PatternChange::kDone:
      InsertRow(PatternList(dialog), editing.Count() - 1);
      TellIfNotSaved(dialog, editing);
      break;
    case PatternChange::kPatternInUse:
      ShowPatternInUse(dialog);
      break;
    default:
      // A full store takes no more patterns; the list stays as the store is.
      break;
  }
}

void EditPattern(HWND dialog, ExpanderEditing& editing) {
  HWND list = PatternList(dialog);
  const int i = MarkedRow(list);
  if (!editing.BeginEdit(i, PatternTexts)) return;
  if (RunPatternDialog(dialog, nullptr) != IDOK) return;
  switch (editing.Edit(i, PatternTexts)) {
    case PatternChange::kDone:
      SendMessageW(list, LVM_UPDATE, i, 0);
      TellIfNotSaved(dialog, editing);
      break;
    case PatternChange::kPatternInUse:
      ShowPatternInUse(dialog);
      break;
    default:
      break;
  }
}

void RemovePattern(HWND dialog, ExpanderEditing& editing) {
  HWND list = PatternList(dialog);
  const int i = MarkedRow(list);
  if (editing.Remove(i) == PatternChange::kDone) {
    SendMessageW(list, LVM_DELETEITEM, i, 0);
    TellIfNotSaved(dialog, editing);
  }
  SendMessageW(list, LVM_SETSELECTIONMARK, 0, -1);
}

void SupplyRowText(ExpanderEditing& editing, NMLVDISPINFOW& info) {
  LVITEMW& item = info.item;
  // The control may ask for other parts than the text, and the row number is checked before it is
  // used as an entry number.
  if ((item.mask & LVIF_TEXT) == 0 || item.iItem < 0 || item.iItem >= editing.Count()) return;
  // Both texts outlive the notification: the pattern lives in the store, the
  // display form in the editing object's own buffer.
  const Char* text = item.iSubItem == 0 ? editing.PatternAt(item.iItem) : editing.DisplayedExpansionAt(item.iItem);
  item.pszText = const_cast<wchar_t*>(Wide(text));
}

void HandleListNotification(HWND dialog, ExpanderEditing& editing, NMHDR& header) {
  HWND list = PatternList(dialog);
  // Worked out on every list notification, whatever its code, so Remove and Edit follow the
  // selection without a case of their own.
  const BOOL anySelected = SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) > 0 ? TRUE : FALSE;
  EnableWindow(GetDlgItem(dialog, IDC_EXPANDER_REMOVE), anySelected);
  EnableWindow(GetDlgItem(dialog, IDC_EXPANDER_EDIT), anySelected);
  switch (header.code) {
    case LVN_GETDISPINFOW:
      SupplyRowText(editing, reinterpret_cast<NMLVDISPINFOW&>(header));
      break;
    case LVN_KEYDOWN:
      if (reinterpret_cast<NMLVKEYDOWN&>(header).wVKey == VK_DELETE) RemovePattern(dialog, editing);
      break;
    case NM_DBLCLK:
      EditPattern(dialog, editing);
      break;
    default:
      break;
  }
}

// Reads both fields into the exchange and lets the accept button follow them.
void FollowPatternFields(HWND dialog) {
  PatternTexts.Clear();
  // The size includes the terminating null, so at most kPatternFieldUnits - 1 units of the field
  // are read.
  GetDlgItemTextW(dialog, IDC_PATTERN_EDIT, Wide(PatternTexts.pattern), kPatternFieldUnits);
  GetDlgItemTextW(dialog, IDC_EXPANSION_EDIT, Wide(PatternTexts.expansion), kExpansionFieldUnits);
  EnableWindow(GetDlgItem(dialog, IDOK), PatternTexts.CanAccept() ? TRUE : FALSE);
}

void InitPatternDialog(HWND dialog) {
  // Read first, because filling the fields below can make notifications clear and rewrite
  // PatternTexts.
  const bool edit = PatternTexts.IsEditMode();
  SetControlTexts(dialog, kPatternDialogTexts);
  SetWindowTextW(dialog, Wide(TranslatedText(edit ? kEditPatternTitleText : kAddPatternTitleText)));
  SetControlText(dialog, IDOK, edit ? kUpdatePatternButtonText : kAddPatternButtonText);
  // Setting a single-line field sends its change notification, which
  // re-reads both fields into the exchange: the texts are put in from a
  // copy, so that neither is read back before its own field is filled.
  static PatternExchange opening;
  // Filling the expansion while the pattern field is still empty can set PatternTexts.pattern to
  // empty; the pattern is then still available in the copy.
  opening = PatternTexts;
  SetDlgItemTextW(dialog, IDC_EXPANSION_EDIT, Wide(opening.expansion));
  SetDlgItemTextW(dialog, IDC_PATTERN_EDIT, Wide(opening.pattern));
  // Sets the accept button even when filling the fields sent no notification.
  FollowPatternFields(dialog);
}

}  // namespace

INT_PTR CALLBACK PatternDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      InitPatternDialog(dialog);
      return TRUE;
    case WM_COMMAND: {
      FollowPatternFields(dialog);
      const int id = LOWORD(wParam);
      const ExpanderEditing* adding = EditingOf(dialog);
      if (id == IDOK && adding != nullptr && adding->IsFull()) {
        // The dialog stays open with what was typed: the user may remove a
        // pattern and come back, or copy the text elsewhere.
        MessageBoxW(dialog, Wide(TranslatedText(kPatternsFullText)), Wide(TranslatedText(kAddPatternTitleText)),
                    MB_ICONWARNING);
        return TRUE;
      }
      if (id == IDOK || id == IDCANCEL) {
        EndDialog(dialog, id);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK ExpanderConfigDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Stored before anything else: filling the list can send notifications, and those reach the
    // editing object through this pointer.
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    SetWindowTextW(dialog, Wide(TranslatedText(kConfiguratorTitleText)));
    SetControlTexts(dialog, kConfiguratorTexts);
    HWND list = PatternList(dialog);
    InsertColumn(list, 0, Wide(TranslatedText(kPatternColumnText)), kPatternColumnWidth);
    InsertColumn(list, 1, Wide(TranslatedText(kExpansionColumnText)), kExpansionColumnWidth);
    const LRESULT extended = SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    // A mask of 0 replaces the whole extended style, so the existing bits are read first and kept.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, extended | LVS_EX_FULLROWSELECT);
    FillPatternList(list, *reinterpret_cast<ExpanderEditing*>(lParam));
    return TRUE;
  }
  ExpanderEditing* editing = EditingOf(dialog);
  if (editing == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
          EndDialog(dialog, LOWORD(wParam));
          return TRUE;
        case IDC_EXPANDER_ADD:
          AddPattern(dialog, *editing);
          return TRUE;
        case IDC_EXPANDER_REMOVE:
          RemovePattern(dialog, *editing);
          return TRUE;
        case IDC_EXPANDER_EDIT:
          EditPattern(dialog, *editing);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_NOTIFY: {
      NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->idFrom == IDC_EXPANDER_LIST) HandleListNotification(dialog, *editing, *header);
      // The result of every list notification is 0.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

INT_PTR RunExpanderConfigDialog(HWND owner, ExpanderEditing& editing) {
  // The list-view class must be registered before the dialog is created, or its list control, and
  // with it the dialog, can fail to be created.
  INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  return DialogBoxParamW(ModuleInstance, MAKEINTRESOURCEW(IDD_EXPANDER_CONFIG), owner, ExpanderConfigDialog,
                         reinterpret_cast<LPARAM>(&editing));
}

INT_PTR ShowExpanderConfigDialog(HWND owner) {
  if (ExpanderPatterns == nullptr) return -1;
  Char path[kExpanderPathUnits];
  ProgramFolder(path, kPathCapacity);
  StrAppend(path, kExpanderPathUnits, kExpanderFileName);
  // The editing object carries the display buffer, which must outlive the
  // list's text requests: it lives as long as the dialog runs.
  static ExpanderEditing* running = nullptr;
  // A modal dialog dispatches messages while it runs, so this function can be entered again before
  // the first call returns.
  if (running != nullptr) return -1;  // one configurator at a time
  ExpanderEditing editing(*ExpanderPatterns, path);
  running = &editing;
  const INT_PTR result = RunExpanderConfigDialog(owner, editing);
  running = nullptr;
  return result;
}

}  // namespace ql
