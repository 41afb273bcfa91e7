#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/expander_editing.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

const std::u16string kPath = u"C:\\Quillo\\expand.bin";

// The editing object works on the fixture's own store, so entries seeded there are visible to it
// at once. Members are built in the order they are declared: store has to stay above editing,
// which receives it in the constructor.
class ExpanderEditingTest : public ::testing::Test {
 protected:
  ExpanderEditingTest() : editing(store, kPath.c_str()) {}

  // Fills the store directly, as a loaded file would.
  void Seed(std::initializer_list<std::pair<std::u16string, std::u16string>> entries) {
    for (const auto& [k, v] : entries) store.SetText(k.c_str(), v.c_str());
  }
  static PatternExchange Texts(const std::u16string& pattern, const std::u16string& expansion) {
    PatternExchange t;
    StrCopy(t.pattern, kPropertyKeyUnits, pattern.c_str());
    StrCopy(t.expansion, kPropertyTextUnits, expansion.c_str());
    return t;
  }
  std::vector<std::u16string> Patterns() const {
    std::vector<std::u16string> out;
    for (int i = 0; i < store.TextEntryCount(); ++i) out.emplace_back(store.TextKeyAt(i));
    return out;
  }
  // The saved file's size, or -1 when nothing was written.
  long SavedSize() { return os.HasFile(kPath) ? static_cast<long>(os.File(kPath).size()) : -1; }

  test::FakePlatform os;
  PropertiesBag store;
  ExpanderEditing editing;
};

TEST(ExpansionDisplayFormTest, LineBreaksShowAsBackslashLetter) {
  const struct {
    std::u16string stored;
    std::u16string shown;
  } cases[] = {
      {u"line one\r\nline two", u"line one\\nline two"},
      {u"a\nb", u"a\\nb"},                     // LF alone, as a file written elsewhere may hold
      {u"a\r\n\nb", u"a\\n\\nb"},              // a pair, then a lone LF
      {u"a\rb", u"a\\rb"},                     // a lone CR is shown, not passed to the list
      {u"a\n\rb", u"a\\n\\rb"},                // LF CR is not a pair
      {u"\r\n", u"\\n"},
      {u"plain text", u"plain text"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    Char out[kDisplayFormUnits];
    EXPECT_EQ(std::u16string(ExpansionDisplayForm(c.stored.c_str(), out)), c.shown)
        << std::string(c.stored.begin(), c.stored.end());
  }
}

TEST(ExpansionDisplayFormTest, LongestExpansionOfBreaksFitsTheBuffer) {
  // 399 lone LFs (the most an expansion holds) double to 798 units.
  std::u16string breaks(kPropertyTextUnits - 1, u'\n');
  // Eight spare units marked '#' follow the buffer; the first of them must still hold its mark
  // after the call. The text itself takes 798 units plus its terminator.
  std::vector<Char> out(kDisplayFormUnits + 8, u'#');
  ExpansionDisplayForm(breaks.c_str(), out.data());
  std::u16string expected;
  for (int i = 0; i < kPropertyTextUnits - 1; ++i) expected += u"\\n";
  EXPECT_EQ(std::u16string(out.data()), expected);
  EXPECT_EQ(out[kDisplayFormUnits], u'#');
}

TEST_F(ExpanderEditingTest, DisplayedExpansionStaysInTheEditorsBuffer) {
  Seed({{u"sig", u"Best,\r\nAnn"}});
  const Char* shown = editing.DisplayedExpansionAt(0);
  EXPECT_EQ(std::u16string(shown), u"Best,\\nAnn");
  // The list reads the text after the request returned: it must not be a
  // temporary, and the store's own value stays untouched.
  EXPECT_EQ(std::u16string(store.TextValueAt(0)), u"Best,\r\nAnn");
  EXPECT_EQ(std::u16string(shown), u"Best,\\nAnn");
}

TEST_F(ExpanderEditingTest, AddAppendsAndSavesEveryTime) {
  Seed({{u"brb", u"be right back"}});
  EXPECT_EQ(editing.Add(Texts(u"omw", u"on my way")), PatternChange::kDone);
  // A saved file is a 12-byte header plus 1000 bytes per text entry: 100 units of key and 400 of
  // value at two bytes each. Two entries give 2012 bytes, so the seeded entry was written along
  // with the new one.
  EXPECT_EQ(SavedSize(), 12 + 1000 * 2);
  EXPECT_EQ(editing.Add(Texts(u"sig", u"Best,\r\nAnn")), PatternChange::kDone);
  EXPECT_EQ(SavedSize(), 12 + 1000 * 3);
  EXPECT_EQ(Patterns(), (std::vector<std::u16string>{u"brb", u"omw", u"sig"}));
  EXPECT_EQ(std::u16string(store.TextValueAt(2)), u"Best,\r\nAnn");

  // A second bag that shares nothing with the first shows that the entries really went through the
  // file, in the same order.
  PropertiesBag reread;
  reread.LoadFile(kPath.c_str());
  EXPECT_EQ(reread.TextEntryCount(), 3);
  EXPECT_EQ(std::u16string(reread.TextValueAt(1)), u"on my way");
}

TEST_F(ExpanderEditingTest, AddOfAnExistingPatternChangesAndWritesNothing) {
  Seed({{u"brb", u"be right back"}});
  EXPECT_EQ(editing.Add(Texts(u"brb", u"something else")), PatternChange::kPatternInUse);
  EXPECT_EQ(store.TextEntryCount(), 1);
  EXPECT_EQ(std::u16string(store.TextValueAt(0)), u"be right back");
  // Seeding does not save, so a file here could come only from the refused Add.
  EXPECT_FALSE(os.HasFile(kPath));
  // Compared exactly: another case is another pattern.
  EXPECT_EQ(editing.Add(Texts(u"BRB", u"BE RIGHT BACK")), PatternChange::kDone);
  EXPECT_EQ(store.TextEntryCount(), 2);
}

TEST_F(ExpanderEditingTest, AddToAFullStoreIsRefusedWithoutASave) {
  for (int i = 0; i < kPropertiesBagCapacity; ++i) {
    std::u16string key = u"p" + std::u16string(1, static_cast<Char>(u'A' + i % 26)) +
                         std::u16string(1, static_cast<Char>(u'a' + i / 26));
    EXPECT_FALSE(editing.IsFull());
    ASSERT_TRUE(store.SetText(key.c_str(), u"x"));
  }
  EXPECT_TRUE(editing.IsFull());
  EXPECT_EQ(editing.Add(Texts(u"new", u"text")), PatternChange::kStoreFull);
  EXPECT_EQ(store.TextEntryCount(), kPropertiesBagCapacity);
  EXPECT_FALSE(os.HasFile(kPath));
}

TEST_F(ExpanderEditingTest, BeginEditCopiesTheEntryWhole) {
  std::u16string longPattern(60, u'q');  // only a file written elsewhere holds one
  Seed({{u"brb", u"be right back"}, {longPattern, u"two\r\nlines"}});
  PatternExchange texts;
  ASSERT_TRUE(editing.BeginEdit(1, texts));
  // Edit mode is not set by hand: it follows from the pattern being non-empty, so copying the
  // entry is what switches it on.
  EXPECT_TRUE(texts.IsEditMode());
  EXPECT_EQ(std::u16string(texts.pattern), longPattern);
  EXPECT_EQ(std::u16string(texts.expansion), u"two\r\nlines");
  // With two entries the valid places are 0 and 1; -1 stands for no selection and 2 is the first
  // place past the end.
  EXPECT_FALSE(editing.BeginEdit(-1, texts));
  EXPECT_FALSE(editing.BeginEdit(2, texts));
}

TEST_F(ExpanderEditingTest, EditKeepsThePlaceAndAllowsOwnOrOtherCasePattern) {
  Seed({{u"brb", u"be right back"}, {u"omw", u"on my way"}, {u"ty", u"thank you"}});
  // Same pattern, new expansion.
  EXPECT_EQ(editing.Edit(1, Texts(u"omw", u"on my way home")), PatternChange::kDone);
  EXPECT_EQ(SavedSize(), 12 + 1000 * 3);
  // A pattern that differs only in case from entry 0's.
  EXPECT_EQ(editing.Edit(1, Texts(u"BRB", u"shouted")), PatternChange::kDone);
  // A fresh pattern.
  EXPECT_EQ(editing.Edit(2, Texts(u"thx", u"thanks")), PatternChange::kDone);
  // The order shows that edits replace entries where they stand: "omw" became "BRB" at place 1 and
  // "ty" became "thx" at place 2, with nothing moved to the end.
  EXPECT_EQ(Patterns(), (std::vector<std::u16string>{u"brb", u"BRB", u"thx"}));
  EXPECT_EQ(std::u16string(store.TextValueAt(1)), u"shouted");

  PropertiesBag reread;
  reread.LoadFile(kPath.c_str());
  EXPECT_EQ(std::u16string(reread.TextKeyAt(2)), u"thx");
}

TEST_F(ExpanderEditingTest, EditIntoAnotherEntrysPatternIsRefused) {
  Seed({{u"brb", u"be right back"}, {u"omw", u"on my way"}});
  EXPECT_EQ(editing.Edit(1, Texts(u"brb", u"x")), PatternChange::kPatternInUse);
  // The pattern "new" is free, so these two refusals can only come from the place, not from the
  // duplicate check.
  EXPECT_EQ(editing.Edit(-1, Texts(u"new", u"x")), PatternChange::kNoEntry);
  EXPECT_EQ(editing.Edit(2, Texts(u"new", u"x")), PatternChange::kNoEntry);
  EXPECT_EQ(Patterns(), (std::vector<std::u16string>{u"brb", u"omw"}));
  EXPECT_EQ(std::u16string(store.TextValueAt(1)), u"on my way");
  EXPECT_FALSE(os.HasFile(kPath));
}

TEST_F(ExpanderEditingTest, RemoveClosesTheGapAndAlwaysSaves) {
  Seed({{u"a1", u"x"}, {u"b2", u"y"}, {u"c3", u"z"}});
  EXPECT_EQ(editing.Remove(1), PatternChange::kDone);
  EXPECT_EQ(Patterns(), (std::vector<std::u16string>{u"a1", u"c3"}));
  EXPECT_EQ(SavedSize(), 12 + 1000 * 2);

  // No marked row: nothing goes, but the file is written all the same.
  os.files.clear();
  EXPECT_EQ(editing.Remove(-1), PatternChange::kNoEntry);
  EXPECT_EQ(Patterns(), (std::vector<std::u16string>{u"a1", u"c3"}));
  EXPECT_EQ(SavedSize(), 12 + 1000 * 2);

  // Place 0 is removed twice because the entry behind moves up: first "a1" goes, then "c3", which
  // has taken its place. What is left on disk is the bare 12-byte header, so emptying the list is
  // saved too.
  EXPECT_EQ(editing.Remove(0), PatternChange::kDone);
  EXPECT_EQ(editing.Remove(0), PatternChange::kDone);
  EXPECT_EQ(SavedSize(), 12);
}

TEST_F(ExpanderEditingTest, UnwritableFileKeepsTheChangeInMemoryAndSaysSo) {
  EXPECT_TRUE(editing.LastSaveWritten());
  os.readOnly = true;
  EXPECT_EQ(editing.Add(Texts(u"brb", u"be right back")), PatternChange::kDone);
  EXPECT_EQ(store.TextEntryCount(), 1);
  EXPECT_FALSE(os.HasFile(kPath));
  EXPECT_FALSE(editing.LastSaveWritten());
  os.readOnly = false;
  EXPECT_EQ(editing.Remove(0), PatternChange::kDone);
  EXPECT_TRUE(editing.LastSaveWritten());
}

// Another program held the file when the patterns were loaded: the store
// starts empty, and no change may replace the patterns still in the file.
TEST_F(ExpanderEditingTest, AFileHeldAtLoadIsNeverWrittenOver) {
  const std::vector<uint8_t> held = {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB};
  os.SetFile(kPath, held);
  os.openFailures[kPath] = FileOpenError::kOther;
  store.LoadFile(kPath.c_str());
  EXPECT_TRUE(editing.KeepsUnreadFile());
  os.openFailures.clear();
  EXPECT_EQ(editing.Add(Texts(u"brb", u"be right back")), PatternChange::kDone);
  EXPECT_EQ(editing.Edit(0, Texts(u"brb", u"back soon")), PatternChange::kDone);
  EXPECT_EQ(editing.Remove(0), PatternChange::kDone);
  EXPECT_FALSE(editing.LastSaveWritten());
  EXPECT_EQ(os.File(kPath), held);
}

TEST(PatternExchangeTest, AcceptNeedsBothTextsAndModeFollowsThePattern) {
  PatternExchange t;
  EXPECT_FALSE(t.IsEditMode());
  EXPECT_FALSE(t.CanAccept());
  StrCopy(t.pattern, kPropertyKeyUnits, u"brb");
  EXPECT_TRUE(t.IsEditMode());
  EXPECT_FALSE(t.CanAccept());
  StrCopy(t.expansion, kPropertyTextUnits, u"be right back");
  EXPECT_TRUE(t.CanAccept());
  // A zero in the first unit makes the pattern empty while the expansion keeps its text, so this
  // refusal is due to the pattern alone, the reverse of the check above.
  t.pattern[0] = 0;
  EXPECT_FALSE(t.CanAccept());
  t.Clear();
  EXPECT_EQ(t.expansion[0], 0);
}

}  // namespace
}  // namespace ql
