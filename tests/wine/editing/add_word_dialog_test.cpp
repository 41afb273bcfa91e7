// The add-word dialog run as the program runs it, with the real language
// packs and a small word list in a program folder of the test's own, driven
// by messages from a second thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_driver.h"
#include "dictionary/dictionary.h"
#include "dictionary/win32/add_word_dialog.h"
#include "dictionary_folder.h"
#include "i18n/language_packs.h"
#include "resources/resource.h"
#include "template_header.h"
#include "wine/dialog_text_fit.h"

namespace ql {
namespace {

using test::DialogScript;
using test::ItemEnabled;
using test::ItemText;

// Opens the add-word dialog with ShowAddWordDialog and checks its template, its texts, how it
// follows the typing and what each way of closing leaves behind. The call is modal and blocks the
// test's thread, so a script is constructed first and finds the dialog from its own thread by its
// title, text 10045 of the current language. Check joins that thread before the dictionary and the
// file are examined. The fixture remembers the custom words file as it stood at the start, so a
// test sees just the lines added since.
std::wstring Text(int32_t id) { return Wide(TranslatedText(id)); }

// The counter text expected with this many characters left: the number takes the place of {c}, so
// 48 left puts "48" there. The translation must contain {c}; without it find returns npos and
// replace throws.
std::wstring Counter(int left) {
  std::wstring text = Text(IDC_ADD_WORD_COUNTER);
  text.replace(text.find(L"{c}"), 3, std::to_wstring(left));
  return text;
}

class AddWordDialogTest : public ::testing::Test {
 protected:
  // The dictionary writes the custom words header.
  AddWordDialogTest() : folder_(L"addword", nullptr) { customWordsAtStart_ = CustomWordsFile(); }

  // Reads the file as UTF-16. ReadFile counts bytes, so each block adds read / 2 units. A file
  // that cannot be opened gives a marker text, which keeps it apart from an empty one.
  std::wstring CustomWordsFile() const {
    std::wstring text;
    HANDLE file = CreateFileW((folder_.Path() + L"custom_words.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return L"<missing>";
    wchar_t buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) text.append(buffer, read / 2);
    CloseHandle(file);
    return text;
  }
  // The text past the length the file had when the fixture was built. This relies on the file only
  // growing: if it became shorter than that, substr would throw.
  std::wstring AppendedLines() const { return CustomWordsFile().substr(customWordsAtStart_.size()); }

  test::DictionaryFolder folder_;
  std::wstring customWordsAtStart_;
};

TEST_F(AddWordDialogTest, TemplateHasItsSizeAndControls) {
  const test::TemplateHeader header = test::ReadTemplateHeader(IDD_ADD_WORD);
  EXPECT_EQ(header.cx, 306);
  EXPECT_EQ(header.cy, 145);
  EXPECT_EQ(header.items, 11);
  EXPECT_EQ(header.style & (WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER),
            static_cast<uint32_t>(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER));
}

class AddWordDialogInEveryLanguage : public AddWordDialogTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(AddWordDialogInEveryLanguage, EveryTextFitsItsControl) {
  // Set before the script is constructed, because its thread looks up the title in the current
  // language.
  CurrentGuiLanguage = GetParam();
  DialogScript script([](DialogScript& s) {
    HWND d = s.Dialog(Text(10045).c_str());
    if (d == nullptr) return;
    // Measured on the script's thread while the main thread runs the dialog's loop. A cut text is
    // only recorded, so the cancel below still ends the dialog.
    const std::string cut = test::CutCaptions(d);
    s.Expect(cut.empty(), "cut:\n" + cut);
    test::PostClick(d, IDCANCEL);
  });
  ShowAddWordDialog();
  script.Check();
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, AddWordDialogInEveryLanguage,
                         ::testing::Values(kGuiRomanian, kGuiEnglish, kGuiItalian, kGuiGerman, kGuiFrench));

TEST_F(AddWordDialogTest, OpensTranslatedAndFollowsTheTyping) {
  CurrentGuiLanguage = kGuiRomanian;  // texts that differ from the template's
  DialogScript script([](DialogScript& s) {
    HWND d = s.Dialog(Text(10045).c_str());
    if (d == nullptr) return;
    // These control ids are also the ids of their texts. IDOK and IDCANCEL are standard ids, so
    // their texts are looked up by separate numbers below.
    for (int id : {IDC_ADD_WORD_GROUP, IDC_ADD_WORD_PROMPT, IDC_ADD_WORD_NOTE, IDC_ADD_WORD_HOW_OFTEN,
                   IDC_ADD_WORD_RARELY, IDC_ADD_WORD_SOMETIMES, IDC_ADD_WORD_VERY_OFTEN}) {
      s.Expect(ItemText(d, id) == Text(id), "text of control " + std::to_string(id));
    }
    s.Expect(ItemText(d, IDOK) == Text(10044), "Add Word button text");
    s.Expect(ItemText(d, IDCANCEL) == Text(10014), "Cancel button text");
    s.Expect(IsDlgButtonChecked(d, IDC_ADD_WORD_SOMETIMES) == BST_CHECKED, "Sometimes ticked");
    s.Expect(IsDlgButtonChecked(d, IDC_ADD_WORD_RARELY) != BST_CHECKED &&
                 IsDlgButtonChecked(d, IDC_ADD_WORD_VERY_OFTEN) != BST_CHECKED,
             "no other level ticked");
    s.Expect(!ItemEnabled(d, IDOK), "Add Word disabled on opening");
    s.Expect(ItemText(d, IDC_ADD_WORD_COUNTER) == Counter(50),
             "counter on opening: " + test::Narrow(ItemText(d, IDC_ADD_WORD_COUNTER)));
    // The focus belongs to the dialog's thread, so GetFocus on this thread would not show it.
    // GetGUIThreadInfo asks about the other thread and fails unless cbSize is set.
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(GetWindowThreadProcessId(d, nullptr), &info);
    s.Expect(info.hwndFocus == GetDlgItem(d, IDC_ADD_WORD_EDIT), "the field has the focus");

    HWND field = GetDlgItem(d, IDC_ADD_WORD_EDIT);
    test::TypeText(field, L"he");
    s.Expect(!ItemEnabled(d, IDOK), "disabled with two characters");
    s.Expect(ItemText(d, IDC_ADD_WORD_COUNTER) == Counter(48), "counter after two characters");
    test::TypeText(field, L"l");
    s.Expect(ItemEnabled(d, IDOK), "enabled from the third character");
    s.Expect(ItemText(d, IDC_ADD_WORD_COUNTER) == Counter(47), "counter after three characters");
    // With "hel" already there this would make 63 units. The field stops at 49, so the counter, 50
    // less the length, ends at 1 and not at 0.
    test::TypeText(field, std::wstring(60, L'x'));
    s.Expect(ItemText(d, IDC_ADD_WORD_EDIT).size() == 49, "the field takes 49 units");
    s.Expect(ItemText(d, IDC_ADD_WORD_COUNTER) == Counter(1), "counter at the limit");
    test::PostClick(d, IDCANCEL);
  });
  EXPECT_EQ(ShowAddWordDialog(), IDCANCEL);
  script.Check();
  EXPECT_EQ(AppendedLines(), L"");
}

TEST_F(AddWordDialogTest, CancelEscapeAndCloseBoxAddNothing) {
  enum Ending { kCancel, kEscape, kCloseBox };
  for (Ending ending : {kCancel, kEscape, kCloseBox}) {
    DialogScript script([ending](DialogScript& s) {
      HWND d = s.Dialog(Text(10045).c_str());
      if (d == nullptr) return;
      // Five letters and no comma, so the word could be added: what keeps it out is the way the
      // dialog is closed.
      test::TypeText(GetDlgItem(d, IDC_ADD_WORD_EDIT), L"Helix");
      if (ending == kCancel) test::PostClick(d, IDCANCEL);
      if (ending == kEscape) test::PostEscape(d);
      if (ending == kCloseBox) PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_EQ(ShowAddWordDialog(), IDCANCEL) << ending;
    script.Check();
    EXPECT_EQ(Dictionary->Search(u"helix"), -1) << ending;
    EXPECT_EQ(AppendedLines(), L"") << ending;
  }
}

TEST_F(AddWordDialogTest, AddWordPutsTheFoldedWordInTheListAndItsLineInTheFile) {
  const struct {
    const wchar_t* typed;
    int level;  // 0: the level ticked on opening
    const char16_t* folded;
  } cases[] = {
      {L"Hello", IDC_ADD_WORD_VERY_OFTEN, u"hello"},
      {L"WORLDLY", IDC_ADD_WORD_RARELY, u"worldly"},
      {L"Helium", 0, u"helium"},
  };
  for (const auto& c : cases) {
    DialogScript script([&c](DialogScript& s) {
      HWND d = s.Dialog(Text(10045).c_str());
      if (d == nullptr) return;
      test::TypeText(GetDlgItem(d, IDC_ADD_WORD_EDIT), c.typed);
      // Sent, not posted, so the level is already ticked when the posted click on Add Word is
      // handled.
      if (c.level != 0) SendMessageW(GetDlgItem(d, c.level), BM_CLICK, 0, 0);
      test::PostClick(d, IDOK);
    });
    EXPECT_EQ(ShowAddWordDialog(), IDOK);
    script.Check();
    EXPECT_GE(Dictionary->Search(c.folded), 0) << test::Narrow(c.typed);
  }
  // Very often: 20 above the most frequent word beginning with "hel".
  EXPECT_EQ(Dictionary->GetFrequency(u"hello"), 120);
  // Rarely, with no third word beginning with "wor": 0 / 2 + 1.
  EXPECT_EQ(Dictionary->GetFrequency(u"worldly"), 1);
  // The lines stand in the order the words were added, each with its level: 3 for very often, 1
  // for rarely and 2 for the level left as it was on opening.
  EXPECT_EQ(AppendedLines(), L"hello,3\r\nworldly,1\r\nhelium,2\r\n");
}

TEST_F(AddWordDialogTest, AWordWithACommaOrALeadingSemicolonIsRefusedAndTheNoteSaysWhy) {
  CurrentGuiLanguage = kGuiFrench;
  DialogScript script([](DialogScript& s) {
    HWND d = s.Dialog(Text(10045).c_str());
    if (d == nullptr) return;
    HWND field = GetDlgItem(d, IDC_ADD_WORD_EDIT);
    // Three characters, enough for the length rule, so the button can be disabled only because of
    // the comma. "egg" below has the same length and is accepted.
    test::TypeText(field, L"e,g");
    s.Expect(!ItemEnabled(d, IDOK), "disabled with a comma");
    s.Expect(ItemText(d, IDC_ADD_WORD_NOTE) == Text(10083), "the note names the comma and the semicolon");
    SetWindowTextW(field, L"");
    test::TypeText(field, L"egg");
    s.Expect(ItemEnabled(d, IDOK), "enabled once the comma is gone");
    s.Expect(ItemText(d, IDC_ADD_WORD_NOTE) == Text(1060), "the length note is back");
    // No typing here: this single-line field reports a change for SetWindowTextW too, so the
    // button and the note must already have followed when the next lines read them.
    SetWindowTextW(field, L";xyz");
    s.Expect(!ItemEnabled(d, IDOK), "disabled with a leading semicolon");
    s.Expect(ItemText(d, IDC_ADD_WORD_NOTE) == Text(10083), "the note for the semicolon");
    // Confirmed anyway (a program sending the command): the caller refuses it.
    PostMessageW(d, WM_COMMAND, IDOK, 0);
  });
  // The dialog itself ends with IDOK although its button was disabled. The refusal shows only in
  // the dictionary and the file, which stay as they were.
  EXPECT_EQ(ShowAddWordDialog(), IDOK);
  script.Check();
  EXPECT_EQ(Dictionary->Search(u";xyz"), -1);
  EXPECT_EQ(AppendedLines(), L"");
}

}  // namespace
}  // namespace ql
