#include <gtest/gtest.h>

#include "engine/current_word.h"
#include "engine/keyboard.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

// The low 16 bits are the language id: its low 10 bits give the primary language and the bits
// above them the sublanguage. 0x0418 gives 24 and 1, 0x0C0A gives 10 and 3.
constexpr uintptr_t kUs = 0x04090409;
constexpr uintptr_t kRomanian = 0x04180418;
constexpr uintptr_t kGerman = 0x04070407;
constexpr uintptr_t kSpanish = 0x0C0A0C0A;

class KeyboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os.InstallUsVkScan();
    ClearWord();
  }
  // Empties the record as it reads it, so each expectation covers only the keys sent since the
  // previous call. In the text ^ marks a release, v a virtual key in decimal and u+ a Unicode
  // unit.
  std::u16string Typed() {
    std::u16string keys = os.TypedKeys();
    os.keyEvents.clear();
    return keys;
  }
  test::FakePlatform os;
};

TEST_F(KeyboardTest, TypeCharUsesTheKeyWhenThereIsOneAndTheCharacterOtherwise) {
  const Keyboard keyboard;
  struct Case {
    Char ch;
    const char16_t* keys;
  } cases[] = {
      {u'a', u"A ^A"},
      {u'A', u"v16 A ^A ^v16"},
      {u'7', u"7 ^7"},
      {u'!', u"v16 1 ^1 ^v16"},
      {u'\n', u"v13 ^v13"},                   // Ctrl+Enter on the layout: a control character keeps its key
      {u'\u0219', u"u+0219 ^u+0219"},          // no key on a US layout: one Unicode press and release
      {u'\u20AC', u"u+20AC ^u+20AC"},
      {u'_', u"v16 v189 ^v189 ^v16"},
      {0xD83D, u""},                           // half of a surrogate pair on its own
      {0xDE00, u""},
  };
  for (const Case& c : cases) {
    keyboard.TypeChar(c.ch);
    EXPECT_EQ(Typed(), c.keys) << static_cast<int>(c.ch);
  }
  // Scan code 0 and no flags but the release bit on every key event.
  keyboard.TypeChar(u'A');
  for (const test::KeyEventRecord& e : os.keyEvents) EXPECT_EQ(e.flags & ~kKeyEventKeyUp, 0u);
}

// In a scan result the low byte is the virtual key and the high byte the modifiers: 1 Shift, 2
// Ctrl, 4 Alt. 0x651 is therefore Ctrl+Alt with Q (0x51), and 0x151 is Shift with Q.
TEST_F(KeyboardTest, ACharacterNeedingCtrlOrAltIsSentAsItself) {
  // German layout: @ is AltGr+Q (Ctrl+Alt), typed with Q alone it would be q.
  os.vkScanByLayout[kGerman] = {{u'@', 0x651}, {u'q', 0x51}, {u'Q', 0x151}};
  Keyboard keyboard;
  keyboard.SetLayout(kGerman);
  keyboard.TypeChars(u"q@Q");
  EXPECT_EQ(Typed(), u"Q ^Q u+0040 ^u+0040 v16 Q ^Q ^v16");
}

TEST_F(KeyboardTest, TypeCharsSendsASurrogatePairAsTwoUnitsAndSkipsUnpairedOnes) {
  const Keyboard keyboard;
  keyboard.TypeChars(u"a\U0001F600b");
  EXPECT_EQ(Typed(), u"A ^A u+D83D ^u+D83D u+DE00 ^u+DE00 B ^B");
  // The pair typed above was counted too.
  os.sendUnicodeCalls = 0;
  keyboard.TypeChars(u"\U0001F600");
  EXPECT_EQ(os.sendUnicodeCalls, 1);  // the two halves in one call: nothing comes between them
  // Drops the pair's events, or they would show up in the next expectation.
  Typed();
  // The last high half stands right before the terminator, so the search for its partner meets the
  // 0.
  const Char unpaired[] = {u'x', 0xD83D, u'y', 0xDE00, u'z', 0xD83D, 0};
  keyboard.TypeChars(unpaired);
  EXPECT_EQ(Typed(), u"X ^X Y ^Y Z ^Z");
  const Char reversed[] = {0xDE00, 0xD83D, 0};
  keyboard.TypeChars(reversed);
  EXPECT_EQ(Typed(), u"");
}

TEST_F(KeyboardTest, TypeCharUsesTheObjectsLayoutAndTypeTextTheThreads) {
  // On the Romanian layout s-comma is a plain key; the thread stays on US.
  os.vkScanByLayout[kRomanian] = {{u'\u0219', 0xBA}, {u'_', 0x1BD}};
  Keyboard keyboard;
  keyboard.SetLayout(kRomanian);
  keyboard.TypeChar(u'\u0219');
  EXPECT_EQ(Typed(), u"v186 ^v186");
  TypeText(u"\u0219");
  EXPECT_EQ(Typed(), u"u+0219 ^u+0219");
}

TEST_F(KeyboardTest, TypeTextSkipsCarriageReturnsAndGivesOneEnterPerLineBreak) {
  // 0xE4 would come out as v228; the v13 expected below shows that a line break does not depend on
  // the layout's answer.
  os.vkScan[u'\n'] = 0xE4;  // what Wine's US layout answers for a line feed
  const Char unpaired[] = {u'a', 0xDE00, u'b', 0xD83D, 0};
  struct Case {
    const char16_t* text;
    const char16_t* keys;
  } cases[] = {
      {u"Hi", u"v16 H ^H ^v16 I ^I"},
      {u"a\r\nb", u"A ^A v13 ^v13 B ^B"},
      {u"a\nb", u"A ^A v13 ^v13 B ^B"},
      {u"\r", u""},
      {u"x\u0219y", u"X ^X u+0219 ^u+0219 Y ^Y"},
      {u"\u0103\U0001F600", u"u+0103 ^u+0103 u+D83D ^u+D83D u+DE00 ^u+DE00"},
      {unpaired, u"A ^A B ^B"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    TypeText(c.text);
    EXPECT_EQ(Typed(), c.keys);
  }
}

TEST_F(KeyboardTest, ErasePatternSendsOneBackspacePerCharacter) {
  for (Char c : std::u16string(u"brb")) AppendChar(c);
  ErasePattern();
  EXPECT_EQ(Typed(), u"v8 ^v8 v8 ^v8 v8 ^v8");
  ClearWord();
  ErasePattern();
  EXPECT_EQ(Typed(), u"");
}

TEST_F(KeyboardTest, DerivesLanguageFieldsFromTheLayout) {
  // Must come before the constructor, since a new Keyboard starts with the thread's layout.
  os.threadLayout = kRomanian;
  Keyboard keyboard;
  EXPECT_EQ(keyboard.Layout(), kRomanian);
  EXPECT_EQ(keyboard.LanguageId(), 0x0418);
  EXPECT_EQ(keyboard.PrimaryLanguage(), 24);
  EXPECT_EQ(keyboard.SubLanguage(), 1);
  EXPECT_EQ(std::u16string(keyboard.CurrentLanguageName()), u"Rom\u00E2n\u0103");
  keyboard.SetLayout(kSpanish);
  EXPECT_EQ(keyboard.PrimaryLanguage(), 10);
  EXPECT_EQ(keyboard.SubLanguage(), 3);
  EXPECT_EQ(std::u16string(keyboard.CurrentLanguageName()), u"<unknown>");
}

// LanguageIdAt returns the primary language only, 7 for German, unlike LanguageId, which returns
// all 16 bits.
TEST_F(KeyboardTest, LayoutListIsASnapshotIndexedSafely) {
  os.layouts = {kUs, kGerman, kSpanish};
  Keyboard keyboard;
  os.layouts = {kUs};  // later changes are not seen
  keyboard.SetLayout(kRomanian);
  ASSERT_EQ(keyboard.LayoutCount(), 3u);
  EXPECT_EQ(keyboard.LanguageIdAt(0), 9);
  EXPECT_EQ(keyboard.LanguageIdAt(1), 7);
  EXPECT_EQ(keyboard.LanguageIdAt(2), 10);
  // The index equal to the count is the first invalid one.
  EXPECT_EQ(keyboard.LanguageIdAt(3), -1);
  EXPECT_EQ(keyboard.LanguageIdAt(0xFFFFFFFFu), -1);
  EXPECT_EQ(std::u16string(keyboard.LanguageNameAt(1)), u"German");
  EXPECT_EQ(std::u16string(keyboard.LanguageNameAt(2)), u"<unknown>");
  EXPECT_EQ(std::u16string(keyboard.LanguageNameAt(3)), u"<invalid_index>");
  EXPECT_EQ(keyboard.PrimaryLanguage(), 24);  // indexing leaves the object's own layout alone

  os.layouts.clear();
  const Keyboard none;
  EXPECT_EQ(none.LayoutCount(), 0u);
  EXPECT_EQ(std::u16string(none.LanguageNameAt(0)), u"<invalid_index>");
}

TEST_F(KeyboardTest, NamesTheKnownLanguages) {
  EXPECT_EQ(std::u16string(LanguageNameOf(7)), u"German");
  EXPECT_EQ(std::u16string(LanguageNameOf(9)), u"English");
  EXPECT_EQ(std::u16string(LanguageNameOf(12)), u"French");
  EXPECT_EQ(std::u16string(LanguageNameOf(24)), u"Rom\u00E2n\u0103");
  // 0x418 is a full language id; it is not reduced to 24, so callers must pass the primary
  // language.
  for (uint32_t other : {0u, 8u, 10u, 16u, 0x418u}) EXPECT_EQ(std::u16string(LanguageNameOf(other)), u"<unknown>");
}

TEST_F(KeyboardTest, IsLayoutInstalledLooksAtAFreshListOfLayouts) {
  os.layouts = {kUs, kRomanian};
  EXPECT_TRUE(IsLayoutInstalled(24));
  EXPECT_TRUE(IsLayoutInstalled(9));
  os.layouts = {kUs, kGerman};
  EXPECT_FALSE(IsLayoutInstalled(24));
  // -1 is also what LanguageIdAt returns for a bad index, so it must match no layout.
  EXPECT_FALSE(IsLayoutInstalled(-1));
}

}  // namespace
}  // namespace ql
