#include <gtest/gtest.h>

#include <string>

#include "engine/accept_undo.h"
#include "handler_fixture.h"

namespace ql {
namespace {

using test::HandlerFixture;
using test::Key;
using test::KeyOf;
using test::kBackspace;
using test::kCtrl;
using test::kEnter;
using test::kSpace;
using test::kTab;

constexpr KeyOutcome kPass = KeyOutcome::kPassOn;
constexpr KeyOutcome kSwallow = KeyOutcome::kSwallow;

std::u16string Backspaces(int n) {
  std::u16string out;
  for (int i = 0; i < n; ++i) out += u" v8 ^v8";
  return out;
}

// One Backspace per character the accept sent (no modifier is held).
std::u16string Erase(int n) { return Backspaces(n).substr(1); }

struct AcceptCase {
  const char* name;
  Key key;
  const char16_t* undone;  // keys sent by the Backspace
  const char16_t* word;    // the word afterwards
};

TEST(AcceptUndoTest, BackspaceRightAfterAnAcceptPutsBackWhatWasTyped) {
  // "bec" accepted as "because": "ause" was sent, with a blank for Space.
  const AcceptCase cases[] = {
      {"space", kSpace, u"", u""},
      {"enter", kEnter, u"", u"bec"},
      {"tab", kTab, u"", u"bec"},
  };
  for (const AcceptCase& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerFixture f;
    Settings().SetInt(u"TabSelect", 1);
    f.TypeAndRead("bec");
    ASSERT_EQ(f.Press(c.key), kSwallow);
    f.Release(c.key);
    f.TakeTyped();
    EXPECT_EQ(f.Press(kBackspace), kSwallow);
    const bool blank = c.key.vk == kSpace.vk;
    EXPECT_EQ(f.TakeTyped(), blank ? Erase(5) + u" v32 ^v32" : Erase(4));
    EXPECT_EQ(f.Word(), c.word);
    EXPECT_EQ(f.popup.IsVisible(), 0);
    // A further Backspace is an ordinary one.
    f.Release(kBackspace);
    EXPECT_EQ(f.Press(kBackspace), kPass);
    EXPECT_EQ(f.TakeTyped(), u"");
    EXPECT_EQ(f.Word(), blank ? u"" : u"be");
  }
}

TEST(AcceptUndoTest, BackspaceAfterAnExpansionErasesItAndTypesThePatternBack) {
  HandlerFixture f;
  // The CR of CR LF types nothing: "Be back", one line break and "x".
  f.patterns.SetText(u"brb", u"Be back\r\nx");
  f.Type("brb");
  f.Press(kCtrl);
  ASSERT_EQ(f.Press(kSpace), kSwallow);
  f.Release(kSpace);
  f.Press(kCtrl);  // Ctrl still held: its repeated press keeps the undo
  f.Release(kCtrl);
  f.TakeTyped();
  EXPECT_EQ(f.Press(kBackspace), kSwallow);
  EXPECT_EQ(f.TakeTyped(), Erase(9) + u" B ^B R ^R B ^B");
  EXPECT_EQ(f.Word(), u"brb");
}

TEST(AcceptUndoTest, BackspaceAfterARetypedWordErasesItAndTypesBackTheUsersLetters) {
  // "Stiin" accepted as "știință": the five letters were erased and the whole
  // word sent with a blank; the Backspace erases those eight characters and
  // types the user's letters, capital and all, and the blank.
  HandlerFixture f(0, {{u"\u0219tiin\u021B\u0103", 90}});
  f.Press(test::kShift);
  f.os.keysDown[16] = true;
  f.Tap(KeyOf('s'));
  f.os.keysDown[16] = false;
  f.Release(test::kShift);
  f.TypeAndRead("tiin");
  ASSERT_EQ(f.Tap(kSpace), kSwallow);
  f.TakeTyped();
  EXPECT_EQ(f.Press(kBackspace), kSwallow);
  EXPECT_EQ(f.TakeTyped(), Erase(8) + u" v16 S ^S ^v16 T ^T I ^I I ^I N ^N v32 ^v32");
  EXPECT_EQ(f.Word(), u"");
}

TEST(AcceptUndoTest, BackspaceAfterAnExpansionCountsEveryCharacterThatArrived) {
  // Characters without a key arrive too; a surrogate pair is one character,
  // an unpaired surrogate none.
  HandlerFixture f;
  f.patterns.SetText(u"emo", u"\u0103\u00E2\u00EE\u0219\u021B \u20AC \U0001F600\xDC00");
  f.Type("emo");
  f.Press(kCtrl);
  ASSERT_EQ(f.Press(kSpace), kSwallow);
  f.Release(kSpace);
  f.Release(kCtrl);
  f.TakeTyped();
  EXPECT_EQ(f.Press(kBackspace), kSwallow);
  EXPECT_EQ(f.TakeTyped(), Erase(9) + u" E ^E M ^M O ^O");
}

TEST(AcceptUndoTest, AnythingElseAfterTheAcceptForgetsIt) {
  struct Between {
    const char* name;
    void (*act)(HandlerFixture&);
  };
  const Between cases[] = {
      {"letter", [](HandlerFixture& f) { f.Type("a"); }},
      {"ctrl", [](HandlerFixture& f) { f.Tap(kCtrl); }},
      {"click", [](HandlerFixture&) { OnMouseClicked(); }},
      {"word reset", [](HandlerFixture&) { ResetWord(); }},
  };
  for (const Between& c : cases) {
    SCOPED_TRACE(c.name);
    HandlerFixture f;
    f.TypeAndRead("bec");
    ASSERT_EQ(f.Tap(kSpace), kSwallow);
    c.act(f);
    f.TakeTyped();
    EXPECT_EQ(f.Press(kBackspace), kPass);
    EXPECT_EQ(f.TakeTyped(), u"");
    EXPECT_FALSE(HasAcceptToUndo());
  }
}

TEST(AcceptUndoTest, UndoTakesTheLearningBack) {
  HandlerFixture f(1);
  const int32_t before = f.Frequency(u"because");
  f.TypeAndRead("bec");
  ASSERT_EQ(f.Tap(kEnter), kSwallow);
  EXPECT_EQ(f.Frequency(u"because"), before + 1);
  f.Tap(kBackspace);
  EXPECT_EQ(f.Frequency(u"because"), before);
  // Only once: the next Backspace is ordinary.
  f.Tap(kBackspace);
  EXPECT_EQ(f.Frequency(u"because"), before);
}

}  // namespace
}  // namespace ql
