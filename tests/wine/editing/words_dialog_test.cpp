// The words window run as the program runs it, with the real language packs
// and a small word list and custom words in a program folder of the test's
// own, driven by messages from a second thread.
#include <gtest/gtest.h>

#include <string>

#include "dialog_driver.h"
#include "dictionary/dictionary.h"
#include "dictionary/win32/words_dialog.h"
#include "folder_platform.h"
#include "i18n/language_packs.h"
#include "resources/resource.h"
#include "temp_folder.h"
#include "wine/dialog_text_fit.h"

namespace ql {
namespace {

using test::DialogScript;
using test::ItemEnabled;

std::wstring Text(int32_t id) { return Wide(TranslatedText(id)); }

std::wstring ExeFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.rfind(L'\\') + 1);
}

void WriteUtf16(const std::wstring& path, const std::wstring& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(file);
}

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
  WordsDialogTest() : folder_(L"words"), platform_(folder_.Path()) {
    ModuleInstance = GetModuleHandleW(nullptr);
    for (int i = 0; i < LanguagePackCount; ++i) {
      const std::wstring name = Wide(PackFileName(i));
      CopyFileW((ExeFolder() + name).c_str(), (folder_.Path() + name).c_str(), FALSE);
    }
    LoadLanguagePacks(kGuiEnglish);
    BaseDictionary list;
    for (const auto& [word, frequency] : {std::pair<std::u16string, int>{u"help", 100}, {u"held", 80}, {u"world", 5}}) {
      std::u16string w = word;
      list.InsertWord(w.data(), frequency);
    }
    list.Save(Utf16((folder_.Path() + L"en.bin").c_str()));
    WriteUtf16(folder_.Path() + L"custom_words.txt", L"\xFEFF;comment\r\nzebra,3\r\nzenith,1\r\nhelmet,2\r\n");
    Dictionary = new FreqDictionary(kLanguageEnglish, 0);
  }
  ~WordsDialogTest() override {
    delete Dictionary;
    Dictionary = nullptr;
    DestroyLanguagePacks();
  }

  test::TempFolder folder_;
  test::FolderPlatform platform_;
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
