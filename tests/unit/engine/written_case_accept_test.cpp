// Accepting a suggestion from a list that keeps its words in their written
// case: the word is typed as written, a capital the user typed first is
// kept, all capitals give the word in capitals, and typed letters that
// differ from the word's beginning (by case or by diacritics) are replaced.
#include <gtest/gtest.h>

#include <string>

#include "handler_fixture.h"

namespace ql {
namespace {

using test::HandlerFixture;
using test::KeyOf;
using test::kShift;
using test::kSpace;

const std::vector<test::Word> kGermanWords = {
    {u"Zeit", 90}, {u"zeigen", 50}, {u"Straße", 60}, {u"strahlen", 10}, {u"Mädchen", 70}, {u"Made", 4}};

// A German dictionary: the fixture's English list is empty, so the list can
// change its kind before the German words are read into it.
class WrittenCaseAcceptTest : public ::testing::Test {
 protected:
  HandlerFixture f{0, {}};

  void SetUp() override {
    Dictionary->SetKeepsWrittenCase(true);
    f.os.SetFile(u"C:\\Quillo\\de.bin", test::WordListBytes(kGermanWords));
    Dictionary->Load(u"C:\\Quillo\\de.bin");
  }
  // Types the letters with Shift held for the first `capitals` of them.
  void TypeAndRead(const char* letters, int capitals = 0) {
    for (int i = 0; letters[i] != 0; ++i) {
      if (i == 0 && capitals > 0) {
        f.Press(kShift);
        f.os.keysDown[16] = true;
      }
      f.Tap(KeyOf(letters[i]));
      if (i + 1 == capitals) {
        f.os.keysDown[16] = false;
        f.Release(kShift);
      }
    }
    f.os.Advance(300);
    f.os.Advance(201);
  }
  std::u16string AcceptWithSpace() {
    f.TakeTyped();
    EXPECT_EQ(f.Tap(kSpace), KeyOutcome::kSwallow);
    return f.TakeTyped();
  }
};

// No modifier is held, so none is released first; the blank after the word.
const std::u16string kBefore = u"";
const std::u16string kBlank = u" v32 ^v32";
const std::u16string kBack = u"v8 ^v8 ";

TEST_F(WrittenCaseAcceptTest, TheTypedLettersStayWhenTheWordBeginsWithThem) {
  TypeAndRead("zei", 1);  // "Zei"
  ASSERT_EQ(f.Slot(0), u"Zeit");
  EXPECT_EQ(AcceptWithSpace(), kBefore + u"T ^T" + kBlank);
  // A capital typed first is kept on a word written small.
  TypeAndRead("zeig", 1);
  ASSERT_EQ(f.Slot(0), u"zeigen");
  EXPECT_EQ(AcceptWithSpace(), kBefore + u"E ^E N ^N" + kBlank);
  TypeAndRead("zeig");
  EXPECT_EQ(AcceptWithSpace(), kBefore + u"E ^E N ^N" + kBlank);
}

TEST_F(WrittenCaseAcceptTest, LettersThatDifferByCaseOrDiacriticsAreReplacedByTheWordAsWritten) {
  struct Case {
    const char* typed;
    std::u16string sent;
  };
  const std::u16string zeit = u"v16 Z ^Z ^v16 E ^E I ^I T ^T";
  const std::u16string strasse = u"v16 S ^S ^v16 T ^T R ^R A ^A u+00DF ^u+00DF E ^E";
  const Case cases[] = {
      {"zei", kBack + kBack + kBack + zeit},
      {"stra", kBack + kBack + kBack + kBack + strasse},
      // Longer than the word: every typed letter goes.
      {"strasse", kBack + kBack + kBack + kBack + kBack + kBack + kBack + strasse},
      {"mad", kBack + kBack + kBack + u"v16 M ^M ^v16 u+00E4 ^u+00E4 D ^D C ^C H ^H E ^E N ^N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeAndRead(c.typed);
    EXPECT_EQ(AcceptWithSpace(), kBefore + c.sent + kBlank);
    EXPECT_EQ(f.Word(), u"");
  }
}

TEST_F(WrittenCaseAcceptTest, AWordTypedInCapitalsIsFinishedInCapitals) {
  TypeAndRead("zei", 3);  // "ZEI"
  ASSERT_EQ(f.Slot(0), u"Zeit");
  EXPECT_EQ(AcceptWithSpace(), kBefore + u"v16 T ^T ^v16" + kBlank);
  TypeAndRead("stra", 4);  // "STRA"; ß has no capital of its own and stays
  ASSERT_EQ(f.Slot(0), u"Straße");
  EXPECT_EQ(AcceptWithSpace(), kBefore + u"u+00DF ^u+00DF v16 E ^E ^v16" + kBlank);
  TypeAndRead("mad", 3);  // "MAD": retyped whole, in capitals
  ASSERT_EQ(f.Slot(0), u"Mädchen");
  EXPECT_EQ(AcceptWithSpace(), kBefore + kBack + kBack + kBack +
                                   u"v16 M ^M ^v16 u+00C4 ^u+00C4 v16 D ^D ^v16 v16 C ^C ^v16 v16 H ^H ^v16 "
                                   u"v16 E ^E ^v16 v16 N ^N ^v16" +
                                   kBlank);
}

}  // namespace
}  // namespace ql
