/*
 * Drives the user-words window's session, and the backup and restore of a user's words, against an
 * in-test file system, os, seeded with small lists. In the session tests a dictionary is built
 * first, then a session is opened on it, and each change is checked in up to three places: the
 * session's rows, the dictionary's answers and the bytes of the files. The backup tests write or
 * supply a text file, restore the files from it and, where a dictionary is running, apply the
 * outcome to that too. Because a learning dictionary also saves its list at the end of its life,
 * several tests depend on when a dictionary goes out of scope.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/utf.h"
#include "dictionary/user_words.h"
#include "dictionary/words_backup.h"
#include "dictionary_test_support.h"
#include "support/shipped_packs.h"

namespace ql::test {
namespace {

using Words = std::vector<std::u16string>;

class UserWordsTest : public DictionaryTest {
 protected:
  // Packs are put in the folder before they are loaded. The lists follow, and must be set before a
  // test constructs its dictionary, which reads them then.
  void SetUp() override {
    InstallShippedPacks(os, QL_LANG_PACK_DIR, kFolder);
    LoadLanguagePacks(kGuiEnglish);
    // Base frequencies differ so that the order of matches is fixed: "team" 100 leads, then "tea"
    // 90. "tea", "teach" and "tease" have the same value in both lists, so they give no learned
    // row.
    SetList(u"en.bin", {{u"tea", 90}, {u"teach", 80}, {u"team", 100}, {u"tear", 70}, {u"tease", 60}});
    // Learned: "team" up, "tear" down, "teapot" new; "tealight" is a custom word.
    SetList(u"en_cst.bin",
            {{u"tea", 90}, {u"teach", 80}, {u"team", 105}, {u"teapot", 3}, {u"tear", 65}, {u"tease", 60}});
    // The comment and the empty line must yield no word. "Tealight" is written with a capital but
    // is expected back as "tealight", since this list folds case.
    SetCustomWords({u";a comment", u"Tealight,2", u"", u"zebra,3"});
  }
  void TearDown() override { DestroyLanguagePacks(); }

  // The session acts on d itself, so d has to outlive it; the tests declare d first. The files are
  // read here, once, so anything that should show from the start must be in place before the call.
  std::unique_ptr<UserWordsSession> Open(FreqDictionary& d) {
    auto files = std::make_shared<UserWordFiles>();
    // Language and learning mode go in before the read, because this struct is all that
    // ReadUserWordFiles is given to work from.
    files->language = d.GetLanguage();
    files->learnMode = d.LearnMode();
    ReadUserWordFiles(files.get());
    return std::make_unique<UserWordsSession>(d, files);
  }
  // Turns a row into one comparable string. The number is the change from the base list for
  // learned words ("team" 105 - 100 gives "team learned 5", "tear" 65 - 70 gives "tear learned
  // -5") and the level for custom ones.
  static std::u16string Describe(const UserWord& w) {
    switch (w.source) {
      case UserWordSource::kLearned:
        return w.text + (w.newWord ? u" new " : u" learned ") + U16(std::to_string(w.change));
      case UserWordSource::kCustom:
        return w.text + u" custom " + U16(std::to_string(w.level));
      case UserWordSource::kBlocked:
        return w.text + u" blocked";
    }
    return u"";
  }
  // The session's Shown() gives indices into Rows(), so a search narrows the indices and the rows
  // are looked up through them.
  static Words Shown(const UserWordsSession& s) {
    Words out;
    for (int32_t i : s.Shown()) out.push_back(Describe(s.Rows()[static_cast<size_t>(i)]));
    return out;
  }
  // Looks through all rows, including those a search hides, and compares the source too, as a word
  // may be listed under more than one. Gives -1 when there is no such row.
  int32_t Row(const UserWordsSession& s, const std::u16string& text, UserWordSource source) {
    for (size_t i = 0; i < s.Rows().size(); ++i) {
      if (s.Rows()[i].text == text && s.Rows()[i].source == source) return static_cast<int32_t>(i);
    }
    return -1;
  }
};

// Rows are expected in one alphabetical run with the sources mixed, not grouped by source.
TEST_F(UserWordsTest, ListsLearnedChangesCustomAndBlockedWordsWithLearningOnOrOff) {
  for (int learn : {1, 0}) {
    SCOPED_TRACE(learn);
    FreqDictionary d(9, learn);
    d.Block(u"tease");
    auto s = Open(d);
    // With learning off the learned copy's file is read; the same rows.
    EXPECT_EQ(Shown(*s), (Words{u"tealight custom 2", u"team learned 5", u"teapot new 3", u"tear learned -5",
                                u"tease blocked", u"zebra custom 3"}));
    // The search finds text anywhere in a word: "ea" is inside all the rows but "zebra", which
    // leaves five of six.
    s->Search(u"EA");  // capitals aside
    EXPECT_EQ(Shown(*s).size(), 5u);
    s->Search(u"tea");
    EXPECT_EQ(Shown(*s).size(), 5u);
    s->Search(u"zeb");
    EXPECT_EQ(Shown(*s), Words{u"zebra custom 3"});
    s->Search(u"");
    EXPECT_EQ(Shown(*s).size(), 6u);
    // os outlives d, so the block is undone before the next pass starts from the same folder.
    d.Unblock(u"tease");
  }
}

TEST_F(UserWordsTest, RemovingALearnedChangeRestoresTheBaseFrequency) {
  FreqDictionary d(9, 1);
  auto s = Open(d);
  EXPECT_TRUE(s->RemoveLearnedChange(Row(*s, u"team", UserWordSource::kLearned)));
  EXPECT_EQ(d.GetFrequency(u"team"), 100);
  // The row is looked up afresh for each call: removing "team" moved the rows after it up by one.
  EXPECT_TRUE(s->RemoveLearnedChange(Row(*s, u"teapot", UserWordSource::kLearned)));
  EXPECT_EQ(d.Search(u"teapot"), -1);  // not in the base list: gone
  // A custom row is refused and stays listed, as the next check shows.
  EXPECT_FALSE(s->RemoveLearnedChange(Row(*s, u"zebra", UserWordSource::kCustom)));
  EXPECT_EQ(Shown(*s), (Words{u"tealight custom 2", u"tear learned -5", u"zebra custom 3"}));
  // Learning off: the learned copy's file is rewritten without the change.
  FreqDictionary off(9, 0);
  auto t = Open(off);
  EXPECT_TRUE(t->RemoveLearnedChange(Row(*t, u"tear", UserWordSource::kLearned)));
  const std::vector<ListEntry> copy = ReadList(u"en_cst.bin");
  // Still six entries, with "team" at 105: d is alive and has not saved, so its removals above
  // have not reached the file. The count is asserted first because the checks below index into the
  // list.
  ASSERT_EQ(copy.size(), 6u);
  EXPECT_EQ(copy[4].word, u"tear");
  EXPECT_EQ(copy[4].frequency, 70);
  EXPECT_EQ(copy[2].frequency, 105);  // the others as they were
}

TEST_F(UserWordsTest, DeletingACustomWordKeepsEveryOtherByteOfTheFile) {
  // LF-only and CR LF lines, a comment, an empty line: all kept as they are.
  std::u16string text = u"\uFEFF;keep me\r\nTealight,2\r\nzebra,3\n\r\nyak,1";
  // The "zebra" line ends in a bare LF and is followed by an empty CR LF line, so removing one
  // byte too many or too few shows in the comparison.
  os.SetFile(InFolder(u"custom_words.txt"), Utf16Bytes(text));
  FreqDictionary d(9, 0);
  // Shows that the word was loaded, so that -1 after the deletion means it was removed.
  ASSERT_GT(d.GetFrequency(u"zebra"), 0);
  auto s = Open(d);
  EXPECT_TRUE(s->DeleteCustomWord(Row(*s, u"zebra", UserWordSource::kCustom)));
  EXPECT_EQ(Utf16Text(os.File(InFolder(u"custom_words.txt"))), u"\uFEFF;keep me\r\nTealight,2\r\n\r\nyak,1");
  EXPECT_EQ(d.Search(u"zebra"), -1);  // gone from the suggestions at once
  EXPECT_TRUE(s->DeleteCustomWord(Row(*s, u"yak", UserWordSource::kCustom)));  // the last line, without a line end
  EXPECT_EQ(Utf16Text(os.File(InFolder(u"custom_words.txt"))), u"\uFEFF;keep me\r\nTealight,2\r\n\r\n");
  EXPECT_FALSE(os.HasFile(InFolder(u"custom_words.txt.tmp")));
  // For a list that keeps the written case the words stay as written.
  std::vector<CustomWordLine> lines;
  // The last argument, false, asks for words as written. The kept comment and empty lines give no
  // entry, hence one line.
  ASSERT_TRUE(ParseCustomWords(os.File(InFolder(u"custom_words.txt")), &lines, false));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].word, u"Tealight");
}

TEST_F(UserWordsTest, BlockingAndUnblockingFromTheWindowApplyAtOnceAndAreSaved) {
  FreqDictionary d(9, 0);
  auto s = Open(d);
  EXPECT_TRUE(s->Block(u"team"));
  // Three matches are asked for by default, so with the top word blocked "teach" moves up into the
  // third place.
  EXPECT_EQ(Matches(d, u"te"), (Words{u"tealight", u"tea", u"teach"}));
  // Searching with the line ends on both sides makes sure "team" stands as a whole line, not as
  // part of another word.
  EXPECT_NE(Utf16Text(os.File(InFolder(u"en_blocked.txt"))).find(u"\r\nteam\r\n"), std::u16string::npos);
  EXPECT_GE(Row(*s, u"team", UserWordSource::kBlocked), 0);
  EXPECT_TRUE(s->Unblock(u"team"));
  EXPECT_EQ(Matches(d, u"te")[0], u"team");
  EXPECT_EQ(Utf16Text(os.File(InFolder(u"en_blocked.txt"))).find(u"team"), std::u16string::npos);
}

TEST_F(UserWordsTest, ForgettingEverythingLearnedKeepsTheOldCopyAsANumberedBackup) {
  // With the plain .bak name taken, the copy has to go to the next free one, .2.bak, and leave
  // these three bytes alone.
  os.SetFile(InFolder(u"en_cst.bin.bak"), {1, 2, 3});  // an earlier backup
  const std::vector<uint8_t> learned = os.File(InFolder(u"en_cst.bin"));
  {
    // The enclosing block ends d's life before the last check, which reads what d saved on going.
    FreqDictionary d(9, 1);
    auto s = Open(d);
    EXPECT_EQ(s->LearnedCopyAsideName(), InFolder(u"en_cst.bin.2.bak"));
    s->ForgetEverythingLearned();
    EXPECT_EQ(d.GetFrequency(u"team"), 100);
    EXPECT_EQ(d.Search(u"teapot"), -1);
    EXPECT_GT(d.GetFrequency(u"zebra"), 0);  // custom words stay
    EXPECT_EQ(Shown(*s), (Words{u"tealight custom 2", u"zebra custom 3"}));
    EXPECT_EQ(os.File(InFolder(u"en_cst.bin.2.bak")), learned);
    EXPECT_EQ(os.File(InFolder(u"en_cst.bin.bak")), (std::vector<uint8_t>{1, 2, 3}));
  }
  // What learning saves at the end is the base list with the custom words.
  std::vector<ListEntry> saved = ReadList(u"en_cst.bin");
  // Five base words plus "tealight" and "zebra"; the learned "teapot" is not among them.
  EXPECT_EQ(saved.size(), 7u);
}

TEST_F(UserWordsTest, BackupThenRestoreIntoAFreshFolderGivesTheSameSuggestions) {
  SetList(u"ro.bin", {{u"s\u0103", 50}, {u"sa", 40}});
  SetList(u"ro_cst.bin", {{u"s\u0103", 50}, {u"sa", 40}, {u"\u0219tiin\u021b\u0103", 9}});
  std::vector<std::u16string> before;
  {
    // d is confined to this block so that its closing save comes before the files are erased
    // below; later it would bring en_cst.bin back.
    FreqDictionary d(9, 1);
    d.Block(u"tear");
    // A character outside the 16-bit range takes two UTF-16 units, so this word tests the
    // conversion to UTF-8 and back.
    d.Block(u"\U0001F600x");
    // Six is every unblocked word beginning with "te", so the comparison covers the low-ranked
    // "teapot" as well.
    before = Matches(d, u"te", 6);
    ASSERT_TRUE(WriteWordsBackupFile(InFolder(u"backup.txt").c_str(), CollectWordsBackup(SnapshotOf(d))));
  }
  const std::vector<uint8_t> backup = os.File(InFolder(u"backup.txt"));
  const std::string text(backup.begin(), backup.end());
  EXPECT_EQ(text.rfind("Quillo words backup 1\n", 0), 0u);
  EXPECT_NE(text.find("learned\ten\tteam\t105\n"), std::string::npos);
  EXPECT_NE(text.find("learned\tro\t" + ToUtf8(u"\u0219tiin\u021b\u0103") + "\t9\n"), std::string::npos);
  EXPECT_NE(text.find("custom\ttealight\t2\n"), std::string::npos);
  EXPECT_NE(text.find("blocked\ten\ttear\n"), std::string::npos);
  // A fresh folder: the installed lists only.
  for (const char16_t* name : {u"en_cst.bin", u"ro_cst.bin", u"en_blocked.txt", u"custom_words.txt"}) {
    os.files.erase(InFolder(name));
  }
  SetCustomWords({});
  FreqDictionary fresh(9, 1);
  // The fresh dictionary must differ first, or the equality after the restore would prove nothing.
  ASSERT_NE(Matches(fresh, u"te", 6), before);
  // Restoring has two steps: this one works on the files, and ApplyRestoreToDictionary then brings
  // the running dictionary into line using the outcome.
  const RestoreOutcome outcome = RestoreWordsFiles(InFolder(u"backup.txt").c_str(), SnapshotOf(fresh));
  ASSERT_EQ(outcome.read.status, BackupReadResult::Status::kRead);
  ApplyRestoreToDictionary(fresh, outcome);
  EXPECT_EQ(Matches(fresh, u"te", 6), before);
  // team and teapot (learned), the Romanian word, two blocked, two custom
  // words; "tear" learned lower than the list keeps it: the higher stays.
  EXPECT_EQ(outcome.changed, 7);
  EXPECT_EQ(fresh.GetFrequency(u"tear"), 70);
  EXPECT_EQ(ReadList(u"ro_cst.bin").size(), 3u);
  // Restored twice: nothing more to add.
  EXPECT_EQ(RestoreWordsFiles(InFolder(u"backup.txt").c_str(), SnapshotOf(fresh)).changed, 0);
}

TEST_F(UserWordsTest, ADamagedOrForeignBackupIsRefusedNamingTheFirstBadLineAndChangesNothing) {
  // Each case names the first bad line, counted from 1, with comment lines included; 0 means no
  // line is to blame. The junk string passes its length, 8, because it starts with a NUL that
  // would otherwise end it at once.
  const struct {
    const char* name;
    std::string text;
    BackupReadResult::Status status;
    int32_t line;
  } cases[] = {
      {"another program's text", "[Settings]\nkey=value\n", BackupReadResult::Status::kBadLine, 1},
      {"binary junk", std::string("\x00\xFF\x13\x37junk", 8), BackupReadResult::Status::kBadLine, 1},
      {"empty", "", BackupReadResult::Status::kBadLine, 1},
      {"unknown language", "Quillo words backup 1\nblocked\ten\tok\nblocked\txx\tword\n",
       BackupReadResult::Status::kBadLine, 3},
      {"frequency not a number", "Quillo words backup 1\r\n# c\r\nlearned\ten\tteam\tmany\r\n",
       BackupReadResult::Status::kBadLine, 3},
      {"level out of range", "Quillo words backup 1\ncustom\tword\t7\n", BackupReadResult::Status::kBadLine, 2},
      {"word too long", "Quillo words backup 1\nblocked\ten\t" + std::string(60, 'x') + "\n",
       BackupReadResult::Status::kBadLine, 2},
      {"not UTF-8", "Quillo words backup 1\nblocked\ten\t\xC3\n", BackupReadResult::Status::kBadLine, 2},
      {"too large", "Quillo words backup 1\n" + std::string(kBackupReadLimit, '#'),
       BackupReadResult::Status::kTooLarge, 0},
  };
  FreqDictionary d(9, 1);
  const std::vector<uint8_t> learned = os.File(InFolder(u"en_cst.bin"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    os.SetFile(InFolder(u"backup.txt"), std::vector<uint8_t>(c.text.begin(), c.text.end()));
    const RestoreOutcome outcome = RestoreWordsFiles(InFolder(u"backup.txt").c_str(), SnapshotOf(d));
    EXPECT_EQ(outcome.read.status, c.status);
    EXPECT_EQ(outcome.read.badLine, c.line);
    EXPECT_EQ(outcome.changed, 0);
    // The unknown-language case has a valid blocked line before its bad one, so this also shows
    // that nothing is applied until the whole text has been accepted.
    EXPECT_FALSE(os.HasFile(InFolder(u"en_blocked.txt")));
  }
  EXPECT_EQ(os.File(InFolder(u"en_cst.bin")), learned);
  EXPECT_EQ(RestoreWordsFiles(InFolder(u"missing.txt").c_str(), SnapshotOf(d)).read.status,
            BackupReadResult::Status::kUnreadable);
}

// Another language's learned copy or blocked list that is there but cannot
// be read whole is the user's: a restore leaves it byte for byte and
// restores only what it can.
TEST_F(UserWordsTest, ARestoreLeavesAnotherLanguagesFilesItCannotReadAsTheyAre) {
  SetList(u"ro.bin", {{u"s\u0103", 50}, {u"sa", 40}});
  SetList(u"ro_cst.bin", {{u"s\u0103", 50}, {u"sa", 40}, {u"\u0219tiin\u021b\u0103", 9}});
  // Two Romanian records and one English one: the English "team" must get through whatever happens
  // to the Romanian files.
  const std::string text = "Quillo words backup 1\nlearned\tro\tsa\t99\nblocked\tro\tsa\nlearned\ten\tteam\t200\n";
  os.SetFile(InFolder(u"backup.txt"), std::vector<uint8_t>(text.begin(), text.end()));
  const struct {
    const char* name;
    bool learnedHeld;
    std::vector<uint8_t> blocked;
    bool blockedHeld;
  } cases[] = {
      {"held by another program", true, {0xFF, 0xFE, 's', 0, 'a', 0, '\r', 0, '\n', 0}, true},
      {"a blocked list without its byte-order mark", false, {'s', 0, 'a', 0, '\r', 0, '\n', 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    os.SetFile(InFolder(u"ro_blocked.txt"), c.blocked);
    os.openFailures.clear();
    // A held file keeps its bytes in os but fails to open, so its content can still be compared
    // afterwards.
    if (c.learnedHeld) os.openFailures[InFolder(u"ro_cst.bin")] = FileOpenError::kOther;
    if (c.blockedHeld) os.openFailures[InFolder(u"ro_blocked.txt")] = FileOpenError::kOther;
    const std::vector<uint8_t> learned = os.File(InFolder(u"ro_cst.bin"));
    FreqDictionary d(9, 1);
    const RestoreOutcome outcome = RestoreWordsFiles(InFolder(u"backup.txt").c_str(), SnapshotOf(d));
    ASSERT_EQ(outcome.read.status, BackupReadResult::Status::kRead);
    EXPECT_EQ(os.File(InFolder(u"ro_blocked.txt")), c.blocked);
    if (c.learnedHeld) {
      EXPECT_EQ(os.File(InFolder(u"ro_cst.bin")), learned);
      EXPECT_EQ(outcome.changed, 1);  // English "team" only
    } else {
      // "team" rises from 105 to 200 and "sa" from 40 to 99; the blocked record is not counted, as
      // its list was left alone.
      EXPECT_EQ(outcome.changed, 2);  // and the readable Romanian learned copy
    }
    os.openFailures.clear();
  }
}

TEST_F(UserWordsTest, ARestoreIntoAFullListTellsOnceThatTheDictionaryIsFull) {
  std::vector<ListEntry> full;
  full.reserve(DictionaryCapacity);
  for (int32_t i = 0; i < DictionaryCapacity; ++i) {
    std::u16string w(5, u'a');
    // Writes i in base 26 with the last letter changing fastest: 0 gives "aaaaa", 1 "aaaab", 27
    // "aaabb". The fixed width makes the words distinct and already sorted.
    for (int k = 4, n = i; k >= 0; --k, n /= 26) w[k] = static_cast<char16_t>(u'a' + n % 26);
    full.push_back({w, 1});
  }
  SetList(u"en.bin", full);
  // The fixture's custom words would meet the full list during loading and could raise the message
  // too early.
  SetCustomWords({});
  FreqDictionary d(9, 0);
  ASSERT_EQ(d.Count(), DictionaryCapacity);
  ASSERT_TRUE(os.messages.empty());
  RestoreOutcome outcome;
  // "aaaab" is already in the list and stands between words that cannot fit, so it also shows that
  // a failed insert does not stop the rest. Five words fail in all, two of them custom, for a
  // single message.
  outcome.dictionaryPart.learned = {{9, u"zzfirst", 5}, {9, u"aaaab", 40}, {9, u"zzsecond", 5}, {9, u"zzthird", 5}};
  outcome.dictionaryPart.custom = {{u"zzcustom", 2}, {u"zzother", 3}};
  ApplyRestoreToDictionary(d, outcome);
  ASSERT_EQ(os.messages.size(), 1u);
  EXPECT_EQ(os.messages[0].text, u"Dictionary is full!");
  EXPECT_EQ(os.messages[0].caption, u"Could not insert word");
  // A word already there still takes its frequency; nothing else changed.
  EXPECT_EQ(d.GetFrequency(u"aaaab"), 40);
  EXPECT_EQ(d.Count(), DictionaryCapacity);
  // Each later word that meets the full list is told again.
  Char word[] = u"zzlater";
  EXPECT_EQ(d.AddWord(word, 2), -1);
  EXPECT_EQ(os.messages.size(), 2u);
}

}  // namespace
}  // namespace ql::test
