/*
 * Runs the modal settings dialog. OpenDialog copies a SettingsDialogState into the controls, and
 * OK copies them back, stores the state and applies it to the running program. Cancel and Help
 * close without storing. While the dialog is open, a timer looks up the control under the pointer
 * and shows its quick help.
 */
#include "shell/win32/settings_dialog.h"

#include "common/win32/program_handles.h"
#include "i18n/language_packs.h"
#include "i18n/win32/control_text.h"
#include "resources/resource.h"
#include "shell/program_texts.h"
#include "shell/settings_dialog_state.h"
#include "shell/win32/apply_settings.h"
#include "shell/win32/help_page.h"

namespace ql {

namespace {

constexpr int kTitleUnits = 1024;
// Differs from kNoControl, so the first timer tick writes a help text even when the pointer is
// over no control.
constexpr int32_t kNothingShownYet = -10;
constexpr int kMaxControlDepth = 10;
constexpr int32_t kNoControl = -2;

// The button ids are themselves the values of showCondition, so renumbering them changes what is
// read and stored.
constexpr int kShowConditionButtons[] = {IDC_SHOW_AFTER_2, IDC_SHOW_AFTER_3, IDC_SHOW_AFTER_4, IDC_SHOW_ON_CTRL_SPACE};
// Controls whose caption is the text of their own id.
constexpr int kOwnCaptionControls[] = {
    IDC_SHOW_AFTER_2,  IDC_SHOW_AFTER_3,    IDC_SHOW_AFTER_4, IDC_SHOW_ON_CTRL_SPACE, IDC_FOLLOW_CURSOR,
    IDC_FILTER_PROCESSES, IDC_FILTER_WINDOWS, IDC_ACCEPT_ENTER, IDC_ACCEPT_SPACE,    IDC_ACCEPT_TAB,
    IDC_DICT_ENGLISH,  IDC_DICT_ROMANIAN,   IDC_GROUP_ACCEPT, IDC_GROUP_POPUP,       IDC_GROUP_ACTIVATE,
    IDC_GROUP_DICTIONARY, IDC_GROUP_QUICK_HELP, IDOK, IDC_MATCH_WITHOUT_DIACRITICS,
    IDC_SUGGEST_BY_CONTEXT, IDC_CONTEXT_TABLE_MISSING,
};

// The control whose quick help the box shows; the dialog is modal, so one
// is enough.
int32_t LastQuickHelpId = kNothingShownYet;

bool Ticked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
void Tick(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

// An edit is usable only while its filter is on; its text stays.
void EnableFilterEdits(HWND dialog) {
  EnableWindow(GetDlgItem(dialog, IDC_WINDOW_NAMES), Ticked(dialog, IDC_FILTER_WINDOWS));
  EnableWindow(GetDlgItem(dialog, IDC_PROCESS_NAMES), Ticked(dialog, IDC_FILTER_PROCESSES));
}

BOOL OpenDialog(HWND dialog) {
  for (int id : kOwnCaptionControls) SetControlText(dialog, id, id);
  SetControlText(dialog, IDC_SETTINGS_HELP, 10013);
  SetControlText(dialog, IDCANCEL, 10014);
  Char title[kTitleUnits];
  FormatText(title, kTitleUnits, TranslatedText(10021), {ProgramCaption});
  SetWindowTextW(dialog, Wide(title));

  SettingsDialogState state;
  ReadSettingsDialogState(&state);
  // A showCondition that matches no button leaves the whole group unticked; the focus handling
  // below depends on that case.
  for (int id : kShowConditionButtons) Tick(dialog, id, state.showCondition == id);
  Tick(dialog, IDC_ACCEPT_ENTER, state.enterSelect);
  Tick(dialog, IDC_ACCEPT_SPACE, state.spaceSelect);
  Tick(dialog, IDC_ACCEPT_TAB, state.tabSelect);
  Tick(dialog, IDC_FOLLOW_CURSOR, state.followCursor);
  Tick(dialog, IDC_FILTER_WINDOWS, state.filterWindows);
  Tick(dialog, IDC_FILTER_PROCESSES, state.filterProcesses);
  SetDlgItemTextW(dialog, IDC_PROCESS_NAMES, Wide(state.processNames));
  SetDlgItemTextW(dialog, IDC_WINDOW_NAMES, Wide(state.windowNames));
  // Must follow the filter ticks above, because it reads them back from the controls.
  EnableFilterEdits(dialog);
  Tick(dialog, IDC_DICT_ENGLISH, state.dictionary == IDC_DICT_ENGLISH);
  Tick(dialog, IDC_DICT_ROMANIAN, state.dictionary == IDC_DICT_ROMANIAN);
  Tick(dialog, IDC_MATCH_WITHOUT_DIACRITICS, state.matchWithoutDiacritics);
  Tick(dialog, IDC_SUGGEST_BY_CONTEXT, state.suggestByContext);
  ShowWindow(GetDlgItem(dialog, IDC_CONTEXT_TABLE_MISSING), state.contextTableMissing ? SW_SHOW : SW_HIDE);

  // The variable outlives the dialog, so a value from an earlier opening would suppress the first
  // help text.
  LastQuickHelpId = kNothingShownYet;
  // With no callback, the ticks arrive as WM_TIMER in SettingsDialogProc.
  SetTimer(dialog, kQuickHelpTimerId, kQuickHelpPeriodMs, nullptr);

  // An unticked automatic radio button ticks itself when it receives the
  // focus, so with no show condition ticked the focus must not start in
  // that group: OK would then store a value the user never chose.
  if (state.showCondition == 0) {
    SetFocus(GetDlgItem(dialog, IDOK));
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it move the
    // focus to its default control.
    return FALSE;
  }
  return TRUE;
}

void StoreDialog(HWND dialog) {
  SettingsDialogState state;
  for (int id : kShowConditionButtons) {
    // With no button ticked, showCondition keeps the initial value of SettingsDialogState.
    if (Ticked(dialog, id)) state.showCondition = id;
  }
  state.enterSelect = Ticked(dialog, IDC_ACCEPT_ENTER);
  state.spaceSelect = Ticked(dialog, IDC_ACCEPT_SPACE);
  state.tabSelect = Ticked(dialog, IDC_ACCEPT_TAB);
  state.followCursor = Ticked(dialog, IDC_FOLLOW_CURSOR);
  state.filterWindows = Ticked(dialog, IDC_FILTER_WINDOWS);
  state.filterProcesses = Ticked(dialog, IDC_FILTER_PROCESSES);
  // The edits are read even while disabled, so a list is kept when its filter is turned off. Text
  // beyond kNameListUnits - 1 characters is cut.
  GetDlgItemTextW(dialog, IDC_WINDOW_NAMES, Wide(state.windowNames), kNameListUnits);
  GetDlgItemTextW(dialog, IDC_PROCESS_NAMES, Wide(state.processNames), kNameListUnits);
  if (Ticked(dialog, IDC_DICT_ENGLISH)) state.dictionary = IDC_DICT_ENGLISH;
  if (Ticked(dialog, IDC_DICT_ROMANIAN)) state.dictionary = IDC_DICT_ROMANIAN;
  state.matchWithoutDiacritics = Ticked(dialog, IDC_MATCH_WITHOUT_DIACRITICS);
  state.suggestByContext = Ticked(dialog, IDC_SUGGEST_BY_CONTEXT);
  StoreSettingsDialogState(state);
}

void CloseDialog(HWND dialog, INT_PTR result) {
  KillTimer(dialog, kQuickHelpTimerId);
  EndDialog(dialog, result);
}

void ShowQuickHelp(HWND dialog) {
  const int32_t id = ControlUnderCursor(dialog, 0);
  // Rewriting the same text on each tick would repaint the box for nothing.
  if (id == LastQuickHelpId) return;
  LastQuickHelpId = id;
  SetDlgItemTextW(dialog, IDC_QUICK_HELP_TEXT, Wide(TranslatedText(QuickHelpTextId(id))));
}

void RunCommand(HWND dialog, int command) {
  switch (command) {
    case IDC_FILTER_WINDOWS:
    case IDC_FILTER_PROCESSES:
      EnableFilterEdits(dialog);
      break;
    case IDC_ACCEPT_ENTER:
    case IDC_ACCEPT_SPACE:
    case IDC_ACCEPT_TAB:
      // At least one accept key always stays chosen.
      if (!Ticked(dialog, IDC_ACCEPT_ENTER) && !Ticked(dialog, IDC_ACCEPT_SPACE) && !Ticked(dialog, IDC_ACCEPT_TAB)) {
        // The box has already toggled when the command arrives. If Space was the last key ticked
        // and the user clears it, command is IDC_ACCEPT_SPACE and that same box is ticked again.
        Tick(dialog, command, true);
      }
      break;
    case IDC_SETTINGS_HELP:
      // Changes made in the dialog are dropped, since nothing is stored on this path.
      OpenHelpPage(u"customize_dialog");
      CloseDialog(dialog, IDC_SETTINGS_HELP);
      break;
    case IDOK:
      // Storing comes first because ApplySettings reads the settings, not the controls.
      StoreDialog(dialog);
      ApplySettings();
      CloseDialog(dialog, IDOK);
      break;
    case IDCANCEL:
      CloseDialog(dialog, IDCANCEL);
      break;
    default:
      break;
  }
}

// Group boxes share the window class "Button" with push buttons, tick boxes and radio buttons, so
// the class name alone is not enough. The type is a value within the low style bits, which is why
// it is masked and compared whole.
bool IsGroupBox(HWND window) {
  wchar_t name[16];
  if (GetClassNameW(window, name, 16) == 0 || lstrcmpiW(name, L"Button") != 0) return false;
  return (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// The child at point, looking through the inside of group boxes to the
// controls they frame, as RealChildWindowFromPoint does on Windows. Wine's
// version stops at the group box, so the siblings under the point are
// searched when it does.
HWND ChildBehindGroupBoxes(HWND parent, POINT point) {
  HWND found = RealChildWindowFromPoint(parent, point);
  if (found == nullptr || found == parent || !IsGroupBox(found)) return found;
  POINT screen = point;
  // GetWindowRect below gives screen coordinates, so the point must be in them too.
  ClientToScreen(parent, &screen);
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    // Hidden controls may overlap the point, and another group box would bring back the answer
    // being avoided.
    if (!IsWindowVisible(child) || IsGroupBox(child)) continue;
    RECT area;
    GetWindowRect(child, &area);
    if (PtInRect(&area, screen)) return child;
  }
  // The point is on the frame or on empty space inside it, so the group box itself is the answer.
  return found;
}

}  // namespace

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return OpenDialog(dialog);
    case WM_TIMER:
      ShowQuickHelp(dialog);
      return TRUE;
    case WM_COMMAND:
      // The notification code in the high word is not looked at.
      RunCommand(dialog, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR SettingsDialog(HWND owner) {
  return DialogBoxParamW(ModuleInstance, MAKEINTRESOURCEW(IDD_SETTINGS), owner, SettingsDialogProc, 0);
}

// Returns the id of the control at the pointer, or kNoControl when the pointer is outside window.
// Callers start with depth 0.
int32_t ControlUnderCursor(HWND window, int depth) {
  if (depth == kMaxControlDepth) return kNoControl;
  POINT pointer{};
  GetCursorPos(&pointer);
  ScreenToClient(window, &pointer);
  HWND found = ChildBehindGroupBoxes(window, pointer);
  if (found == nullptr) return kNoControl;
  const LONG id = GetWindowLongW(found, GWL_ID);
  // Id -1 marks a control without an identity of its own, so the search goes on inside it. If it
  // has no children, it finds itself again at each level until depth reaches 10, and the result is
  // kNoControl.
  if (id == -1) return ControlUnderCursor(found, depth + 1);
  return id;
}

}  // namespace ql
