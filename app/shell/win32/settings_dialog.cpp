#include "shell/win32/settings_dialog.h"

#include <commctrl.h>

#include "common/win32/program_handles.h"
#include "i18n/language_packs.h"
#include "popup/suggestion_slots.h"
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

constexpr int kShowConditionButtons[] = {IDC_SHOW_AFTER_2, IDC_SHOW_AFTER_3, IDC_SHOW_AFTER_4, IDC_SHOW_ON_CTRL_SPACE};
// Controls whose caption is the text of their own id.
constexpr int kOwnCaptionControls[] = {
    IDC_SHOW_AFTER_2,  IDC_SHOW_AFTER_3,    IDC_SHOW_AFTER_4, IDC_SHOW_ON_CTRL_SPACE, IDC_FOLLOW_CURSOR,
    IDC_FILTER_PROCESSES, IDC_FILTER_WINDOWS, IDC_ACCEPT_ENTER, IDC_ACCEPT_SPACE,    IDC_ACCEPT_TAB,
    IDC_DICT_ENGLISH,  IDC_DICT_ROMANIAN,   IDC_GROUP_ACCEPT, IDC_GROUP_POPUP,       IDC_GROUP_ACTIVATE,
    IDC_GROUP_DICTIONARY, IDC_GROUP_QUICK_HELP, IDOK, IDC_MATCH_WITHOUT_DIACRITICS,
    IDC_SUGGEST_BY_CONTEXT, IDC_CONTEXT_TABLE_MISSING, IDC_PREDICT_NEXT_WORD, IDC_NUMBER_KEYS_SELECT,
    IDC_SUGGESTION_COUNT_LABEL, IDC_DICT_GERMAN, IDC_DICT_FRENCH, IDC_DICT_ITALIAN, IDC_FOLLOW_KEYBOARD_LANGUAGE,
    IDC_MATCH_DARK_MODE,
};

// The pages in the order of their tabs: each tab's caption text and the
// page's template.
struct Page {
  int32_t tabText;
  int templateId;
};
constexpr Page kPages[kSettingsPageCount] = {
    {IDT_TAB_SUGGESTIONS, IDD_SETTINGS_PAGE_SUGGESTIONS},
    {IDT_TAB_DICTIONARY, IDD_SETTINGS_PAGE_DICTIONARY},
    {IDT_TAB_FILTERS, IDD_SETTINGS_PAGE_FILTERS},
    {IDT_TAB_APPEARANCE, IDD_SETTINGS_PAGE_APPEARANCE},
};
constexpr wchar_t kDialogClass[] = L"#32770";

// The control whose quick help the box shows; the dialog is modal, so one
// is enough.
int32_t LastQuickHelpId = kNothingShownYet;

bool Ticked(HWND dialog, int id) {
  return SendMessageW(SettingsControl(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}
void Tick(HWND dialog, int id, bool on) {
  SendMessageW(SettingsControl(dialog, id), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
void SetCaption(HWND dialog, int id, int32_t textId) {
  SetWindowTextW(SettingsControl(dialog, id), Wide(TranslatedText(textId)));
}

// An edit is usable only while its filter is on; its text stays.
void EnableFilterEdits(HWND dialog) {
  EnableWindow(SettingsControl(dialog, IDC_WINDOW_NAMES), Ticked(dialog, IDC_FILTER_WINDOWS));
  EnableWindow(SettingsControl(dialog, IDC_PROCESS_NAMES), Ticked(dialog, IDC_FILTER_PROCESSES));
}

// The drop-down list of how many suggestions the popup offers: 1 to the
// number of slots, the current count chosen.
void FillSuggestionCounts(HWND dialog, int32_t current) {
  HWND list = SettingsControl(dialog, IDC_SUGGESTION_COUNT);
  SendMessageW(list, CB_RESETCONTENT, 0, 0);
  for (int32_t n = 1; n <= kSuggestionSlotCount; ++n) {
    const wchar_t digit[2] = {static_cast<wchar_t>(L'0' + n), 0};
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(digit));
  }
  SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(current - 1), 0);
}

// A page is a child dialog; its controls report to it, so it passes what
// they send on to the dialog, where all the settings are handled.
INT_PTR CALLBACK PageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_VSCROLL:
      SetWindowLongPtrW(page, DWLP_MSGRESULT, SendMessageW(GetParent(page), message, wParam, lParam));
      return TRUE;
    default:
      return FALSE;
  }
}

HWND PageWindow(HWND dialog, int index) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[16];
    if (GetClassNameW(child, name, 16) == 0 || lstrcmpW(name, kDialogClass) != 0) continue;
    if (GetWindowLongPtrW(child, GWLP_USERDATA) == index + 1) return child;
  }
  return nullptr;
}

// Themed Windows draws a tab's display area in a colour of its own; a page
// takes it on. uxtheme is already loaded by the common controls wherever
// themes exist, and nothing is loaded here where it is not.
void UseTabBackground(HWND page) {
  HMODULE uxtheme = GetModuleHandleW(L"uxtheme.dll");
  if (uxtheme == nullptr) return;
  using Enable = HRESULT(WINAPI*)(HWND, DWORD);
  auto enable = reinterpret_cast<Enable>(reinterpret_cast<void*>(GetProcAddress(uxtheme, "EnableThemeDialogTexture")));
  constexpr DWORD kEnableTab = 0x2 | 0x4;  // ETDT_ENABLE | ETDT_USETABTEXTURE
  if (enable != nullptr) enable(page, kEnableTab);
}

// Creates the tabs and their pages. Each page lies over the tabs' display
// area and right behind the tabs in the z-order, which is the order of the
// Tab key: the tabs, the page that shows, then OK, Cancel and Help. The tabs
// lose the inside of their display area from their window region, so that
// they never paint over the page nor take its clicks. The pages carry no id
// of their own (-1), so the quick help looks into them as into any
// container.
bool CreatePages(HWND dialog) {
  HWND tabs = GetDlgItem(dialog, IDC_SETTINGS_TABS);
  if (tabs == nullptr) return false;
  for (int i = 0; i < kSettingsPageCount; ++i) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(Wide(TranslatedText(kPages[i].tabText)));
    SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
  }
  RECT whole;
  GetClientRect(tabs, &whole);
  RECT area = whole;
  SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
  HRGN outline = CreateRectRgnIndirect(&whole);
  HRGN inside = CreateRectRgnIndirect(&area);
  CombineRgn(outline, outline, inside, RGN_DIFF);
  DeleteObject(inside);
  SetWindowRgn(tabs, outline, FALSE);  // the window owns the region now
  MapWindowPoints(tabs, dialog, reinterpret_cast<POINT*>(&area), 2);
  // Inserted right behind the tabs in turn, the pages end in reverse order;
  // only the page that shows takes part in the Tab key's order.
  for (int i = 0; i < kSettingsPageCount; ++i) {
    HWND page = CreateDialogParamW(ModuleInstance, MAKEINTRESOURCEW(kPages[i].templateId), dialog, PageProc, 0);
    if (page == nullptr) return false;
    SetWindowLongPtrW(page, GWLP_ID, -1);
    SetWindowLongPtrW(page, GWLP_USERDATA, i + 1);
    UseTabBackground(page);
    SetWindowPos(page, tabs, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOACTIVATE | (i == 0 ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }
  return true;
}

// Shows the page of the selected tab and hides the others; the focus, when
// it was on a page that goes, moves to the tabs.
void ShowSelectedPage(HWND dialog) {
  HWND tabs = GetDlgItem(dialog, IDC_SETTINGS_TABS);
  const int selected = static_cast<int>(SendMessageW(tabs, TCM_GETCURSEL, 0, 0));
  HWND focus = GetFocus();
  for (int i = 0; i < kSettingsPageCount; ++i) {
    HWND page = PageWindow(dialog, i);
    if (i != selected && IsChild(page, focus)) SetFocus(tabs);
    ShowWindow(page, i == selected ? SW_SHOW : SW_HIDE);
  }
  LastQuickHelpId = kNothingShownYet;
}

// Ctrl+Tab and Ctrl+Page Down select the next page, Ctrl+Shift+Tab and
// Ctrl+Page Up the one before, wrapping round, wherever the focus is in the
// dialog, as in Windows' own tabbed dialogs. The dialog manager offers each
// message to this thread's message filters (MSGF_DIALOGBOX) before it
// handles the message itself, which for Ctrl+Tab would only move the focus.
HWND KeysDialog = nullptr;
HHOOK PageKeysHook = nullptr;

LRESULT CALLBACK PageKeys(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && message != nullptr && message->message == WM_KEYDOWN && KeysDialog != nullptr &&
      (message->hwnd == KeysDialog || IsChild(KeysDialog, message->hwnd)) && GetKeyState(VK_CONTROL) < 0 &&
      GetKeyState(VK_MENU) >= 0) {
    int step = 0;
    if (message->wParam == VK_TAB) step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
    if (message->wParam == VK_NEXT) step = 1;
    if (message->wParam == VK_PRIOR) step = -1;
    if (step != 0) {
      SelectSettingsPage(KeysDialog, (SettingsPageShown(KeysDialog) + step + kSettingsPageCount) % kSettingsPageCount);
      return 1;
    }
  }
  return CallNextHookEx(PageKeysHook, code, wParam, lParam);
}

void WatchPageKeys(HWND dialog) {
  KeysDialog = dialog;
  if (PageKeysHook == nullptr) PageKeysHook = SetWindowsHookExW(WH_MSGFILTER, PageKeys, nullptr, GetCurrentThreadId());
}

void StopPageKeys() {
  if (PageKeysHook != nullptr) UnhookWindowsHookEx(PageKeysHook);
  PageKeysHook = nullptr;
  KeysDialog = nullptr;
}

BOOL OpenDialog(HWND dialog) {
  if (!CreatePages(dialog)) {
    EndDialog(dialog, -1);
    return FALSE;
  }
  for (int id : kOwnCaptionControls) SetCaption(dialog, id, id);
  SetCaption(dialog, IDC_SETTINGS_HELP, 10013);
  SetCaption(dialog, IDCANCEL, 10014);
  Char title[kTitleUnits];
  FormatText(title, kTitleUnits, TranslatedText(10021), {ProgramCaption});
  SetWindowTextW(dialog, Wide(title));

  SettingsDialogState state;
  ReadSettingsDialogState(&state);
  for (int id : kShowConditionButtons) Tick(dialog, id, state.showCondition == id);
  Tick(dialog, IDC_ACCEPT_ENTER, state.enterSelect);
  Tick(dialog, IDC_ACCEPT_SPACE, state.spaceSelect);
  Tick(dialog, IDC_ACCEPT_TAB, state.tabSelect);
  Tick(dialog, IDC_FOLLOW_CURSOR, state.followCursor);
  Tick(dialog, IDC_FILTER_WINDOWS, state.filterWindows);
  Tick(dialog, IDC_FILTER_PROCESSES, state.filterProcesses);
  SetWindowTextW(SettingsControl(dialog, IDC_PROCESS_NAMES), Wide(state.processNames));
  SetWindowTextW(SettingsControl(dialog, IDC_WINDOW_NAMES), Wide(state.windowNames));
  EnableFilterEdits(dialog);
  for (int i = 0; i < kDictionaryLanguageCount; ++i) {
    const int id = kDictionaryRadios[i];
    Tick(dialog, id, state.dictionary == id);
    // A language whose list cannot be used is not offered.
    if (!state.dictionaryOffered[i]) ShowWindow(SettingsControl(dialog, id), SW_HIDE);
  }
  Tick(dialog, IDC_FOLLOW_KEYBOARD_LANGUAGE, state.followKeyboardLanguage);
  Tick(dialog, IDC_MATCH_WITHOUT_DIACRITICS, state.matchWithoutDiacritics);
  Tick(dialog, IDC_SUGGEST_BY_CONTEXT, state.suggestByContext);
  Tick(dialog, IDC_MATCH_DARK_MODE, state.matchDarkMode);
  ShowWindow(SettingsControl(dialog, IDC_CONTEXT_TABLE_MISSING), state.contextTableMissing ? SW_SHOW : SW_HIDE);
  Tick(dialog, IDC_PREDICT_NEXT_WORD, state.predictNextWord);
  Tick(dialog, IDC_NUMBER_KEYS_SELECT, state.numberKeysSelect);
  FillSuggestionCounts(dialog, state.suggestionCount);

  LastQuickHelpId = kNothingShownYet;
  SetTimer(dialog, kQuickHelpTimerId, kQuickHelpPeriodMs, nullptr);
  WatchPageKeys(dialog);

  // An unticked automatic radio button ticks itself when it receives the
  // focus, so with no show condition ticked the focus must not start in
  // that group: OK would then store a value the user never chose.
  if (state.showCondition == 0) {
    SetFocus(SettingsControl(dialog, IDOK));
    return FALSE;
  }
  return TRUE;
}

void StoreDialog(HWND dialog) {
  SettingsDialogState state;
  for (int id : kShowConditionButtons) {
    if (Ticked(dialog, id)) state.showCondition = id;
  }
  state.enterSelect = Ticked(dialog, IDC_ACCEPT_ENTER);
  state.spaceSelect = Ticked(dialog, IDC_ACCEPT_SPACE);
  state.tabSelect = Ticked(dialog, IDC_ACCEPT_TAB);
  state.followCursor = Ticked(dialog, IDC_FOLLOW_CURSOR);
  state.filterWindows = Ticked(dialog, IDC_FILTER_WINDOWS);
  state.filterProcesses = Ticked(dialog, IDC_FILTER_PROCESSES);
  GetWindowTextW(SettingsControl(dialog, IDC_WINDOW_NAMES), Wide(state.windowNames), kNameListUnits);
  GetWindowTextW(SettingsControl(dialog, IDC_PROCESS_NAMES), Wide(state.processNames), kNameListUnits);
  for (int id : kDictionaryRadios) {
    if (Ticked(dialog, id)) state.dictionary = id;
  }
  state.followKeyboardLanguage = Ticked(dialog, IDC_FOLLOW_KEYBOARD_LANGUAGE);
  state.matchWithoutDiacritics = Ticked(dialog, IDC_MATCH_WITHOUT_DIACRITICS);
  state.suggestByContext = Ticked(dialog, IDC_SUGGEST_BY_CONTEXT);
  state.predictNextWord = Ticked(dialog, IDC_PREDICT_NEXT_WORD);
  state.numberKeysSelect = Ticked(dialog, IDC_NUMBER_KEYS_SELECT);
  // The list holds 1 to 9 in order; nothing chosen leaves the count as it was.
  const LRESULT chosen = SendMessageW(SettingsControl(dialog, IDC_SUGGESTION_COUNT), CB_GETCURSEL, 0, 0);
  state.suggestionCount = chosen == CB_ERR ? 0 : static_cast<int32_t>(chosen) + 1;
  state.matchDarkMode = Ticked(dialog, IDC_MATCH_DARK_MODE);
  StoreSettingsDialogState(state);
}

void CloseDialog(HWND dialog, INT_PTR result) {
  KillTimer(dialog, kQuickHelpTimerId);
  StopPageKeys();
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

// Whether the pointer at this screen point sees through the window to what
// lies behind it: the inside of a group box, or a place its window region
// leaves out (the tabs' display area, where the page shows).
bool SeeThrough(HWND window, POINT screen) {
  if (IsGroupBox(window)) return true;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  bool outside = false;
  if (GetWindowRgn(window, region) != ERROR) {
    RECT frame;
    GetWindowRect(window, &frame);
    outside = !PtInRegion(region, screen.x - frame.left, screen.y - frame.top);
  }
  DeleteObject(region);
  return outside;
}

// The child at point, looking through group boxes to the controls they
// frame, as RealChildWindowFromPoint does on Windows, and through the tabs
// to the page. Wine's version stops at the group box, and neither looks at
// window regions, so the siblings under the point are searched when it
// does.
HWND ChildBehindGroupBoxes(HWND parent, POINT point) {
  HWND found = RealChildWindowFromPoint(parent, point);
  if (found == nullptr || found == parent) return found;
  POINT screen = point;
  ClientToScreen(parent, &screen);
  if (!SeeThrough(found, screen)) return found;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child) || SeeThrough(child, screen)) continue;
    RECT area;
    GetWindowRect(child, &area);
    if (PtInRect(&area, screen)) return child;
  }
  return found;
}

}  // namespace

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OpenDialog(dialog);
    case WM_NOTIFY: {
      const auto* note = reinterpret_cast<const NMHDR*>(lParam);
      if (note->idFrom != IDC_SETTINGS_TABS || note->code != TCN_SELCHANGE) return FALSE;
      ShowSelectedPage(dialog);
      return TRUE;
    }
    case WM_TIMER:
      ShowQuickHelp(dialog);
      return TRUE;
    case WM_DESTROY:
      StopPageKeys();
      return FALSE;
    case WM_COMMAND:
      RunCommand(dialog, LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

HWND SettingsControl(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (control != nullptr) return control;
  for (int i = 0; i < kSettingsPageCount; ++i) {
    HWND page = PageWindow(dialog, i);
    if (page == nullptr) continue;
    control = GetDlgItem(page, id);
    if (control != nullptr) return control;
  }
  return nullptr;
}

int SettingsPageShown(HWND dialog) {
  return static_cast<int>(SendDlgItemMessageW(dialog, IDC_SETTINGS_TABS, TCM_GETCURSEL, 0, 0));
}

void SelectSettingsPage(HWND dialog, int index) {
  if (index < 0 || index >= kSettingsPageCount) return;
  SendDlgItemMessageW(dialog, IDC_SETTINGS_TABS, TCM_SETCURSEL, index, 0);
  ShowSelectedPage(dialog);
}

INT_PTR SettingsDialog(HWND owner) {
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TAB_CLASSES};
  InitCommonControlsEx(&classes);
  return DialogBoxParamW(ModuleInstance, MAKEINTRESOURCEW(IDD_SETTINGS), owner, SettingsDialogProc, 0);
}

int32_t ControlUnderCursor(HWND window, int depth) {
  if (depth == kMaxControlDepth) return kNoControl;
  POINT pointer{};
  GetCursorPos(&pointer);
  ScreenToClient(window, &pointer);
  HWND found = ChildBehindGroupBoxes(window, pointer);
  if (found == nullptr || (found == window && depth > 0)) return kNoControl;
  const LONG id = GetWindowLongW(found, GWL_ID);
  if (id == -1) return ControlUnderCursor(found, depth + 1);
  return id;
}

}  // namespace ql
