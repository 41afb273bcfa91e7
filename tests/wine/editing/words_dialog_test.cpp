// The words window run as the program runs it, with the real language packs
// and a small word list and custom words in a program folder of the test's
// own, driven by messages from a second thread.
#include <gtest/gtest.h>

#include <string>

#include "dialog_driver.h"
#include "dictionary/dictionary.h"
#include "dictionary/win32/words_dialog.h"
#include "dictionary_folder.h"
#include "i18n/language_packs.h"
#include "resources/resource.h"
#include "wine/dialog_text_fit.h"

namespace ql {
namespace {

using test::DialogScript;
using test::ItemEnabled;

std::wstring Text(int32_t id) { return Wide(TranslatedText(id)); }

// Waits (polling, generously) until the list shows count items.
bool WaitForItems(HWND list, int count) {
  for (int i = 0; i < 3000; ++i) {
    if (static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) == count) return true;
    Sleep(10);
  }
  return false;
}

class WordsDialogTest : public ::testing::Test {
 protected:
  WordsDialogTest() : folder_(L"words", L"\xFEFF;comment\r\nzebra,3\r\nzenith,1\r\nhelmet,2\r\n") {}

  test::DictionaryFolder folder_;
};

class WordsDialogInEveryLanguage : public WordsDialogTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(WordsDialogInEveryLanguage, EveryTextFitsItsControl) {
  CurrentGuiLanguage = GetParam();
  DialogScript script([](DialogScript& s) {
    HWND d = s.Dialog(Text(10171).c_str());
    if (d == nullptr) return;
    const std::string cut = test::CutCaptions(d);
    s.Expect(cut.empty(), "cut:\n" + cut);
    test::PostClick(d, IDCANCEL);
  });
  ShowWordsDialog(nullptr);
  script.Check();
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, WordsDialogInEveryLanguage,
                         ::testing::Values(kGuiRomanian, kGuiEnglish, kGuiItalian, kGuiGerman, kGuiFrench));

TEST_F(WordsDialogTest, TheSearchFiltersAsTypedAndBlockActsOnTheWordFound) {
  DialogScript script([](DialogScript& s) {
    HWND d = s.Dialog(Text(10171).c_str());
    if (d == nullptr) return;
    HWND list = GetDlgItem(d, IDC_WORDS_LIST);
    s.Expect(WaitForItems(list, 3), "the three custom words listed");
    test::TypeText(GetDlgItem(d, IDC_WORDS_SEARCH), L"ZE");
    s.Expect(WaitForItems(list, 2), "two words hold \"ze\"");
    test::TypeText(GetDlgItem(d, IDC_WORDS_SEARCH), L"b");
    s.Expect(WaitForItems(list, 1), "one word holds \"zeb\"");
    s.Expect(ItemEnabled(d, IDC_WORDS_BLOCK) && ItemEnabled(d, IDC_WORDS_DELETE_CUSTOM) &&
                 !ItemEnabled(d, IDC_WORDS_UNBLOCK) && !ItemEnabled(d, IDC_WORDS_UNLEARN),
             "the buttons of a custom word");
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(IDC_WORDS_BLOCK, BN_CLICKED), 0);
    // The word now stands twice: custom and blocked.
    s.Expect(WaitForItems(list, 2), "the blocked row beside the custom one");
    test::PostClick(d, IDCANCEL);
  });
  ShowWordsDialog(nullptr);
  script.Check();
  EXPECT_TRUE(Dictionary->IsBlocked(u"zebra"));
  EXPECT_FALSE(Dictionary->IsBlocked(u"zenith"));
}

}  // namespace
}  // namespace ql
