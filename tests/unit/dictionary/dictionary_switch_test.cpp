#include "dictionary/dictionary_switch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "dictionary/dictionary.h"
#include "dictionary_test_support.h"
#include "i18n/language_packs.h"
#include "support/shipped_packs.h"

#ifndef QL_LANG_PACK_DIR
#error "QL_LANG_PACK_DIR must name the folder of the built packs"
#endif

namespace ql::test {
namespace {

TEST(DictionaryLanguagesTest, EachLanguageNamesItsFilesAndOthersHaveNone) {
  struct Case {
    int32_t language;
    const char16_t* prefix;
    const char16_t* base;
    const char16_t* learned;
  };
  const Case cases[] = {{9, u"en", u"en.bin", u"en_cst.bin"},  {24, u"ro", u"ro.bin", u"ro_cst.bin"},
                        {7, u"de", u"de.bin", u"de_cst.bin"},  {12, u"fr", u"fr.bin", u"fr_cst.bin"},
                        {16, u"it", u"it.bin", u"it_cst.bin"}, {17, nullptr, u"", u""},
                        {0, nullptr, u"", u""}};
  for (const Case& c : cases) {
    const Char* prefix = DictionaryLanguagePrefix(c.language);
    if (c.prefix == nullptr) {
      EXPECT_EQ(prefix, nullptr) << c.language;
    } else {
      ASSERT_NE(prefix, nullptr) << c.language;
      EXPECT_EQ(std::u16string(prefix), c.prefix);
    }
    Char name[32];
    BaseListFileName(c.language, name, 32);
    EXPECT_EQ(std::u16string(name), c.base);
    LearnedCopyFileName(c.language, name, 32);
    EXPECT_EQ(std::u16string(name), c.learned);
  }
  // Keyboard layouts and installer locales carry the primary language in
  // their low ten bits.
  EXPECT_EQ(PrimaryLanguageOfLayout(0x04070407), 7);
  EXPECT_EQ(PrimaryLanguageOfLayout(static_cast<uintptr_t>(0xF0020409)), 9);
  EXPECT_EQ(PrimaryLanguageOfLangId(1031), 7);
  EXPECT_EQ(PrimaryLanguageOfLangId(1036), 12);
  EXPECT_EQ(PrimaryLanguageOfLangId(2064), 16);  // Italian (Switzerland)
}

// Waits for the worker's notices on the test's (the "main") thread.
std::mutex NoticeMutex;
std::condition_variable NoticeWake;
int Notices = 0;

void CountNotice() {
  {
    std::lock_guard<std::mutex> lock(NoticeMutex);
    ++Notices;
  }
  NoticeWake.notify_all();
}

class DictionarySwitchTest : public DictionaryTest {
 protected:
  void SetUp() override {
    InstallShippedPacks(os, QL_LANG_PACK_DIR, kFolder);
    LoadLanguagePacks(kGuiEnglish);
    SetList(u"en.bin", {{u"apple", 5}, {u"house", 3}});
    SetList(u"ro.bin", {{u"m\u0103r", 5}, {u"mas\u0103", 4}});
    SetList(u"de.bin", {{u"haus", 7}, {u"zeit", 9}});
    SetList(u"fr.bin", {{u"maison", 6}});
    SetList(u"it.bin", {{u"casa", 6}});
    std::lock_guard<std::mutex> lock(NoticeMutex);
    Notices = 0;
  }
  void TearDown() override {
    StopDictionaryWorker();
    DestroyDictionary(false);
    DestroyLanguagePacks();
    ProbeDictionaryLanguages();  // the offered languages as the files now say
  }

  void Start(int32_t language, int32_t learnMode) {
    ProbeDictionaryLanguages();
    CreateStartDictionary(language, learnMode, u"");
    ASSERT_TRUE(StartDictionaryWorker(CountNotice));
  }
  // Blocks until the worker has sent `count` notices in all.
  bool AwaitNotices(int count) {
    std::unique_lock<std::mutex> lock(NoticeMutex);
    return NoticeWake.wait_for(lock, std::chrono::seconds(20), [count] { return Notices >= count; });
  }
  size_t OpensOnThisThread() {
    std::lock_guard<std::recursive_mutex> lock(os.CallMutex());
    size_t n = 0;
    for (const FileOpenRecord& r : os.opens) n += r.thread == std::this_thread::get_id() ? 1 : 0;
    return n;
  }
  size_t Opens() {
    std::lock_guard<std::recursive_mutex> lock(os.CallMutex());
    return os.opens.size();
  }
  std::u16string Message(size_t i) {
    std::lock_guard<std::recursive_mutex> lock(os.CallMutex());
    return i < os.messages.size() ? os.messages[i].text : u"";
  }
  // The word's frequency in a saved list, -1 when it is not there.
  int32_t SavedFrequency(const std::u16string& list, const std::u16string& word) {
    std::lock_guard<std::recursive_mutex> lock(os.CallMutex());
    for (const ListEntry& e : ReadList(list)) {
      if (e.word == word) return e.frequency;
    }
    return -1;
  }
  size_t MessageCount() {
    std::lock_guard<std::recursive_mutex> lock(os.CallMutex());
    return os.messages.size();
  }
};

TEST_F(DictionarySwitchTest, TheNewListLoadsOnTheWorkerWhileTheOldServesAndComesBackWithoutAFile) {
  Start(9, 0);
  os.opens.clear();

  RequestDictionary(7, 0);
  EXPECT_EQ(RequestedDictionaryLanguage(), 7);
  // The old list serves until the swap, whenever the worker is done.
  EXPECT_EQ(Dictionary->GetLanguage(), 9);
  EXPECT_GE(Dictionary->Search(u"apple"), 0);
  ASSERT_TRUE(AwaitNotices(1));
  EXPECT_EQ(Dictionary->GetLanguage(), 9);
  ASSERT_TRUE(TakeReadyDictionary());
  EXPECT_EQ(Dictionary->GetLanguage(), 7);
  EXPECT_GE(Dictionary->Search(u"zeit"), 0);
  EXPECT_GT(Opens(), 0u);               // de.bin and the custom words...
  EXPECT_EQ(OpensOnThisThread(), 0u);   // ...all on the worker

  // English was kept: going back and forth opens nothing at all.
  const size_t opened = Opens();
  RequestDictionary(9, 0);
  ASSERT_TRUE(AwaitNotices(2));
  ASSERT_TRUE(TakeReadyDictionary());
  EXPECT_EQ(Dictionary->GetLanguage(), 9);
  RequestDictionary(7, 0);
  ASSERT_TRUE(AwaitNotices(3));
  ASSERT_TRUE(TakeReadyDictionary());
  EXPECT_EQ(Dictionary->GetLanguage(), 7);
  EXPECT_EQ(Opens(), opened);
  EXPECT_EQ(MessageCount(), 0u);
}

TEST_F(DictionarySwitchTest, TheLearnedCopyOfTheListLeftIsSavedOnTheWorkerAndTheToggleSwitchesThere) {
  Start(9, 1);
  Char word[] = u"apple";
  Dictionary->InsertWord(word, 4);
  os.opens.clear();

  RequestDictionary(24, 1);
  ASSERT_TRUE(AwaitNotices(1));
  ASSERT_TRUE(TakeReadyDictionary());
  // The save of en_cst.bin was handed to the worker with the list itself;
  // stopping it lets every save it was given finish.
  StopDictionaryWorker();
  ASSERT_TRUE(os.HasFile(InFolder(u"en_cst.bin")));
  EXPECT_EQ(SavedFrequency(u"en_cst.bin", u"apple"), 9);  // 5 + 4
  EXPECT_EQ(OpensOnThisThread(), 0u);

  // Learning off: Romanian's learned copy is saved as it leaves, on the
  // worker, and its base list serves.
  ASSERT_TRUE(StartDictionaryWorker(CountNotice));
  Char romanian[] = u"m\u0103r";
  Dictionary->InsertWord(romanian, 2);
  RequestDictionary(24, 0);
  ASSERT_TRUE(AwaitNotices(2));
  ASSERT_TRUE(TakeReadyDictionary());
  EXPECT_FALSE(Dictionary->LearnMode());
  EXPECT_EQ(Dictionary->GetFrequency(u"m\u0103r"), 5);
  StopDictionaryWorker();
  ASSERT_TRUE(os.HasFile(InFolder(u"ro_cst.bin")));
  EXPECT_EQ(SavedFrequency(u"ro_cst.bin", u"m\u0103r"), 7);
  EXPECT_EQ(SavedFrequency(u"ro_cst.bin", u"mas\u0103"), 4);
  EXPECT_EQ(OpensOnThisThread(), 0u);
}

TEST_F(DictionarySwitchTest, AListReadyAfterTheRequestChangedIsNotSwappedIn) {
  Start(9, 0);
  RequestDictionary(12, 0);
  RequestDictionary(9, 0);  // back to what serves: the switch is off
  EXPECT_EQ(RequestedDictionaryLanguage(), 9);
  ASSERT_TRUE(AwaitNotices(1));
  EXPECT_FALSE(TakeReadyDictionary());
  EXPECT_EQ(Dictionary->GetLanguage(), 9);
  // French went to the kept lists: asked again, it comes without a file.
  const size_t opened = Opens();
  RequestDictionary(12, 0);
  ASSERT_TRUE(AwaitNotices(2));
  ASSERT_TRUE(TakeReadyDictionary());
  EXPECT_EQ(Dictionary->GetLanguage(), 12);
  EXPECT_EQ(Opens(), opened);
}

TEST_F(DictionarySwitchTest, MissingAndDamagedListsAreNotOfferedAndAStoredOneFallsBackToEnglishWithOneMessage) {
  os.files.erase(InFolder(u"de.bin"));
  os.SetFile(InFolder(u"fr.bin"), WordListFile({{u"maison", 6}}, 257));
  ProbeDictionaryLanguages();
  EXPECT_TRUE(DictionaryLanguageOffered(9));
  EXPECT_TRUE(DictionaryLanguageOffered(24));
  EXPECT_FALSE(DictionaryLanguageOffered(7));
  EXPECT_FALSE(DictionaryLanguageOffered(12));
  EXPECT_TRUE(DictionaryLanguageOffered(16));
  EXPECT_FALSE(DictionaryLanguageOffered(17));

  CreateStartDictionary(7, 0, u"");
  EXPECT_EQ(Dictionary->GetLanguage(), 9);
  EXPECT_EQ(RequestedDictionaryLanguage(), 9);
  ASSERT_EQ(MessageCount(), 1u);
  EXPECT_NE(Message(0).find(u"C:\\Quillo\\de.bin"), std::u16string::npos);
  EXPECT_NE(Message(0).find(u"English"), std::u16string::npos);
  // Asking for it again (an edited setting, a menu of an earlier state)
  // gives English, without a second message.
  RequestDictionary(7, 0);
  EXPECT_EQ(Dictionary->GetLanguage(), 9);
  EXPECT_EQ(MessageCount(), 1u);
}

TEST_F(DictionarySwitchTest, AListDamagedPastItsHeaderIsFoundOnTheWorkerAndTheOneInUseStays) {
  std::vector<uint8_t> cut = WordListFile({{u"casa", 6}, {u"cosa", 5}});
  cut.resize(cut.size() - 60);
  os.SetFile(InFolder(u"it.bin"), cut);
  Start(24, 1);
  EXPECT_TRUE(DictionaryLanguageOffered(16));  // its header is sound

  RequestDictionary(16, 1);
  ASSERT_TRUE(AwaitNotices(1));
  EXPECT_FALSE(TakeReadyDictionary());
  EXPECT_EQ(Dictionary->GetLanguage(), 24);
  EXPECT_EQ(RequestedDictionaryLanguage(), 24);
  EXPECT_FALSE(DictionaryLanguageOffered(16));
  ASSERT_EQ(MessageCount(), 1u);
  EXPECT_NE(Message(0).find(u"C:\\Quillo\\it.bin"), std::u16string::npos);
  StopDictionaryWorker();
  // Nothing was written for the list that failed.
  EXPECT_FALSE(os.HasFile(InFolder(u"it_cst.bin")));
}

}  // namespace
}  // namespace ql::test
