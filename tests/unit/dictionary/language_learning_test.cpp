/*
 * Runs FreqDictionary against word lists in the fake platform's folder and checks when a learned
 * copy (the _cst file) is loaded, saved, set aside or left alone. A list comes from its learned
 * copy when learning is on and that file is usable, otherwise from the base list, with the custom
 * words merged in. Inserted words change only memory until a save, a language or mode switch, or
 * destruction writes the learned copy. Most tests therefore build a dictionary in an inner scope,
 * let its destructor save, and then inspect the files or construct a second one. The death tests
 * at the end cover failures that end the program with an exit code.
 */
#include <gtest/gtest.h>

#include <memory>

#include "dictionary/dictionary.h"
#include "dictionary_test_support.h"

namespace ql::test {
namespace {

class LanguageTest : public DictionaryTest {
 protected:
  // Places base lists and custom words but no learned copy, so a _cst file found later was written
  // by the dictionary or by the test itself.
  void SetUp() override {
    SetList(u"en.bin", {{u"apple", 5}, {u"apply", 3}});
    SetList(u"ro.bin", {{u"m\u0103r", 5}, {u"mas\u0103", 4}});
    SetCustomWords({u"quillo,3"});
  }
  bool Has(const std::u16string& name) { return os.HasFile(InFolder(name)); }
};

TEST_F(LanguageTest, FirstRunWithLearningCreatesTheLearnedCopyAtExitAndLoadsItNextTime) {
  // Taken by value before the run, so the last check can show that learning left the base list's
  // bytes alone.
  const std::vector<uint8_t> base = os.File(InFolder(u"en.bin"));
  {
    FreqDictionary d(9, 1);
    // This is the name the list will be saved under, not its source: no en_cst.bin exists yet, so
    // the entries came from en.bin.
    EXPECT_EQ(std::u16string(d.FileName()), u"en_cst.bin");
    // Two entries of en.bin plus the custom word quillo.
    EXPECT_EQ(d.Count(), 3);
    EXPECT_FALSE(Has(u"en_cst.bin"));
    Char accepted[] = u"apply";
    d.InsertWord(accepted, 1);
  }
  ASSERT_TRUE(Has(u"en_cst.bin"));
  const std::vector<ListEntry> saved = ReadList(u"en_cst.bin");
  ASSERT_EQ(saved.size(), 3u);  // the whole list, custom word included
  EXPECT_EQ(saved[1].word, u"apply");
  // The base frequency 3 plus the 1 inserted.
  EXPECT_EQ(saved[1].frequency, 4);
  EXPECT_EQ(saved[2].word, u"quillo");
  EXPECT_EQ(os.File(InFolder(u"en.bin")), base);

  FreqDictionary next(9, 1);
  EXPECT_EQ(next.GetFrequency(u"apply"), 4);
  EXPECT_EQ(next.GetFrequency(u"quillo"), 20);  // replaced, not accumulated
  EXPECT_TRUE(os.messages.empty());
}

TEST_F(LanguageTest, WithoutLearningNoListIsEverWritten) {
  // A copy of the whole file map, so an added, removed or altered file fails the final comparison.
  auto before = os.files;
  {
    FreqDictionary d(9, 0);
    Char w[] = u"apple";
    d.InsertWord(w, 1);
    d.SetLanguage(24, 0);
    // Coming back reloads en.bin, which drops the inserted 1; a kept list would give 6 below.
    d.SetLanguage(9, 0);
    EXPECT_EQ(d.GetFrequency(u"apple"), 5);  // the change lived in memory only
  }
  EXPECT_EQ(os.files, before);
}

TEST_F(LanguageTest, SwitchingWithLearningSavesTheOldListBeforeLoadingTheNew) {
  FreqDictionary d(9, 1);
  Char w[] = u"apple";
  d.InsertWord(w, 2);
  d.SetLanguage(24, 1);
  EXPECT_EQ(d.GetLanguage(), 24);
  EXPECT_EQ(std::u16string(d.FileName()), u"ro_cst.bin");
  const std::vector<ListEntry> en = ReadList(u"en_cst.bin");
  ASSERT_EQ(en.size(), 3u);
  EXPECT_EQ(en[0].word, u"apple");
  // 5 from the base list plus 2 inserted; the switch has to write this before Romanian replaces
  // the list in memory.
  EXPECT_EQ(en[0].frequency, 7);
  EXPECT_GE(d.Search(u"m\u0103r"), 0);
  EXPECT_EQ(d.Search(u"apple"), -1);
  EXPECT_GE(d.Search(u"quillo"), 0);
  // Loading a list does not create its learned copy; that waits until the list is saved.
  EXPECT_FALSE(Has(u"ro_cst.bin"));

  // Turning learning off saves the learned copy once more, then loads the
  // base list; turning it on again loads the learned copy.
  Char r[] = u"mas\u0103";
  d.InsertWord(r, 10);
  d.SetLanguage(24, 0);
  EXPECT_EQ(ReadList(u"ro_cst.bin")[0].word, u"mas\u0103");  // ă sorts after every ASCII letter
  EXPECT_EQ(ReadList(u"ro_cst.bin")[0].frequency, 14);
  // The base list still says 4, while the 14 (4 + 10) stays in ro_cst.bin for the next time
  // learning is on.
  EXPECT_EQ(d.GetFrequency(u"mas\u0103"), 4);
  EXPECT_GE(d.Search(u"quillo"), 0);
  d.SetLanguage(24, 1);
  EXPECT_EQ(d.GetFrequency(u"mas\u0103"), 14);
  d.SetLanguage(9, 0);
  // en_cst.bin holds 7 by now; with learning off it is ignored.
  EXPECT_EQ(d.GetFrequency(u"apple"), 5);
  EXPECT_GE(d.Search(u"quillo"), 0);
}

TEST_F(LanguageTest, TheCurrentPairChangesNothing) {
  FreqDictionary d(9, 1);
  Char w[] = u"apple";
  d.InsertWord(w, 2);
  os.files.erase(InFolder(u"en.bin"));  // a reload would now end the program
  d.SetLanguage(9, 1);
  d.SetLanguage(9, 7);  // any non-zero learn mode is on
  d.SetLanguage(17, 1);  // an unknown language acts as English
  // No save took place, and the 7 (5 + 2) below shows that no reload did either.
  EXPECT_FALSE(Has(u"en_cst.bin"));
  EXPECT_EQ(d.GetFrequency(u"apple"), 7);
  EXPECT_EQ(d.GetLanguage(), 9);
}

TEST_F(LanguageTest, AnUnknownLanguageLoadsEnglish) {
  FreqDictionary d(3, 0);
  EXPECT_EQ(d.GetLanguage(), 9);
  EXPECT_EQ(std::u16string(d.FileName()), u"en.bin");
  EXPECT_GE(d.Search(u"apple"), 0);
}

TEST_F(LanguageTest, ADamagedLearnedCopyIsKeptAsideAndTheBaseListIsUsed) {
  std::vector<uint8_t> damaged = WordListFile({{u"apple", 99}, {u"apply", 98}});
  // Two entries take 8 + 2 * 104 = 216 bytes; at 206 the header still promises two, but the second
  // is cut short. The frequencies 99 and 98 would reveal a partly loaded copy.
  damaged.resize(damaged.size() - 10);
  os.SetFile(InFolder(u"en_cst.bin"), damaged);
  {
    FreqDictionary d(9, 1);
    EXPECT_EQ(d.GetFrequency(u"apple"), 5);
    EXPECT_GE(d.Search(u"quillo"), 0);
    // The damaged file is moved rather than copied, which frees the name for the sound copy saved
    // at exit.
    EXPECT_FALSE(Has(u"en_cst.bin"));
    EXPECT_EQ(os.File(InFolder(u"en_cst.bin.damaged")), damaged);
    ASSERT_EQ(os.messages.size(), 1u);
    EXPECT_EQ(os.messages[0].text,
              u"The learned word list 'C:\\Quillo\\en_cst.bin' is damaged. It was kept as "
              u"'C:\\Quillo\\en_cst.bin.damaged' and the base word list is used instead.");
    EXPECT_EQ(os.messages[0].style, kMbIconWarning);
  }
  // The next run finds a sound learned copy again.
  FreqDictionary next(9, 1);
  EXPECT_EQ(next.GetFrequency(u"apple"), 5);
  EXPECT_EQ(os.messages.size(), 1u);
}

// What a torn write or a disk fault leaves of a learned copy: its version is
// wrong, so it is damage like any other.
TEST_F(LanguageTest, ALearnedCopyOfAnotherVersionIsSetAsideAndAGoodOneWrittenAtExit) {
  // The size of a sound three-entry copy, 320 bytes, so the length alone does not give the damage
  // away.
  std::vector<uint8_t> random(3 * 104 + 8);
  // A fixed seed gives the same bytes on each run.
  uint32_t seed = 0x9E3779B9u;
  for (uint8_t& b : random) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  // The cases differ in what could mislead a loader: a file shorter than the 8-byte header, a
  // plausible size with wrong contents, and a well-formed list whose version is 259 instead of
  // 258.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"four zero bytes", std::vector<uint8_t>(4, 0)},
      {"random bytes", random},
      {"zeros the size of a real copy", std::vector<uint8_t>(WordListFile({{u"apple", 9}, {u"apply", 8}, {u"quillo", 29}}).size(), 0)},
      {"another version", WordListFile({{u"apple", 99}}, 259)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Frees the first set-aside name; otherwise this pass would use a numbered one and the check
    // below would read the previous case's file.
    os.files.erase(InFolder(u"en_cst.bin.damaged"));
    os.messages.clear();
    os.SetFile(InFolder(u"en_cst.bin"), c.bytes);
    {
      FreqDictionary d(9, 1);
      EXPECT_EQ(d.GetFrequency(u"apple"), 5);  // the base list
      EXPECT_GE(d.Search(u"quillo"), 0);
      EXPECT_EQ(os.File(InFolder(u"en_cst.bin.damaged")), c.bytes);
      ASSERT_EQ(os.messages.size(), 1u);
      EXPECT_EQ(os.messages[0].text,
                u"The learned word list 'C:\\Quillo\\en_cst.bin' is damaged. It was kept as "
                u"'C:\\Quillo\\en_cst.bin.damaged' and the base word list is used instead.");
    }
    // At exit a sound learned copy is written, and the next start loads it
    // without a word.
    const std::vector<ListEntry> saved = ReadList(u"en_cst.bin");
    ASSERT_EQ(saved.size(), 3u);
    // An 8-byte header, then for each entry a 4-byte frequency and 50 UTF-16 units, 104 bytes.
    EXPECT_EQ(os.File(InFolder(u"en_cst.bin")).size(), 8u + 3 * 104);
    FreqDictionary next(9, 1);
    EXPECT_EQ(next.Count(), 3);
    EXPECT_EQ(os.messages.size(), 1u);
  }
}

TEST_F(LanguageTest, ASecondDamagedCopyIsKeptBesideTheFirst) {
  const std::vector<uint8_t> first = {1, 2, 3, 4};
  const std::vector<uint8_t> second(4, 0);
  const std::vector<uint8_t> third = {0, 1, 0, 0, 9};
  os.SetFile(InFolder(u"en_cst.bin.damaged"), first);
  os.SetFile(InFolder(u"en_cst.bin"), second);
  { FreqDictionary d(9, 1); }
  // Replaces the sound copy that the first dictionary saved on destruction.
  os.SetFile(InFolder(u"en_cst.bin"), third);
  // A name that exists but cannot be opened is taken too.
  os.openFailures[InFolder(u"en_cst.bin.3.damaged")] = FileOpenError::kOther;
  { FreqDictionary d(9, 1); }
  EXPECT_EQ(os.File(InFolder(u"en_cst.bin.damaged")), first);
  EXPECT_EQ(os.File(InFolder(u"en_cst.bin.2.damaged")), second);
  // The plain name, 2 and 3 are taken, the last because it fails to open, so the third copy gets
  // 4. Nothing set aside earlier is overwritten.
  EXPECT_EQ(os.File(InFolder(u"en_cst.bin.4.damaged")), third);
  ASSERT_EQ(os.messages.size(), 2u);
  EXPECT_NE(os.messages[0].text.find(u"'C:\\Quillo\\en_cst.bin.2.damaged'"), std::u16string::npos);
  EXPECT_NE(os.messages[1].text.find(u"'C:\\Quillo\\en_cst.bin.4.damaged'"), std::u16string::npos);
}

TEST_F(LanguageTest, ALearnedCopyThatCannotBeReadNowIsNeverSavedOver) {
  // Read as little-endian numbers this is version 258 with no entries, a sound header: only the
  // failure to open it keeps it from being loaded.
  const std::vector<uint8_t> learned = {2, 1, 0, 0, 0, 0, 0, 0};  // stands for the user's learned list
  os.SetFile(InFolder(u"en_cst.bin"), learned);
  os.openFailures[InFolder(u"en_cst.bin")] = FileOpenError::kOther;
  {
    FreqDictionary d(9, 1);
    EXPECT_EQ(d.GetFrequency(u"apple"), 5);  // the base list
    EXPECT_GE(d.Search(u"quillo"), 0);
    ASSERT_EQ(os.messages.size(), 1u);
    EXPECT_NE(os.messages[0].text.find(u"'C:\\Quillo\\en_cst.bin' cannot be read now"), std::u16string::npos);
    Char w[] = u"apple";
    d.InsertWord(w, 1);
    // An explicit save, a switch away and the destructor each have to skip this file, since saving
    // the base list here would wipe out what was learned.
    d.SaveWordList();
    d.SetLanguage(24, 1);  // switching away saves nothing over it either
    d.SetLanguage(9, 1);
  }
  EXPECT_EQ(os.File(InFolder(u"en_cst.bin")), learned);
  EXPECT_FALSE(Has(u"en_cst.bin.tmp"));
  EXPECT_FALSE(Has(u"en_cst.bin.damaged"));
  // One message from the constructor and one from switching back to English.
  EXPECT_EQ(os.messages.size(), 2u);  // told again when it is loaded again

  // Once it can be read again, learning goes on from it as usual.
  os.openFailures.erase(InFolder(u"en_cst.bin"));
  os.messages.clear();
  SetList(u"en_cst.bin", {{u"apple", 9}});
  {
    FreqDictionary d(9, 1);
    EXPECT_EQ(d.GetFrequency(u"apple"), 9);
    Char w[] = u"apple";
    d.InsertWord(w, 1);
  }
  EXPECT_TRUE(os.messages.empty());
  EXPECT_EQ(ReadList(u"en_cst.bin")[0].frequency, 10);
}

TEST_F(LanguageTest, WritesItsTraceLinesInOrder) {
  { FreqDictionary d(9, 0); }
  // Construction goes from base to derived and destruction in reverse; comparing the whole list
  // also catches extra lines.
  EXPECT_EQ(os.debugLines, (std::vector<std::u16string>{u"BaseDictionary - Constructor\n", u"FreqDictionary - Constructor\n",
                                                        u"FreqDictionary - Destructor\n", u"BaseDictionary - Destructor\n"}));
}

TEST_F(LanguageTest, TheProgramWideDictionarySavesLearnedWordsWhenTheSessionEnds) {
  // The pointer is global to the test program, so this relies on earlier tests having destroyed
  // what they created.
  EXPECT_EQ(Dictionary, nullptr);
  SaveLearnedWords();  // before start-up: nothing to save, no crash
  CreateDictionary(24, 0, u"m\u0103");
  ASSERT_NE(Dictionary, nullptr);
  EXPECT_EQ(std::u16string(Dictionary->MatchingPattern()), u"m\u0103");
  SaveLearnedWords();
  EXPECT_FALSE(Has(u"ro.bin.tmp"));
  EXPECT_FALSE(Has(u"ro_cst.bin"));  // learning off: nothing written

  Dictionary->SetLanguage(9, 1);
  Char w[] = u"apple";
  Dictionary->InsertWord(w, 3);
  SaveLearnedWords();
  ASSERT_TRUE(Has(u"en_cst.bin"));
  EXPECT_EQ(ReadList(u"en_cst.bin")[0].frequency, 8);
  // Learned after the session save, so only the save in DestroyDictionary can bring the file from
  // 8 to 9.
  Dictionary->InsertWord(w, 1);
  DestroyDictionary();
  EXPECT_EQ(Dictionary, nullptr);
  EXPECT_EQ(ReadList(u"en_cst.bin")[0].frequency, 9);
}

using LanguageDeathTest = LanguageTest;

// GoogleTest runs suites whose names end in DeathTest before the others. EXPECT_EXIT runs its
// statement in a child process and matches standard error against a regular expression, hence the
// doubly escaped backslashes.
TEST_F(LanguageDeathTest, AMissingBaseListEndsTheProgramWith102) {
  os.files.erase(InFolder(u"ro.bin"));
  EXPECT_EXIT(FreqDictionary(24, 1), ::testing::ExitedWithCode(102),
              "The dictionary file 'C:\\\\Quillo\\\\ro\\.bin' could not be opened");
}

TEST_F(LanguageDeathTest, ABaseListOfAnotherVersionStillEndsTheProgramWith103) {
  // Only the learned copy is the program's own file to set aside.
  os.SetFile(InFolder(u"en.bin"), WordListFile({{u"apple", 1}}, 259));
  // With no learned copy present, both modes read en.bin and meet the same version error.
  EXPECT_EXIT(FreqDictionary(9, 1), ::testing::ExitedWithCode(103), "Version of the dictionary file is not supported\\.");
  EXPECT_EXIT(FreqDictionary(9, 0), ::testing::ExitedWithCode(103), "Version of the dictionary file is not supported\\.");
}

TEST_F(LanguageDeathTest, ALearnedCopyThatCannotBeSavedEndsTheProgramWith101) {
  const char* message = "Cannot save the dictionary file\\. \\(Is the disk write-protected\\?\\)";
  // The disk turns read-only after loading, so the constructor succeeds and the save made on
  // leaving English is what fails.
  EXPECT_EXIT(
      {
        FreqDictionary d(9, 1);
        os.readOnly = true;
        d.SetLanguage(24, 1);
      },
      ::testing::ExitedWithCode(101), message);
  // The same failure reached through the destructor, which reset() runs at a definite point after
  // the disk turns read-only.
  EXPECT_EXIT(
      {
        auto d = std::make_unique<FreqDictionary>(9, 1);
        os.readOnly = true;
        d.reset();
      },
      ::testing::ExitedWithCode(101), message);
}

}  // namespace
}  // namespace ql::test
