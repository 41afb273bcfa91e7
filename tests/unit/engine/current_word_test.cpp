#include <gtest/gtest.h>

#include "engine/current_word.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

class CurrentWordTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os.InstallUsKeyNames();
    ClearWord();
  }
  test::FakePlatform os;
};

TEST_F(CurrentWordTest, ClassifiesKeysByTheirNames) {
  os.keyNames[0x70] = u"\u0102";  // an accented capital on a national layout
  os.keyNames[0x71] = u"";
  struct Case {
    uint32_t scan;
    bool word;
    Char ch;
  } cases[] = {
      {0x1E, true, u'a'},   {0x2C, true, u'z'},   {0x04, true, u'3'},     {0x0C, false, u'*'},
      {0x34, false, u'*'},  {0x39, false, u'*'},  {0x1C, false, u'*'},    {0x2A, false, u'*'},
      {0x0E, false, u'*'},  {0x48, false, u'*'},  {0x70, true, u'\u0102'}, {0x71, false, u'*'},
      {0x99, false, u'*'},  // no name: the query fails
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsWordKey(c.scan), c.word) << std::hex << c.scan;
    EXPECT_EQ(KeyChar(c.scan), c.ch) << std::hex << c.scan;
    Char read = u'?';
    const int queries = os.keyNameQueries;
    EXPECT_EQ(ReadWordKey(c.scan, &read), c.word) << std::hex << c.scan;
    EXPECT_EQ(os.keyNameQueries, queries + 1) << "one key-name query answers both";
    if (c.word) {
      EXPECT_EQ(read, c.ch) << std::hex << c.scan;
    }
  }
}

TEST_F(CurrentWordTest, EverySeparatorEndsAWord) {
  const Char separators[] = u"~!@#$%^&*()_+|-=\\,./;'`[]<>?{}\"\t \r\n";
  for (const Char* p = separators; *p != 0; ++p) {
    os.keyNames[0x60] = std::u16string(1, *p);
    EXPECT_FALSE(IsWordKey(0x60)) << static_cast<int>(*p);
  }
  for (Char c : std::u16string(u"09azAZ\u0219\u021B")) {
    os.keyNames[0x60] = std::u16string(1, c);
    EXPECT_TRUE(IsWordKey(0x60)) << static_cast<int>(c);
  }
}

// Every change asks for the repaint, and none paints at once: the window
// paints from its own message loop, never inside the keystroke hook.
TEST_F(CurrentWordTest, HoldsAtMost49CharactersAndAsksForARepaintOnEveryChange) {
  for (int i = 0; i < 49; ++i) ASSERT_TRUE(AppendChar(u'a' + i % 26));
  EXPECT_EQ(os.invalidations, 49);
  const int paints = os.invalidations;
  EXPECT_FALSE(AppendChar(u'x'));
  EXPECT_EQ(CurrentWord.length, 49);
  EXPECT_EQ(CurrentWord.text[49], 0);
  EXPECT_EQ(CurrentWord.text[48], u'a' + 48 % 26);
  EXPECT_EQ(os.invalidations, paints);  // a refused append changes nothing

  EXPECT_TRUE(RemoveLastChar());
  EXPECT_EQ(CurrentWord.length, 48);
  EXPECT_EQ(CurrentWord.text[48], 0);
  EXPECT_EQ(os.invalidations, paints + 1);
  ResetWord();
  EXPECT_EQ(os.invalidations, paints + 2);
  EXPECT_EQ(os.immediatePaints, 0);

  ResetWord();
  EXPECT_EQ(CurrentWord.length, 0);
  EXPECT_EQ(CurrentWord.text[0], 0);
  EXPECT_FALSE(RemoveLastChar());
  EXPECT_EQ(CurrentWord.length, 0);
}

TEST_F(CurrentWordTest, ShiftedLettersStillBuildALowerCaseWord) {
  // The word comes from key names, never from the character the
  // application receives, so Shift and Caps Lock cannot put capitals in it.
  for (uint32_t scan : {0x23u, 0x12u, 0x26u, 0x26u, 0x18u}) AppendChar(KeyChar(scan));
  EXPECT_EQ(std::u16string(CurrentWord.text), u"hello");
}

}  // namespace
}  // namespace ql
