// The expander's configurator and pattern dialog, created from their
// templates and driven by messages, over a store saved in a folder of the
// test's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/win32/windows_api.h"

#include <commctrl.h>

#include "common/win32/program_handles.h"
#include "dialog_driver.h"
#include "folder_platform.h"
#include "i18n/language_packs.h"
#include "resources/resource.h"
#include "store/settings.h"
#include "store/win32/expander_dialogs.h"
#include "template_header.h"
#include "wine/dialog_text_fit.h"
#include "temp_folder.h"

namespace ql {
namespace {

using test::DialogScript;
using test::ItemEnabled;
using test::ItemText;
using test::PostClick;

// Drives the expander's configurator and the pattern dialog it opens, and compares three views of
// the patterns: the rows of the list, the store in memory and the size of the saved file. In most
// tests the configurator is modeless on the test's thread, and a sent command runs its handler at
// once. A command that opens a modal dialog or message box returns only when that is closed, so a
// script on a second thread must be constructed first and joined with Check afterwards. The store
// is filled without saving, so a missing file means that nothing has been written.
const std::wstring kLongPattern(60, L'p');

std::wstring Text(int32_t id) { return Wide(TranslatedText(id)); }

// The test program's own folder, from which the language packs are copied. The + 1 keeps the final
// backslash, so a file name can be appended directly.
std::wstring ExeFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.rfind(L'\\') + 1);
}

class ExpanderDialogs : public ::testing::Test {
 protected:
  // Members are built in the order of their declaration: path_ needs the folder, and editing_ is
  // given store_, which is built just before it although it is not named in this list.
  ExpanderDialogs()
      : folder_(L"expander"),
        platform_(folder_.Path()),
        path_(folder_.Path() + L"expand.bin"),
        editing_(store_, Utf16(path_.c_str())) {
    ModuleInstance = GetModuleHandleW(nullptr);
    // The packs have to be in the test's folder before they are loaded, since that folder stands
    // in for the program's.
    for (int i = 0; i < LanguagePackCount; ++i) {
      const std::wstring name = Wide(PackFileName(i));
      CopyFileW((ExeFolder() + name).c_str(), (folder_.Path() + name).c_str(), FALSE);
    }
    LoadLanguagePacks(kGuiEnglish);
    // Registers the list view's window class, which must exist before the configurator creates its
    // list.
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    // The order matters: the tests address these entries as rows 0, 1 and 2, and an added pattern
    // becomes row 3.
    store_.SetText(u"brb", u"be right back");
    store_.SetText(u"sig", u"line one\r\nline two");
    store_.SetText(u"omw", u"on my way");
  }
  // The window goes first, while the editing object whose address it was given and the language
  // packs still exist. Members are destroyed only after this body.
  ~ExpanderDialogs() override {
    if (config_ != nullptr) DestroyWindow(config_);
    DestroyLanguagePacks();
  }

  // The configurator as a modeless dialog on the test's thread; the nested
  // pattern dialogs and message boxes it opens are modal. It stays hidden:
  // without a window manager, Wine waits two seconds for every shown window
  // that is hidden again.
  HWND OpenConfigurator() {
    // The dialog procedure gets the editing object as its creation parameter, so the dialog works
    // on this fixture's store and path.
    config_ = CreateDialogParamW(ModuleInstance, MAKEINTRESOURCEW(IDD_EXPANDER_CONFIG), nullptr, ExpanderConfigDialog,
                                 reinterpret_cast<LPARAM>(&editing_));
    return config_;
  }
  HWND List() const { return GetDlgItem(config_, IDC_EXPANDER_LIST); }
  std::wstring ColumnHeader(int column) const {
    wchar_t text[256] = {};
    LVCOLUMNW header = {};
    header.mask = LVCF_TEXT;
    header.pszText = text;
    header.cchTextMax = 256;
    SendMessageW(List(), LVM_GETCOLUMNW, column, reinterpret_cast<LPARAM>(&header));
    return text;
  }
  int Rows() const { return static_cast<int>(SendMessageW(List(), LVM_GETITEMCOUNT, 0, 0)); }
  // The list has the LVS_OWNERDATA style and keeps no texts, so it asks the dialog for each one. A
  // cell read here is therefore the dialog's current answer, not a copy from an earlier moment.
  std::wstring Cell(int row, int column) const {
    wchar_t text[1024] = {};
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 1024;
    SendMessageW(List(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return text;
  }
  // What the list shows, row by row, as "pattern|display form".
  std::vector<std::wstring> Shown() const {
    std::vector<std::wstring> rows;
    for (int i = 0; i < Rows(); ++i) rows.push_back(Cell(i, 0) + L"|" + Cell(i, 1));
    return rows;
  }
  // The store's entries written the way Shown writes the rows, with the value in its display form,
  // so comparing the two tells whether list and store agree.
  std::vector<std::wstring> Stored() const {
    std::vector<std::wstring> rows;
    for (int i = 0; i < store_.TextEntryCount(); ++i) {
      Char shown[kDisplayFormUnits];
      rows.push_back(std::wstring(Wide(store_.TextKeyAt(i))) + L"|" +
                     Wide(ExpansionDisplayForm(store_.TextValueAt(i), shown)));
    }
    return rows;
  }
  // Selects and focuses the row and also sets the selection mark, a separate value of the list
  // view. Removing goes by the mark: without a marked row nothing is removed.
  void Select(int row) {
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(List(), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    SendMessageW(List(), LVM_SETSELECTIONMARK, 0, row);
  }
  // The saved file's size, or -1 when there is no file. The low half of the size is enough for the
  // few thousand bytes written here.
  long FileSize() const {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path_.c_str(), GetFileExInfoStandard, &data)) return -1;
    return static_cast<long>(data.nFileSizeLow);
  }
  // Sent to the dialog as a button's click would be. It returns only after the handler has
  // finished, including any modal dialog it opened, so the script that closes that dialog must
  // already have been constructed.
  void Command(int id) { SendMessageW(config_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

  test::TempFolder folder_;
  test::FolderPlatform platform_;
  std::wstring path_;
  PropertiesBag store_;
  ExpanderEditing editing_;
  // Stays null in a test that opens no modeless configurator; the destructor then has no window to
  // destroy.
  HWND config_ = nullptr;
};

TEST_F(ExpanderDialogs, TemplatesHaveTheirSizesAndStyle) {
  const struct {
    int id;
    short cx, cy;
  } templates[] = {{IDD_EXPANDER_CONFIG, 457, 262}, {IDD_PATTERN, 333, 162}};
  for (const auto& t : templates) {
    const test::TemplateHeader header = test::ReadTemplateHeader(t.id);
    // The whole style value is compared, so one changed bit in either template fails the test.
    EXPECT_EQ(header.style, 0x80C808C8u) << t.id;
    EXPECT_EQ(header.cx, t.cx) << t.id;
    EXPECT_EQ(header.cy, t.cy) << t.id;
  }
}

// Every text of both dialogs comes from the current language, in German here;
// the English texts are the templates'.
TEST_F(ExpanderDialogs, BothDialogsAndTheMessageSpeakTheInterfaceLanguage) {
  // Reads the English pack directly, whatever the current language. Comparing with it as well
  // catches a control that still shows its template's text.
  const auto english = [](int32_t id) { return std::wstring(Wide(LanguagePacks[kGuiEnglish].FindText(id))); };
  CurrentGuiLanguage = kGuiGerman;
  HWND config = OpenConfigurator();
  const struct {
    int control;
    int32_t text;
  } configurator[] = {{IDOK, 10116}, {IDC_EXPANDER_INTRO, 10112}, {IDC_EXPANDER_ADD, 10113},
                      {IDC_EXPANDER_REMOVE, 10114}, {IDC_EXPANDER_EDIT, 10115}, {IDC_EXPANDER_GROUP, 10111}};
  EXPECT_EQ(test::WindowText(config), Text(10110));
  for (const auto& c : configurator) {
    EXPECT_EQ(ItemText(config, c.control), Text(c.text)) << c.control;
    EXPECT_NE(ItemText(config, c.control), english(c.text)) << c.control;
  }
  EXPECT_EQ(ColumnHeader(0), Text(10117));
  EXPECT_EQ(ColumnHeader(1), Text(10118));
  EXPECT_NE(ColumnHeader(1), english(10118));

  DialogScript add([config](DialogScript& s) {
    HWND d = s.Dialog(Text(10121).c_str());
    if (d == nullptr) return;
    const struct {
      int control;
      int32_t text;
    } pattern[] = {{IDC_PATTERN_GROUP, 10123}, {IDC_PATTERN_PROMPT, 10124}, {IDC_PATTERN_LIMIT, 10125},
                   {IDC_EXPANSION_PROMPT, 10126}, {IDOK, 10127}, {IDCANCEL, 10014}};
    for (const auto& c : pattern) {
      s.Expect(ItemText(d, c.control) == Text(c.text), "pattern dialog control " + std::to_string(c.control));
    }
    // This pattern is already in the store, so accepting it brings up the error message whose
    // language is checked next.
    SetDlgItemTextW(d, IDC_PATTERN_EDIT, L"omw");
    SetDlgItemTextW(d, IDC_EXPANSION_EDIT, L"unterwegs");
    PostClick(d, IDOK);
    HWND box = s.Dialog(Text(10120).c_str());
    if (box == nullptr) return;
    // The children's texts include the box's button, so the message is searched for within them
    // rather than compared with the whole.
    s.Expect(test::ChildTexts(box).find(Text(10119)) != std::wstring::npos,
             "message text: " + test::Narrow(test::ChildTexts(box)));
    s.Expect(GetWindow(box, GW_OWNER) == config, "the message box is owned by the configurator");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  Command(IDC_EXPANDER_ADD);
  add.Check();

  // Editing needs a chosen row, unlike adding.
  Select(0);
  DialogScript edit([](DialogScript& s) {
    HWND d = s.Dialog(Text(10122).c_str());
    if (d == nullptr) return;
    s.Expect(ItemText(d, IDOK) == Text(10128), "update button text");
    PostClick(d, IDCANCEL);
  });
  Command(IDC_EXPANDER_EDIT);
  edit.Check();
}

class ExpanderDialogsInEveryLanguage : public ExpanderDialogs, public ::testing::WithParamInterface<int32_t> {};

TEST_P(ExpanderDialogsInEveryLanguage, EveryTextFitsItsControl) {
  CurrentGuiLanguage = GetParam();
  OpenConfigurator();
  // The configurator belongs to this thread and can be measured directly, even hidden. The pattern
  // dialog blocks this thread while it is open, so its texts are measured by the script.
  EXPECT_EQ(test::CutCaptions(config_), "");
  for (const int32_t title : {10121, 10122}) {
    if (title == 10122) Select(0);
    // One round for the add form and one for the edit form of the dialog, whose titles and accept
    // buttons have different texts.
    DialogScript script([title](DialogScript& s) {
      HWND d = s.Dialog(Text(title).c_str());
      if (d == nullptr) return;
      const std::string cut = test::CutCaptions(d);
      s.Expect(cut.empty(), "cut in the pattern dialog:\n" + cut);
      PostClick(d, IDCANCEL);
    });
    Command(title == 10121 ? IDC_EXPANDER_ADD : IDC_EXPANDER_EDIT);
    script.Check();
  }
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, ExpanderDialogsInEveryLanguage,
                         ::testing::Values(kGuiRomanian, kGuiEnglish, kGuiItalian, kGuiGerman, kGuiFrench));

TEST_F(ExpanderDialogs, ListShowsTheStoreInOrderWithLineBreaksOnOneLine) {
  OpenConfigurator();
  EXPECT_EQ(test::WindowText(config_), L"Configure Expander");
  const LONG style = GetWindowLongW(List(), GWL_STYLE);
  const LONG wanted = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA;
  // The view type is a number within LVS_TYPEMASK, not a set of flags: LVS_REPORT is 1 and
  // LVS_LIST is 3, which contains the same bit. Including the full mask makes a list view of type
  // 3 fail here.
  EXPECT_EQ(style & (wanted | LVS_TYPEMASK), wanted);
  EXPECT_TRUE(SendMessageW(List(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);

  const struct {
    const wchar_t* header;
    int width;
  } columns[] = {{L"Pattern", 150}, {L"Expands To", 550}};
  for (int c = 0; c < 2; ++c) {
    wchar_t text[64] = {};
    LVCOLUMNW column = {};
    // Only the fields named in the mask are filled in, so the text, the width and the alignment
    // must all be asked for.
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.pszText = text;
    column.cchTextMax = 64;
    ASSERT_TRUE(SendMessageW(List(), LVM_GETCOLUMNW, c, reinterpret_cast<LPARAM>(&column)));
    EXPECT_STREQ(text, columns[c].header);
    EXPECT_EQ(column.cx, columns[c].width);
    EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
  }

  // The line break of "sig" appears as a backslash and an n, two visible characters, so the entry
  // stays on one row.
  EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"brb|be right back", L"sig|line one\\nline two", L"omw|on my way"}));
}

TEST_F(ExpanderDialogs, RowButtonsFollowTheSelection) {
  OpenConfigurator();
  Select(1);
  EXPECT_TRUE(ItemEnabled(config_, IDC_EXPANDER_REMOVE));
  EXPECT_TRUE(ItemEnabled(config_, IDC_EXPANDER_EDIT));
  // The state is left at 0 with the selected bit in the mask, which clears that bit. The row index
  // -1 in the message applies this to all rows.
  LVITEMW none = {};
  none.stateMask = LVIS_SELECTED;
  SendMessageW(List(), LVM_SETITEMSTATE, -1, reinterpret_cast<LPARAM>(&none));
  EXPECT_FALSE(ItemEnabled(config_, IDC_EXPANDER_REMOVE));
  EXPECT_FALSE(ItemEnabled(config_, IDC_EXPANDER_EDIT));
}

TEST_F(ExpanderDialogs, AddWaitsForBothFieldsAndCutsThePatternTo49) {
  OpenConfigurator();
  DialogScript script([](DialogScript& s) {
    HWND d = s.Dialog(L"Add New Pattern");
    if (d == nullptr) return;
    s.Expect(ItemText(d, IDOK) == L"Add Pattern", "accept button text");
    s.Expect(ItemText(d, IDC_PATTERN_EDIT).empty() && ItemText(d, IDC_EXPANSION_EDIT).empty(), "fields empty");
    s.Expect(!ItemEnabled(d, IDOK), "accept disabled with both fields empty");
    HWND pattern = GetDlgItem(d, IDC_PATTERN_EDIT);
    HWND expansion = GetDlgItem(d, IDC_EXPANSION_EDIT);
    // Typed as characters so that the dialog hears of each change and updates its accept button,
    // which the next line reads.
    test::TypeText(pattern, kLongPattern);
    s.Expect(!ItemEnabled(d, IDOK), "accept disabled without an expansion");
    // The CR starts a new line in this multi-line field. It is stored as CR LF and shown in the
    // list as a backslash and an n.
    test::TypeText(expansion, L"first\rsecond");
    s.Expect(ItemEnabled(d, IDOK), "accept enabled with both fields");
    test::EraseText(pattern);
    s.Expect(!ItemEnabled(d, IDOK), "accept disabled without a pattern");
    test::TypeText(pattern, kLongPattern);
    s.Expect(ItemEnabled(d, IDOK), "accept enabled again");
    test::EraseText(expansion);
    s.Expect(!ItemEnabled(d, IDOK), "accept disabled without an expansion again");
    test::TypeText(expansion, L"first\rsecond");
    PostClick(d, IDOK);
  });
  Command(IDC_EXPANDER_ADD);
  script.Check();

  // Stops the test here if nothing was added, since the lines below read entry 3.
  ASSERT_EQ(store_.TextEntryCount(), 4);
  EXPECT_EQ(std::wstring(Wide(store_.TextKeyAt(3))), kLongPattern.substr(0, 49));
  EXPECT_EQ(std::wstring(Wide(store_.TextValueAt(3))), L"first\r\nsecond");
  EXPECT_EQ(Shown(), Stored());
  EXPECT_EQ(Cell(3, 1), L"first\\nsecond");
  EXPECT_EQ(SendMessageW(List(), LVM_GETSELECTEDCOUNT, 0, 0), 0);
  // 12 bytes and 1000 for each entry: 4012 with the four patterns, which shows that the add was
  // saved.
  EXPECT_EQ(FileSize(), 12 + 1000 * 4);
}

TEST_F(ExpanderDialogs, AddOfAPatternInUseIsRefusedWithTheMessage) {
  HWND config = OpenConfigurator();
  DialogScript script([config](DialogScript& s) {
    HWND d = s.Dialog(L"Add New Pattern");
    if (d == nullptr) return;
    SetDlgItemTextW(d, IDC_PATTERN_EDIT, L"omw");
    SetDlgItemTextW(d, IDC_EXPANSION_EDIT, L"somewhere else");
    PostClick(d, IDOK);
    // The script never closes the pattern dialog itself: accepting has ended it, and the
    // configurator then shows the box. Closing the box is enough for the command below to return.
    HWND box = s.Dialog(L"Error");
    if (box == nullptr) return;
    s.Expect(test::ChildTexts(box).find(L"This pattern already exists. Choose a different one, or edit the existing pattern.\n") !=
                 std::wstring::npos,
             "message text: " + test::Narrow(test::ChildTexts(box)));
    s.Expect(GetWindow(box, GW_OWNER) == config, "the message box is owned by the configurator");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  const std::vector<std::wstring> before = Stored();
  Command(IDC_EXPANDER_ADD);
  script.Check();
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(Shown(), before);
  // A refused pattern causes no save, so the file has still not been created.
  EXPECT_EQ(FileSize(), -1);
}

// A full list refuses the new pattern inside its dialog, which stays open
// with what was typed, so nothing vanishes without a word.
TEST_F(ExpanderDialogs, AFullListSaysSoAndKeepsThePatternDialogOpenWithItsTexts) {
  for (int i = store_.TextEntryCount(); i < kPropertiesBagCapacity; ++i) {
    // A different key for each index, made of f and two letters: 3 gives "fda" and 29 gives "fdb".
    // None equals one of the three first patterns or the "new" typed below, so the refusal comes
    // from the full list and not from a duplicate.
    const std::u16string key = u"f" + std::u16string(1, static_cast<Char>(u'a' + i % 26)) +
                               std::u16string(1, static_cast<Char>(u'a' + i / 26));
    ASSERT_TRUE(store_.SetText(key.c_str(), u"x"));
  }
  HWND config = OpenConfigurator();
  // Looked up before the script is constructed and captured by reference; both strings outlive it,
  // because Check joins its thread before they go out of scope.
  const std::wstring title = Text(10121);
  const std::wstring full = Text(10212);
  DialogScript script([&](DialogScript& s) {
    HWND d = s.Dialog(title.c_str());
    if (d == nullptr) return;
    SetDlgItemTextW(d, IDC_PATTERN_EDIT, L"new");
    SetDlgItemTextW(d, IDC_EXPANSION_EDIT, L"a new pattern");
    PostClick(d, IDOK);
    HWND box = nullptr;
    // The box has the dialog's title: it is the window of that title that
    // the dialog owns.
    for (int i = 0; i < 3000 && box == nullptr; ++i) {
      // Walks through all top-level dialogs with this title, each search continuing after the
      // window found last. Searching by title alone could return the pattern dialog itself.
      for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", title.c_str()); w != nullptr && box == nullptr;
           w = FindWindowExW(nullptr, w, L"#32770", title.c_str())) {
        if (GetWindow(w, GW_OWNER) == d) box = w;
      }
      // 3000 rounds of 10 ms give the box about 30 seconds to appear, the same limit as
      // kDialogWaitMs.
      if (box == nullptr) Sleep(10);
    }
    if (!s.Expect(box != nullptr, "a message box owned by the pattern dialog")) return;
    s.Expect(test::ChildTexts(box).find(full) != std::wstring::npos,
             "message text: " + test::Narrow(test::ChildTexts(box)));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    // The box must be gone before the pattern dialog is examined; otherwise the dialog could seem
    // to have stayed open merely because the box was still holding it.
    for (int i = 0; i < 3000 && IsWindow(box); ++i) Sleep(10);
    s.Expect(IsWindow(d) != FALSE, "the pattern dialog still open");
    s.Expect(ItemText(d, IDC_PATTERN_EDIT) == L"new" && ItemText(d, IDC_EXPANSION_EDIT) == L"a new pattern",
             "the typed texts kept");
    // The dialog is still modal after the refusal, so the command below returns only once it is
    // cancelled.
    PostClick(d, IDCANCEL);
  });
  const std::vector<std::wstring> before = Stored();
  Command(IDC_EXPANDER_ADD);
  script.Check();
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(Rows(), kPropertiesBagCapacity);
  EXPECT_EQ(FileSize(), -1);
  (void)config;
}

// A change the folder cannot take (here the temporary copy's name is taken
// by a folder) is said once; the change stays in memory.
TEST_F(ExpanderDialogs, AChangeThatCannotBeSavedIsToldOnce) {
  ASSERT_TRUE(CreateDirectoryW((path_ + L".tmp").c_str(), nullptr));
  HWND config = OpenConfigurator();
  const std::wstring notSaved = Text(10213);
  int boxes = 0;
  DialogScript script([&](DialogScript& s) {
    HWND box = s.Dialog(L"Quillo!");
    if (box == nullptr) return;
    s.Expect(test::ChildTexts(box).find(notSaved) != std::wstring::npos,
             "message text: " + test::Narrow(test::ChildTexts(box)));
    s.Expect(GetWindow(box, GW_OWNER) == config, "the message box is owned by the configurator");
    // Counted on the script's thread and read on the main one only after Check has joined it.
    ++boxes;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  Select(0);
  Command(IDC_EXPANDER_REMOVE);
  script.Check();
  EXPECT_EQ(boxes, 1);
  // Two of three entries are left: the removal holds in memory although it could not be saved.
  EXPECT_EQ(store_.TextEntryCount(), 2);
  // No script is running for this second removal, so a message box would keep the command from
  // returning.
  Select(0);
  Command(IDC_EXPANDER_REMOVE);  // a second failure says nothing
  EXPECT_EQ(store_.TextEntryCount(), 1);
  EXPECT_EQ(FindWindowW(L"#32770", L"Quillo!"), nullptr);
  EXPECT_EQ(FileSize(), -1);
  RemoveDirectoryW((path_ + L".tmp").c_str());
}

TEST_F(ExpanderDialogs, CancelOrEscapeInThePatternDialogChangesNothing) {
  OpenConfigurator();
  const std::vector<std::wstring> before = Stored();
  for (bool escape : {false, true}) {
    DialogScript script([escape](DialogScript& s) {
      HWND d = s.Dialog(L"Add New Pattern");
      if (d == nullptr) return;
      SetDlgItemTextW(d, IDC_PATTERN_EDIT, L"new");
      SetDlgItemTextW(d, IDC_EXPANSION_EDIT, L"text");
      if (escape) {
        test::PostEscape(d);
      } else {
        PostClick(d, IDCANCEL);
      }
      // Waits for the window to disappear, so a key or click that failed to close the dialog is
      // recorded as a failure.
      s.Expect(test::WaitUntilGone(d), "pattern dialog closed");
    });
    Command(IDC_EXPANDER_ADD);
    script.Check();
    EXPECT_EQ(Stored(), before) << escape;
  }
  // The same for an edit.
  Select(0);
  DialogScript script([](DialogScript& s) {
    HWND d = s.Dialog(L"Edit Pattern");
    if (d == nullptr) return;
    SetDlgItemTextW(d, IDC_EXPANSION_EDIT, L"changed");
    PostClick(d, IDCANCEL);
  });
  Command(IDC_EXPANDER_EDIT);
  script.Check();
  EXPECT_EQ(Stored(), before);
  // Neither the cancelled adds nor the cancelled edit has written the file.
  EXPECT_EQ(FileSize(), -1);
}

TEST_F(ExpanderDialogs, DoubleClickEditsTheRowInPlace) {
  OpenConfigurator();
  Select(1);
  RECT row = {};
  // The message reads which rectangle is wanted from the left field before it overwrites the
  // structure: here the bounds of the whole row.
  row.left = LVIR_BOUNDS;
  SendMessageW(List(), LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
  DialogScript script([](DialogScript& s) {
    HWND d = s.Dialog(L"Edit Pattern");
    if (d == nullptr) return;
    s.Expect(ItemText(d, IDOK) == L"Update Pattern", "accept button text");
    s.Expect(ItemText(d, IDC_PATTERN_EDIT) == L"sig", "pattern field filled");
    // The field gets the stored text with its real line break, not the one-line form the list
    // shows.
    s.Expect(ItemText(d, IDC_EXPANSION_EDIT) == L"line one\r\nline two", "expansion field filled");
    s.Expect(ItemEnabled(d, IDOK), "accept enabled");
    // Its own pattern is allowed; only the expansion changes.
    SetDlgItemTextW(d, IDC_EXPANSION_EDIT, L"Best regards");
    PostClick(d, IDOK);
  });
  // A double click in the middle of row 1, sent to the list itself, so the dialog learns of it
  // through the list's notification.
  SendMessageW(List(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM((row.left + row.right) / 2, (row.top + row.bottom) / 2));
  script.Check();
  // The edited entry keeps its place between the other two; it is not removed and appended again.
  EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"brb|be right back", L"sig|Best regards", L"omw|on my way"}));
  EXPECT_EQ(Shown(), Stored());
  EXPECT_EQ(FileSize(), 12 + 1000 * 3);
}

TEST_F(ExpanderDialogs, OverlongStoredPatternIsShownWholeAndComesBackCut) {
  // Only a file written elsewhere holds a pattern this long.
  store_.SetText(Utf16(kLongPattern.c_str()), u"long");
  OpenConfigurator();
  Select(3);
  DialogScript script([](DialogScript& s) {
    HWND d = s.Dialog(L"Edit Pattern");
    if (d == nullptr) return;
    s.Expect(ItemText(d, IDC_PATTERN_EDIT) == kLongPattern, "the whole pattern in its field");
    // Accepted without a change: all 60 units were in the field, yet 49 are stored, so accepting
    // alone is enough to cut the pattern.
    PostClick(d, IDOK);
  });
  Command(IDC_EXPANDER_EDIT);
  script.Check();
  EXPECT_EQ(std::wstring(Wide(store_.TextKeyAt(3))), kLongPattern.substr(0, 49));
  EXPECT_EQ(Cell(3, 0), kLongPattern.substr(0, 49));
}

TEST_F(ExpanderDialogs, EditAllowsAnotherCaseButRefusesAnotherEntrysPattern) {
  OpenConfigurator();
  Select(2);
  DialogScript otherCase([](DialogScript& s) {
    HWND d = s.Dialog(L"Edit Pattern");
    if (d == nullptr) return;
    // Row 0 holds "brb". Patterns that differ only in case count as different, so this is accepted
    // and both stay in the list.
    SetDlgItemTextW(d, IDC_PATTERN_EDIT, L"BRB");
    PostClick(d, IDOK);
  });
  Command(IDC_EXPANDER_EDIT);
  otherCase.Check();
  EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"brb|be right back", L"sig|line one\\nline two", L"BRB|on my way"}));

  // Deletes the file that the first edit wrote, so that -1 at the end proves the refused edit
  // saved nothing.
  DeleteFileW(path_.c_str());
  Select(2);
  DialogScript taken([](DialogScript& s) {
    HWND d = s.Dialog(L"Edit Pattern");
    if (d == nullptr) return;
    // The pattern of row 1, in the same case, while row 2 is being edited: this one is refused.
    SetDlgItemTextW(d, IDC_PATTERN_EDIT, L"sig");
    PostClick(d, IDOK);
    HWND box = s.Dialog(L"Error");
    if (box == nullptr) return;
    s.Expect(test::ChildTexts(box).find(L"This pattern already exists. Choose a different one, or edit the existing pattern.") !=
                 std::wstring::npos,
             "message text");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  Command(IDC_EXPANDER_EDIT);
  taken.Check();
  EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"brb|be right back", L"sig|line one\\nline two", L"BRB|on my way"}));
  EXPECT_EQ(FileSize(), -1);
}

TEST_F(ExpanderDialogs, RemoveByButtonAndByDeleteKeyMovesRowsUp) {
  OpenConfigurator();
  Select(0);
  Command(IDC_EXPANDER_REMOVE);
  EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"sig|line one\\nline two", L"omw|on my way"}));
  EXPECT_EQ(FileSize(), 12 + 1000 * 2);
  // After a removal no row is marked, so a second click on the button would not take the row that
  // moved up. Each further removal needs a new selection.
  EXPECT_EQ(SendMessageW(List(), LVM_GETSELECTIONMARK, 0, 0), -1);

  Select(0);
  // The key goes to the list, which reports it to the dialog; the dialog then removes the row as
  // its button does.
  SendMessageW(List(), WM_KEYDOWN, VK_DELETE, 0x01530001);
  EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"omw|on my way"}));
  EXPECT_EQ(Shown(), Stored());
  EXPECT_EQ(FileSize(), 12 + 1000 * 1);

  // No marked row: nothing goes, the file is written all the same.
  DeleteFileW(path_.c_str());
  // The file was deleted just before, so a size of 1012 afterwards can only come from a new save,
  // with the one entry that remains.
  Command(IDC_EXPANDER_REMOVE);
  EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"omw|on my way"}));
  EXPECT_EQ(FileSize(), 12 + 1000 * 1);
}

TEST_F(ExpanderDialogs, EntryPointEditsThePatternsInTheProgramFolder) {
  // The entry point takes no store as an argument and works on this global, so it must be set
  // before the call.
  ExpanderPatterns = &store_;
  DialogScript script([](DialogScript& s) {
    HWND config = s.Dialog(L"Configure Expander");
    if (config == nullptr) return;
    // Posted, because this click opens a modal dialog: a sent one would not return until that
    // dialog closed, and the script could not go on to fill it in.
    PostClick(config, IDC_EXPANDER_ADD);
    HWND d = s.Dialog(L"Add New Pattern");
    if (d == nullptr) return;
    SetDlgItemTextW(d, IDC_PATTERN_EDIT, L"ty");
    SetDlgItemTextW(d, IDC_EXPANSION_EDIT, L"thank you");
    PostClick(d, IDOK);
    // The configurator gets its OK only after the pattern dialog has closed; while that is open,
    // its own message loop would handle the click.
    s.Expect(test::WaitUntilGone(d), "pattern dialog closed");
    PostClick(config, IDOK);
  });
  const INT_PTR result = ShowExpanderConfigDialog(nullptr);
  script.Check();
  // Cleared before the checks below, one of which can leave the test early; the store it points to
  // is destroyed with the fixture.
  ExpanderPatterns = nullptr;
  EXPECT_EQ(result, IDOK);
  // A second, empty store loaded from the file, so the fourth pattern is proved to be on disk and
  // not just in memory.
  PropertiesBag saved;
  saved.LoadFile(Utf16(path_.c_str()));
  ASSERT_EQ(saved.TextEntryCount(), 4);
  EXPECT_EQ(std::wstring(Wide(saved.TextKeyAt(3))), L"ty");
}

}  // namespace
}  // namespace ql
