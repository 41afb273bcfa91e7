#include <gtest/gtest.h>

#include <memory>

#include "dictionary_test_support.h"
#include "i18n/language_packs.h"
#include "support/shipped_packs.h"

#ifndef QL_LANG_PACK_DIR
#error "QL_LANG_PACK_DIR must name the folder of the built packs"
#endif

namespace ql::test {
namespace {

const std::u16string kCustom = InFolder(u"custom_words.txt");

// A custom word is rated by the listed words that share its first three letters: level 3 gives the
// best frequency plus 20, level 2 half the sum of the best two plus 1, level 1 half of the third
// plus 1. Divisions are integer, and a missing neighbour counts as 0.
class CustomWordsTest : public DictionaryTest {
 protected:
  void SetUp() override {
    SetList(u"en.bin", {{u"new", 50}, {u"news", 40}, {u"newt", 10}, {u"work", 30}, {u"world", 20}, {u"worm", 5}});
  }
  // Language 9 reads en.bin; learn mode 0 keeps changes in memory, so nothing carries over to the
  // next Open().
  std::unique_ptr<FreqDictionary> Open() { return std::make_unique<FreqDictionary>(9, 0); }
  std::vector<std::u16string> MessageTexts() const {
    std::vector<std::u16string> out;
    for (const MessageRecord& m : os.messages) out.push_back(m.text);
    return out;
  }
};

TEST_F(CustomWordsTest, AMissingFileIsCreatedWithItsHeaderByteForByte) {
  auto d = Open();
  const std::u16string expected =
      u"\uFEFF"
      u";!!!PLEASE BACKUP THIS FILE BEFORE EDITING!!!\r\n"
      u";\r\n"
      u";Edit this file with Notepad (from Windows) or a text editor that supports UNICODE.\r\n"
      u";\r\n"
      u";In this file Quillo stores all your newly added words\r\n"
      u";\r\n"
      u";FORMAT OF THIS FILE\r\n"
      u";-------------------\r\n"
      u";Lines starting with ; (semicolon) are comments and are ignored\r\n"
      u";Epmty lines are ignored\r\n"
      u";All other lines must have the following format: <your_word>,<freq>\r\n"
      u";So first is the word followed by a coma (,) and then by a frequency number.\r\n"
      u";The frequency is a number between 1 and 3. 1 is rare, 2 is sometimes and 3 very often\r\n"
      u";--------------------\r\n"
      u"\r\n"
      u"\r\n";
  EXPECT_EQ(os.File(kCustom), Utf16Bytes(expected));
  EXPECT_EQ(os.File(kCustom)[0], 0xFF);
  EXPECT_EQ(os.File(kCustom)[1], 0xFE);
  // The header holds just comments and empty lines, so the six listed words stay alone.
  EXPECT_EQ(d->Count(), 6);
  EXPECT_TRUE(os.messages.empty());
}

TEST_F(CustomWordsTest, NoFileAndNoWayToCreateItIsSilent) {
  os.readOnly = true;
  auto d = Open();
  EXPECT_FALSE(os.HasFile(kCustom));
  EXPECT_TRUE(os.messages.empty());
  EXPECT_EQ(d->Count(), 6);
}

struct LineCase {
  const char16_t* line;
  const char16_t* word;  // nullptr: nothing is added
  int32_t frequency;
  const char16_t* error;  // nullptr: no message
};

TEST_F(CustomWordsTest, EachLineHasItsEffect) {
  const char16_t* kNoFrequency = u"The format of the custom words file is not valid! (No frequency found on line 1.)";
  const LineCase cases[] = {
      {u"New York,3", u"new york", 70, nullptr},  // best of "new" + 20
      {u"ab,3", nullptr, 0, nullptr},
      {u"word,7", u"word", 0, nullptr},
      {u"word,1", u"word", 3, nullptr},   // third of "wor" / 2 + 1
      {u"word,2", u"word", 26, nullptr},  // (30 + 20) / 2 + 1
      {u"word, 2", u"word", 26, nullptr},
      {u"word,2abc", u"word", 26, nullptr},
      {u"word,-1", nullptr, 0, kNoFrequency},
      {u"word,", nullptr, 0, kNoFrequency},
      {u"word,x", nullptr, 0, kNoFrequency},
      {u"word 2", nullptr, 0, u"The format of the custom words file is not valid! (No comma (,) found on line 1.)"},
      {u"Paris,3", u"paris", 20, nullptr},  // no word shares "par"
      {u"par,1", u"par", 1, nullptr},
      {u"; word,3", nullptr, 0, nullptr},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.line));
    os.messages.clear();
    SetCustomWords({c.line});
    auto d = Open();
    EXPECT_EQ(d->Count(), c.word == nullptr ? 6 : 7);
    if (c.word != nullptr) {
      EXPECT_GE(d->Search(c.word), 0);
      EXPECT_EQ(d->GetFrequency(c.word), c.frequency);
    }
    if (c.error == nullptr) {
      EXPECT_TRUE(os.messages.empty());
    } else {
      ASSERT_EQ(os.messages.size(), 1u);
      EXPECT_EQ(os.messages[0].text, c.error);
      EXPECT_EQ(os.messages[0].caption, u"Invalid Format");
      EXPECT_EQ(os.messages[0].style, kMbIconError);
    }
  }
}

TEST_F(CustomWordsTest, ReadingErrorsKeepTheWordsBeforeThemAndStopThere) {
  const std::u16string bom = u"\uFEFF";
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char16_t* message;
  };
  const char16_t* kNotUnicode = u"The custom words file is not valid! Must be UNICODE.";
  const std::vector<Case> cases = {
      {"lone CR", Utf16Bytes(bom + u"alpha,1\r\nbravo,1\r\ncharlie,1\rx\r\ndelta,1\r\n"),
       u"The format of the custom words file is not valid!(\\r\\n expected)"},
      {"CR at the end", Utf16Bytes(bom + u"alpha,1\r\nbravo,1\r\ncharlie,1\r"),
       u"The format of the custom words file is not valid!(\\r\\n expected)"},
      {"line of 1999 units", Utf16Bytes(bom + u"alpha,1\r\nbravo,1\r\n" + std::u16string(1999, u'x') + u"\r\ndelta,1"),
       u"The format of the custom words file is not valid! (Line 3 is way too long.)"},
      {"no comma in line 4", Utf16Bytes(bom + u"alpha,1\r\n;\r\nbravo,1\r\ncharlie 1\r\ndelta,1\r\n"),
       u"The format of the custom words file is not valid! (No comma (,) found on line 4.)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    os.messages.clear();
    os.SetFile(kCustom, c.bytes);
    auto d = Open();
    EXPECT_GE(d->Search(u"alpha"), 0);
    EXPECT_GE(d->Search(u"bravo"), 0);
    EXPECT_EQ(d->Search(u"charlie"), -1);
    EXPECT_EQ(d->Search(u"delta"), -1);
    ASSERT_EQ(os.messages.size(), 1u);
    EXPECT_EQ(os.messages[0].text, c.message);
  }
  // A line of 1998 units is still a line (here a word too long to store,
  // skipped without a message).
  os.messages.clear();
  os.SetFile(kCustom, Utf16Bytes(bom + std::u16string(1996, u'x') + u",1\r\nalpha,1"));
  EXPECT_GE(Open()->Search(u"alpha"), 0);
  EXPECT_TRUE(os.messages.empty());

  // Not UTF-16 with a byte-order mark: nothing applied, file left as it was.
  const std::vector<std::vector<uint8_t>> refused = {
      {}, {'a', 'l', 'p', 'h', 'a', ',', '1', '\r', '\n'}, {0xEF, 0xBB, 0xBF, 'a', ',', '1'}, {0xFE, 0xFF, 0, 'a'}, {0xFF}};
  for (const std::vector<uint8_t>& bytes : refused) {
    os.messages.clear();
    os.SetFile(kCustom, bytes);
    auto d = Open();
    EXPECT_EQ(d->Count(), 6);
    EXPECT_EQ(MessageTexts(), std::vector<std::u16string>{kNotUnicode});
    EXPECT_EQ(os.File(kCustom), bytes);
  }
}

TEST_F(CustomWordsTest, LineEndsCommentsEmptyLinesAndLongWords) {
  const std::u16string bom = u"\uFEFF";
  // LF alone ends a line as CR LF does, mixed in one file too, and a last
  // line may have no end.
  for (const std::u16string& text : {bom + u"alpha,3\nbravo,1\ncharlie,2\n", bom + u"alpha,3\r\nbravo,1\ncharlie,2",
                                     bom + u";note\n\nalpha,3\n\r\nbravo,1\r\ncharlie,2\n"}) {
    os.SetFile(kCustom, Utf16Bytes(text));
    auto d = Open();
    EXPECT_EQ(d->GetFrequency(u"alpha"), 20);
    EXPECT_GE(d->Search(u"bravo"), 0);
    EXPECT_GE(d->Search(u"charlie"), 0);
    EXPECT_TRUE(os.messages.empty());
  }

  // Comments, empty lines, a last line without CR LF, a word of 50 units.
  os.SetFile(kCustom, Utf16Bytes(bom + u";x,3\r\n\r\n\r\n" + std::u16string(50, u'z') + u",3\r\nalpha,2\r\n\r\nbravo,3"));
  auto d = Open();
  EXPECT_EQ(d->Count(), 8);
  EXPECT_EQ(d->GetFrequency(u"alpha"), 1);
  EXPECT_EQ(d->GetFrequency(u"bravo"), 20);
  EXPECT_TRUE(os.messages.empty());
}

TEST_F(CustomWordsTest, AppliedAgainTheFileDoesNotAccumulate) {
  // Both lines fold to "worker". The first gives 30 + 20 = 50, the second 5 / 2 + 1 = 3. Its own
  // 50 is left out of the neighbours; counted, it would make 20 the third best and the result 11.
  SetCustomWords({u"worker,3", u"Worker,1", u"newer,2"});
  auto d = Open();
  // The second line replaced the first.
  EXPECT_EQ(d->GetFrequency(u"worker"), 3);
  const int32_t newer = d->GetFrequency(u"newer");
  // Counting its own 46 when the file is applied again would give (50 + 46) / 2 + 1 = 49.
  EXPECT_EQ(newer, (50 + 40) / 2 + 1);
  const int32_t count = d->Count();
  d->ReloadWordLists();
  d->ReadCustomWords();  // once more on top of the loaded list
  EXPECT_EQ(d->Count(), count);
  EXPECT_EQ(d->GetFrequency(u"newer"), newer);
  EXPECT_EQ(d->GetFrequency(u"worker"), 3);
}

TEST_F(CustomWordsTest, AddWordFoldsTheCallersBufferAndReplacesAnOlderEntry) {
  SetCustomWords({});
  auto d = Open();
  Char word[] = u"NEWish";
  EXPECT_GE(d->AddWord(word, 3), 0);
  EXPECT_EQ(std::u16string(word), u"newish");
  EXPECT_EQ(d->GetFrequency(u"newish"), 70);
  // AddWord leaves the three-letter prefix behind as the matching pattern, so a caller has to set
  // its own pattern again afterwards.
  EXPECT_EQ(std::u16string(d->MatchingPattern()), u"new");
  // Added again: it is not its own neighbour, so the level means the same.
  Char again[] = u"newish";
  d->AddWord(again, 3);
  EXPECT_EQ(d->GetFrequency(u"newish"), 70);
  // Too short to add, and refused before folding, so the buffer keeps its capitals.
  Char shortWord[] = u"NE";
  EXPECT_EQ(d->AddWord(shortWord, 3), -1);
  EXPECT_EQ(std::u16string(shortWord), u"NE");
}

TEST_F(CustomWordsTest, AppendWritesOneLineAndRecreatesAVanishedFile) {
  SetCustomWords({u"alpha,1"});
  // The file stores the level, not a frequency, which is worked out anew at each load.
  AppendCustomWord(u"new york", 3);
  EXPECT_EQ(Utf16Text(os.File(kCustom)), u"\uFEFFalpha,1\r\nnew york,3\r\n");

  os.files.erase(kCustom);
  AppendCustomWord(u"bravo", 2);
  const std::u16string text = Utf16Text(os.File(kCustom));
  ASSERT_EQ(text[0], u'\uFEFF');
  // Fifteen units: three CR LF pairs that end the header, the seven of "bravo,2" and its own CR
  // LF.
  EXPECT_EQ(text.substr(text.size() - 15), u"\r\n\r\n\r\nbravo,2\r\n");
  auto d = Open();
  EXPECT_EQ(d->GetFrequency(u"bravo"), 1);
  EXPECT_TRUE(os.messages.empty());

  // A word that cannot be appended is reported, whereas failing to create the file during a load
  // is silent.
  os.readOnly = true;
  AppendCustomWord(u"charlie", 1);
  ASSERT_EQ(os.messages.size(), 1u);
  EXPECT_EQ(os.messages[0].text, u"Could not store the new word!");
  EXPECT_EQ(os.messages[0].caption, u"Fatal Error");
  EXPECT_EQ(os.messages[0].style, kMbOk);
}

// kOther means that something stands at the path. Creating the file anew would replace the user's
// words with a bare header, so neither the load nor the append may do so.
TEST_F(CustomWordsTest, AFileThatExistsButCannotBeOpenedIsLeftAsItIs) {
  SetCustomWords({u"alpha,1", u"bravo,3"});
  const std::vector<uint8_t> before = os.File(kCustom);
  // Held by another program, or an offline cloud placeholder.
  os.openFailures[kCustom] = FileOpenError::kOther;
  {
    // The block ends the dictionary before the bytes are compared, so its destructor is covered
    // too.
    auto d = Open();
    EXPECT_EQ(d->Search(u"alpha"), -1);
    EXPECT_GE(d->Search(u"news"), 0);
    ASSERT_EQ(os.messages.size(), 1u);
    EXPECT_EQ(os.messages[0].caption, u"Quillo!");
    AppendCustomWord(u"charlie", 2);
    ASSERT_EQ(os.messages.size(), 2u);
    EXPECT_EQ(os.messages[1].text, u"Could not store the new word!");
  }
  EXPECT_EQ(os.File(kCustom), before);

  // Once it can be read again, every word is there.
  os.openFailures.clear();
  auto d = Open();
  EXPECT_GE(d->Search(u"alpha"), 0);
  EXPECT_GE(d->Search(u"bravo"), 0);
  EXPECT_EQ(os.File(kCustom), before);
}

TEST_F(CustomWordsTest, AMissingFolderCountsAsAMissingFile) {
  // ERROR_PATH_NOT_FOUND: nothing stands there, so the file is created.
  os.openFailures[kCustom] = FileOpenError::kNotFound;
  { auto d = Open(); }
  EXPECT_TRUE(os.messages.empty());
}

// Custom words on top of a list filled nearly to capacity.
class CustomWordsOverflowTest : public DictionaryTest {
 protected:
  static constexpr int32_t kCustomWords = 10;
  void SetUp() override {
    // The real packs, so that the message is checked in the user's language.
    InstallShippedPacks(os, QL_LANG_PACK_DIR, kFolder);
  }
  void TearDown() override { DestroyLanguagePacks(); }

  // Words of one letter and four more, in ascending order.
  static std::u16string Word(char16_t first, int32_t n) {
    // Writes n in base 26 into the last four letters, highest digit first, so rising n gives
    // rising words: Word(u'a', 27) is "aaabb". They stay distinct below 26^4 = 456976.
    std::u16string w(5, first);
    for (int i = 4; i >= 1; --i, n /= 26) w[i] = static_cast<char16_t>(u'a' + n % 26);
    return w;
  }
  void Fill(int32_t listWords, int32_t customWords) {
    std::vector<ListEntry> list;
    list.reserve(listWords);
    // List words start with a and custom words with z, so none replaces another and each takes its
    // own slot.
    for (int32_t i = 0; i < listWords; ++i) list.push_back({Word(u'a', i), 1});
    SetList(u"en.bin", list);
    std::vector<std::u16string> lines;
    for (int32_t i = 0; i < customWords; ++i) lines.push_back(Word(u'z', i) + u",2");
    SetCustomWords(lines);
  }
  std::vector<std::u16string> BoxesFrom(size_t first = 0) const {
    std::vector<std::u16string> out;
    for (size_t i = first; i < os.messages.size(); ++i) out.push_back(os.messages[i].text);
    return out;
  }
};

TEST_F(CustomWordsOverflowTest, WordsThatDoNotFitAreReportedOnceInTheUsersLanguage) {
  const struct {
    int32_t over;
    int32_t gui;
    std::u16string text;
  } cases[] = {
      {5, kGuiGerman, u"5 W\u00f6rter aus custom_words.txt konnten nicht in das W\u00f6rterbuch aufgenommen werden."},
      {1, kGuiEnglish, u"One word from custom_words.txt did not fit in the dictionary."},
      {50000, kGuiEnglish, u"50000 words from custom_words.txt did not fit in the dictionary."},
      {50000, kGuiRomanian, u"Cuvinte din custom_words.txt care nu au mai \u00eencăput \u00een dic\u021bionar: 50000."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.over);
    os.messages.clear();
    os.files.erase(InFolder(u"en_cst.bin"));  // the previous case's, saved at its exit
    DestroyLanguagePacks();
    LoadLanguagePacks(c.gui);
    if (c.over <= kCustomWords) {
      Fill(DictionaryCapacity - kCustomWords + c.over, kCustomWords);
    } else {
      Fill(DictionaryCapacity - kCustomWords, kCustomWords + c.over);
    }
    FreqDictionary d(9, 0);
    EXPECT_EQ(d.Count(), DictionaryCapacity);
    EXPECT_EQ(BoxesFrom(), std::vector<std::u16string>{c.text});
    EXPECT_EQ(os.messages[0].caption, u"Quillo!");
    // Each load reports its own overflow once.
    d.SetLanguage(9, 1);
    EXPECT_EQ(BoxesFrom(1), std::vector<std::u16string>{c.text});
  }
}

TEST_F(CustomWordsOverflowTest, AWordAddedThroughTheDialogToAFullListStillGetsItsOwnMessage) {
  LoadLanguagePacks(kGuiEnglish);
  // A full list alone raises no box; the custom file has no words, so the first to find no slot is
  // the AddWord call.
  Fill(DictionaryCapacity, 0);
  FreqDictionary d(9, 0);
  EXPECT_TRUE(os.messages.empty());
  Char word[] = u"quillo";
  EXPECT_EQ(d.AddWord(word, 3), -1);
  ASSERT_EQ(os.messages.size(), 1u);
  EXPECT_EQ(os.messages[0].text, u"Dictionary is full!");
}

}  // namespace
}  // namespace ql::test
