#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "i18n/pack_file.h"
#include "i18n/translation_table.h"
#include "pack_fixture.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

using test::Block;
using test::kSeparator;
using test::PackBytes;
using test::PackHeaderLines;

const std::u16string kPath = u"C:\\Quillo\\ql_lang_en.txt";

std::u16string Repeat(char16_t c, size_t n) { return std::u16string(n, c); }

class PackLoaderTest : public ::testing::Test {
 protected:
  // Encodes the text and stores it under kPath, taking the place of what an earlier call stored,
  // so a loop or a test in several parts can use it again.
  void Put(const std::u16string& text, bool crlf = false, bool bom = true) {
    os_.SetFile(kPath, PackBytes(text, crlf, bom));
  }
  bool Valid() { return IsValidPackFile(kPath.c_str()); }
  std::u16string Text(const LanguagePack& pack, int id) { return pack.FindText(id); }

  // GoogleTest builds a new fixture for each test, so the files and messages held here start
  // afresh every time.
  test::FakePlatform os_;
};

// One edit to a header that is valid as it stands, so a refusal can only come from that edit.
struct HeaderCase {
  const char* name;
  // A std::function rather than a plain function pointer, because some of the lambdas capture s99
  // and s100.
  std::function<void(PackHeaderLines*)> edit;
  bool valid;
};

TEST_F(PackLoaderTest, HeaderRules) {
  const std::u16string s99 = Repeat(u'v', 99);
  const std::u16string s100 = s99 + u"v";
  // Length limits are tested in pairs, the last accepted length and the first refused one. For the
  // version line, "Version:1.0 " is 12 units, so 37 more make 49 and pass, while 38 more make 50
  // and fail.
  const HeaderCase cases[] = {
      {"as written", [](PackHeaderLines*) {}, true},
      {"blanks before the version word, words after it",
       [](PackHeaderLines* h) { h->version = u"Version: \t1.0 beta"; }, true},
      {"version 1.00", [](PackHeaderLines* h) { h->version = u"Version:1.00"; }, false},
      {"version 1.0 glued to more", [](PackHeaderLines* h) { h->version = u"Version:1.0b"; }, false},
      {"version line of 49", [](PackHeaderLines* h) { h->version = u"Version:1.0 " + Repeat(u'x', 37); }, true},
      {"version line of 50", [](PackHeaderLines* h) { h->version = u"Version:1.0 " + Repeat(u'x', 38); }, false},
      {"key in other case", [](PackHeaderLines* h) { h->language = u"language:English"; }, false},
      {"no word after a key", [](PackHeaderLines* h) { h->unknownId = u"UnknownID:   "; }, false},
      {"language name of 99", [&](PackHeaderLines* h) { h->language = u"Language:" + s99; }, true},
      {"language name of 100", [&](PackHeaderLines* h) { h->language = u"Language:" + s100; }, false},
      {"abbreviation of 99", [&](PackHeaderLines* h) { h->abbreviation = u"Abreviation:" + s99; }, true},
      {"abbreviation of 100", [&](PackHeaderLines* h) { h->abbreviation = u"Abreviation:" + s100; }, false},
      {"unknown-id text of 99", [&](PackHeaderLines* h) { h->unknownId = u"UnknownID:" + s99; }, true},
      {"unknown-id text of 100", [&](PackHeaderLines* h) { h->unknownId = u"UnknownID:" + s100; }, false},
      {"separator of 99",
       [&](PackHeaderLines* h) {
         h->separator = u"Separator:" + s99;
         h->separatorAgain = s99;
       },
       true},
      {"separator of 100",
       [&](PackHeaderLines* h) {
         // Both lines change here too, so that the refusal is due to the length and not to a
         // difference between them.
         h->separator = u"Separator:" + s100;
         h->separatorAgain = s100;
       },
       false},
      {"line 8 differs from the separator word", [](PackHeaderLines* h) { h->separatorAgain = u"-----"; }, false},
      {"line 8 with a trailing blank", [](PackHeaderLines* h) { h->separatorAgain = kSeparator + u" "; }, false},
  };
  for (const HeaderCase& c : cases) {
    // A new header for every case keeps one edit from leaking into the next.
    PackHeaderLines header;
    c.edit(&header);
    Put(header.Text());
    EXPECT_EQ(Valid(), c.valid) << c.name;
  }
}

TEST_F(PackLoaderTest, RefusesAFileWithoutByteOrderMarkOrMissing) {
  // Nothing has been stored yet, so this is the missing file.
  EXPECT_FALSE(Valid());
  // The text itself is valid, which leaves the absent byte-order mark as the only cause of
  // refusal.
  Put(PackHeaderLines().Text(), false, /*bom=*/false);
  EXPECT_FALSE(Valid());
  // The same header saved as UTF-8.
  std::string utf8 = "\xEF\xBB\xBFThis file\nVersion:1.0\n";
  // Stored directly, since Put would encode the text as UTF-16LE.
  os_.SetFile(kPath, std::vector<uint8_t>(utf8.begin(), utf8.end()));
  EXPECT_FALSE(Valid());
}

TEST_F(PackLoaderTest, StoresTheHeaderValues) {
  PackHeaderLines header;
  // The three values are cut differently: the language name keeps its leading blank, the
  // abbreviation skips blanks and stops after the first word, and the unknown-id text keeps its
  // inner blank and what follows.
  header.language = u"Language: Română";
  header.abbreviation = u"Abreviation:  RO more";
  header.unknownId = u"UnknownID:<netradus> x";
  header.separator = u"Separator:==";
  header.separatorAgain = u"==";
  // The block is written by hand because Block closes with kSeparator, whereas this header
  // declares "==" as the separator.
  Put(header.Text() + u"ID:7\nseven\n==\n");
  LanguagePack pack;
  pack.LoadPack(kPath.c_str());
  EXPECT_EQ(std::u16string(pack.LanguageName), u" Română");
  EXPECT_EQ(std::u16string(pack.PackAbbreviation), u"RO");
  EXPECT_EQ(std::u16string(pack.UnknownIdText), u"<netradus> x");
  EXPECT_EQ(std::u16string(pack.EntrySeparator), u"==");
  EXPECT_EQ(Text(pack, 7), u"seven");
  // The lookup of a missing id gives the table's default, not UnknownID.
  EXPECT_EQ(Text(pack, 8), u"<unknown value>");
}

// HeaderRules shows only that 99 units pass the check; this shows that the load does not shorten
// them.
TEST_F(PackLoaderTest, AValueOf99CharactersIsStoredWhole) {
  PackHeaderLines header;
  header.language = u"Language:" + Repeat(u'L', 99);
  Put(header.Text());
  LanguagePack pack;
  pack.LoadPack(kPath.c_str());
  EXPECT_EQ(std::u16string(pack.LanguageName), Repeat(u'L', 99));
}

TEST_F(PackLoaderTest, CrLfAndLfGiveTheSameTexts) {
  // The ids are out of numeric order, and the empty block is an id line followed at once by the
  // separator.
  const std::u16string body = PackHeaderLines().Text() + Block(10021, u"first line\nsecond line") + Block(104, u"About") +
                              Block(1, u"");
  for (bool crlf : {false, true}) {
    Put(body, crlf);
    LanguagePack pack;
    pack.LoadPack(kPath.c_str());
    EXPECT_EQ(pack.Count(), 3) << crlf;
    // The expected text has a bare line feed in both passes, so the carriage return of a CR LF
    // pair must be dropped on reading.
    EXPECT_EQ(Text(pack, 10021), u"first line\nsecond line") << crlf;
    EXPECT_EQ(Text(pack, 104), u"About") << crlf;
    // An empty text is an entry of its own, not the default.
    EXPECT_EQ(Text(pack, 1), u"") << crlf;
  }
}

TEST_F(PackLoaderTest, ALongLineIsSplitAfter1999Units) {
  // The 2500 units are read as pieces of 1999 and 501. The pieces are joined with a line feed like
  // separate lines, so the stored text is 2501 units long.
  const std::u16string line = Repeat(u'a', 1999) + Repeat(u'b', 501);
  Put(PackHeaderLines().Text() + Block(5, line));
  LanguagePack pack;
  pack.LoadPack(kPath.c_str());
  EXPECT_EQ(Text(pack, 5), Repeat(u'a', 1999) + u"\n" + Repeat(u'b', 501));
}

TEST_F(PackLoaderTest, ATextOf4999UnitsLoads) {
  // Three lines joined by two line feeds. (A line of exactly 1999 units is
  // cut before its line feed, which then reads as an empty line of its own.)
  const std::u16string text = Repeat(u'x', 1998) + u"\n" + Repeat(u'y', 1998) + u"\n" + Repeat(u'z', 1001);
  // 1998 + 1 + 1998 + 1 + 1001 = 4999, the largest text that loads; the next test adds one unit.
  ASSERT_EQ(text.size(), 4999u);
  // The second block shows that reading is still in step after the longest text.
  Put(PackHeaderLines().Text() + Block(5, text) + Block(6, u"next"));
  LanguagePack pack;
  pack.LoadPack(kPath.c_str());
  EXPECT_EQ(Text(pack, 5), text);
  EXPECT_EQ(Text(pack, 6), u"next");
}

TEST_F(PackLoaderTest, ATextOf5000UnitsEndsTheProgram) {
  const std::u16string text = Repeat(u'x', 1998) + u"\n" + Repeat(u'y', 1998) + u"\n" + Repeat(u'z', 1002);
  Put(PackHeaderLines().Text() + Block(5, text));
  // The load runs in a child process, so the exit does not stop the test run. Of 1312 the status
  // keeps 1312 - 5 * 256 = 32, and the pattern checks the full number in the printed output.
  EXPECT_EXIT(
      {
        LanguagePack pack;
        pack.LoadPack(kPath.c_str());
      },
      test::ExitCode(1312), "MessageBox \\[Fatal Error\\]: The transalted message is to big to fit in memory!\nExitProcess\\(1312\\)");
}

TEST_F(PackLoaderTest, ABlankLineBetweenBlocksBecomesTheNextIdLine) {
  // The blank line does not parse as an id, so the block keeps the previous
  // id (a duplicate, warned about) and its real id line becomes its text.
  Put(PackHeaderLines().Text() + Block(1, u"one") + u"\n" + Block(2, u"two"));
  LanguagePack pack;
  pack.LoadPack(kPath.c_str());
  // An assertion that stops the test, since the lines below index the second entry.
  ASSERT_EQ(pack.Count(), 2);
  EXPECT_EQ(pack.IdAt(1), 1);
  EXPECT_EQ(std::u16string(pack.TextAt(1)), u"ID:2\ntwo");
  // Lookup by id returns the earlier entry, so the swallowed block can be reached only by its
  // index.
  EXPECT_EQ(Text(pack, 1), u"one");
  EXPECT_EQ(Text(pack, 2), u"<unknown value>");
  ASSERT_EQ(os_.messages.size(), 1u);
  EXPECT_NE(os_.messages[0].text.find(u"ID is: 1"), std::u16string::npos);
}

TEST_F(PackLoaderTest, AFirstBlockWithoutIdIsSkipped) {
  // Unlike the blank line in the test above, there is no previous id to fall back on, so
  // everything up to the separator is dropped and no warning appears.
  Put(PackHeaderLines().Text() + u"no id\nlost\n" + kSeparator + u"\n" + Block(3, u"three"));
  LanguagePack pack;
  pack.LoadPack(kPath.c_str());
  EXPECT_EQ(pack.Count(), 1);
  EXPECT_EQ(Text(pack, 3), u"three");
  EXPECT_TRUE(os_.messages.empty());
}

TEST_F(PackLoaderTest, EndOfFileInsideTheLastBlock) {
  // Without a closing separator the last block still counts...
  Put(PackHeaderLines().Text() + Block(1, u"one") + u"ID:2\nlast\n");
  {
    LanguagePack pack;
    pack.LoadPack(kPath.c_str());
    EXPECT_EQ(Text(pack, 2), u"last");
  }
  // ...but a last line without its line feed is lost.
  Put(PackHeaderLines().Text() + Block(1, u"one") + u"ID:2\nfirst\nlast");
  {
    LanguagePack pack;
    pack.LoadPack(kPath.c_str());
    // The block is kept although it was never closed, but only with the lines that ended in a line
    // feed.
    EXPECT_EQ(Text(pack, 2), u"first");
    EXPECT_EQ(Text(pack, 1), u"one");
  }
  // The same holds for the separator and for an id line at the very end.
  Put(PackHeaderLines().Text() + Block(1, u"one") + u"ID:2");
  {
    LanguagePack pack;
    pack.LoadPack(kPath.c_str());
    // The unfinished id line starts no entry, not even an empty one.
    EXPECT_EQ(pack.Count(), 1);
  }
}

TEST_F(PackLoaderTest, ThePackHoldsAtMostItsCapacityAndDropsTheRestSilently) {
  std::u16string body = PackHeaderLines().Text();
  for (int id = 1; id <= kTranslationCapacity; ++id) body += Block(id, u"t");
  body += Block(5, u"duplicate beyond the capacity") + Block(999, u"beyond");
  Put(body);
  LanguagePack pack;
  pack.LoadPack(kPath.c_str());
  EXPECT_EQ(pack.Count(), kTranslationCapacity);
  EXPECT_EQ(Text(pack, 999), u"<unknown value>");
  EXPECT_EQ(Text(pack, 5), u"t");
  EXPECT_TRUE(os_.messages.empty());
}

TEST_F(PackLoaderTest, DuplicatesAreWarnedOncePerEarlierEntryAndTheFirstWins) {
  Put(PackHeaderLines().Text() + Block(10006, u"first") + Block(1, u"x") + Block(10006, u"second") +
      Block(10006, u"third"));
  LanguagePack pack;
  pack.LoadPack(kPath.c_str());
  // A warning does not reject the entry, so duplicates use up capacity too.
  EXPECT_EQ(pack.Count(), 4);
  EXPECT_EQ(Text(pack, 10006), u"first");
  // One box for the second entry, two for the third.
  ASSERT_EQ(os_.messages.size(), 3u);
  for (const auto& m : os_.messages) {
    EXPECT_EQ(m.text,
              u"Your are attempting to add a duplicate id for translation. This will cause problems with the "
              u"language pack! ID is: 10006");
    EXPECT_EQ(m.caption, u"Warning");
    EXPECT_EQ(m.style, kMbIconWarning);
  }
}

TEST_F(PackLoaderTest, AnInvalidFileGivenToLoadPackEndsTheProgram) {
  // Only the version is wrong, so the load must make the same check as IsValidPackFile before
  // reading any block.
  PackHeaderLines header;
  header.version = u"Version:2.0";
  Put(header.Text());
  EXPECT_EXIT(
      {
        LanguagePack pack;
        pack.LoadPack(kPath.c_str());
      },
      test::ExitCode(1234), "MessageBox \\[Fatal Error!\\]: You are trying to load an invalid language pack!\nExitProcess\\(1234\\)");
}

// A file that passes the check and is gone when it is opened again.
class VanishingFilePlatform : public test::FakePlatform {
 public:
  FileHandle OpenFile(const Char* path, FileMode mode) override {
    // The short circuit counts only opens for reading. The first one, made by the check, finds the
    // file; from the second on it is erased before the base class looks for it.
    if (mode == FileMode::kRead && ++opens > 1) files.erase(path);
    return FakePlatform::OpenFile(path, mode);
  }
  int opens = 0;
};

// The platform is created inside the death test's statement, so its count of opens starts at zero
// in the child process.
TEST(PackLoaderVanishingTest, AFileGoneBetweenCheckAndLoadEndsTheProgram) {
  EXPECT_EXIT(
      {
        VanishingFilePlatform os;
        os.SetFile(kPath, PackBytes(PackHeaderLines().Text() + Block(1, u"x")));
        LanguagePack pack;
        pack.LoadPack(kPath.c_str());
      },
      test::ExitCode(1234), "You are trying to load an invalid language pack!\nExitProcess\\(1234\\)");
}

TEST_F(PackLoaderTest, ReadPackLineRefusesABadBuffer) {
  Put(PackHeaderLines().Text());
  PackFile file;
  // The file is opened properly first, so the size and the buffer are the only bad arguments.
  ASSERT_TRUE(file.Open(kPath.c_str()));
  Char line[4];
  EXPECT_EXIT(ReadPackLine(line, 0, &file), test::ExitCode(1011),
              "\\[Fatal Error\\]: Size can not be smaller or equal to 0\nExitProcess\\(1011\\)");
  EXPECT_EXIT(ReadPackLine(nullptr, 4, &file), test::ExitCode(1012),
              "\\[Fatal Error\\]: The buffer can not be null\nExitProcess\\(1012\\)");
}

TEST_F(PackLoaderTest, ReadPackLineCutsAndReportsTheEnd) {
  // Without the mark the first unit read is 'a'. A buffer of four holds three units and the
  // terminator.
  Put(u"ab\r\ncdefg\nh", false, /*bom=*/false);
  PackFile file;
  ASSERT_TRUE(file.Open(kPath.c_str()));
  Char line[4];
  EXPECT_FALSE(ReadPackLine(line, 4, &file));
  // The carriage return takes no room: had it counted, "ab" and it would have filled the buffer,
  // and the line feed would have been read as an empty line instead of "cde".
  EXPECT_EQ(std::u16string(line), u"ab");
  EXPECT_FALSE(ReadPackLine(line, 4, &file));  // cut after 3 units: not the end
  EXPECT_EQ(std::u16string(line), u"cde");
  EXPECT_FALSE(ReadPackLine(line, 4, &file));
  EXPECT_EQ(std::u16string(line), u"fg");
  // True can come together with text, so a caller has to look at the buffer even at the end of the
  // file.
  EXPECT_TRUE(ReadPackLine(line, 4, &file));
  EXPECT_EQ(std::u16string(line), u"h");
  EXPECT_TRUE(ReadPackLine(line, 4, &file));
  // Reading past the end clears the buffer instead of leaving "h" in it.
  EXPECT_EQ(std::u16string(line), u"");
}

TEST(TranslationTableTest, AnEmptyTableGivesTheDefaultText) {
  TranslationTable table;
  EXPECT_EQ(std::u16string(table.FindText(1)), u"<unknown value>");
  EXPECT_EQ(table.Capacity(), kTranslationCapacity);
}

}  // namespace
}  // namespace ql
