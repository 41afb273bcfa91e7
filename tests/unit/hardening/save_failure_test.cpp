// Saves that fail at any moment: the previous file stays as it was, nothing
// is reported for the settings and the patterns, and no temporary file is
// left to be mistaken for the real one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/expander_editing.h"
#include "store/properties_bag.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

const std::u16string kConfig = u"C:\\Quillo\\config.dat";
const std::u16string kTemp = kConfig + u".tmp";

class SaveFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bag.SetText(u"WindowNames", u"Calculator;Run");
    bag.SetInt(u"PopupWaitTime", 300);
    bag.SaveFile(kConfig.c_str());
    previous = os.File(kConfig);
    bag.SetText(u"ProcessNames", u"cmd.exe");
    bag.SetInt(u"PopupWaitTime", 900);
  }

  // Saving with the failure in force leaves everything as it was; once the
  // failure is gone, the same bag saves its new content.
  void ExpectSaveLosesNothing(const char* what) {
    bag.SaveFile(kConfig.c_str());
    EXPECT_EQ(os.File(kConfig), previous) << what;
    EXPECT_FALSE(os.HasFile(kTemp)) << what;
    EXPECT_TRUE(os.messages.empty()) << what;
    EXPECT_EQ(bag.TextEntryCount(), 2) << what;
    EXPECT_EQ(bag.GetInt(u"PopupWaitTime", 0), 900) << what;
  }

  test::FakePlatform os;
  PropertiesBag bag;
  std::vector<uint8_t> previous;
};

TEST_F(SaveFailureTest, EachFailureOfTheFileSystemKeepsThePreviousFile) {
  os.readOnly = true;
  ExpectSaveLosesNothing("read-only folder");
  os.readOnly = false;
  os.failReplace = true;
  ExpectSaveLosesNothing("replace refused (target locked)");
  os.failReplace = false;
  os.failClose = true;
  ExpectSaveLosesNothing("buffered data lost at close");
  os.failClose = false;

  bag.SaveFile(kConfig.c_str());
  PropertiesBag loaded;
  loaded.LoadFile(kConfig.c_str());
  EXPECT_EQ(loaded.GetInt(u"PopupWaitTime", 0), 900);
  EXPECT_TRUE(loaded.HasTextKey(u"ProcessNames"));
  EXPECT_FALSE(os.HasFile(kTemp));
}

TEST_F(SaveFailureTest, AWriteThatStopsAtAnyByteKeepsThePreviousFile) {
  const size_t fullSize = 12 + 2 * 1000 + 1 * 204;
  // Every record boundary and its neighbours, the header, and a sample of
  // the bytes in between.
  std::vector<long> cuts = {0, 1, 3, 4, 11, 12, 13, 1011, 1012, 1013, 2011, 2012, 2013};
  for (long k = 17; k < static_cast<long>(fullSize); k += 97) cuts.push_back(k);
  cuts.push_back(static_cast<long>(fullSize) - 1);
  for (long cut : cuts) {
    os.failWriteAfterBytes = cut;
    ExpectSaveLosesNothing(("write fails after " + std::to_string(cut) + " bytes").c_str());
  }
  os.failWriteAfterBytes = static_cast<long>(fullSize);  // exactly enough room
  bag.SaveFile(kConfig.c_str());
  EXPECT_EQ(os.File(kConfig).size(), fullSize);
  EXPECT_FALSE(os.HasFile(kTemp));
}

TEST_F(SaveFailureTest, AStaleTemporaryFileIsNeitherLoadedNorLeftBehind) {
  // A crash during an earlier save left a temporary file of garbage.
  os.SetFile(kTemp, {0xDE, 0xAD, 0xBE, 0xEF});
  bag.SaveFile(kConfig.c_str());
  EXPECT_FALSE(os.HasFile(kTemp));
  PropertiesBag loaded;
  loaded.LoadFile(kConfig.c_str());
  EXPECT_EQ(loaded.GetInt(u"PopupWaitTime", 0), 900);

  // Without the real file, only the temporary one: the bag starts empty.
  os.files.erase(kConfig);
  os.SetFile(kTemp, previous);
  loaded.LoadFile(kConfig.c_str());
  EXPECT_EQ(loaded.IntEntryCount(), 0);
  EXPECT_EQ(loaded.TextEntryCount(), 0);
}

TEST_F(SaveFailureTest, APathTooLongForTheTemporaryNameIsRefusedWithoutWriting) {
  const std::u16string deep = u"C:\\" + std::u16string(996, u'd') + u".dat";
  ASSERT_GE(deep.size(), 1000u);
  const size_t filesBefore = os.files.size();
  bag.SaveFile(deep.c_str());
  EXPECT_EQ(os.files.size(), filesBefore);
  EXPECT_TRUE(os.messages.empty());
}

TEST(PatternSaveFailureTest, EditsInAReadOnlyFolderStayInMemoryAndAreSilent) {
  test::FakePlatform os;
  const std::u16string path = u"C:\\Quillo\\expand.bin";
  PropertiesBag store;
  ExpanderEditing editing(store, path.c_str());
  PatternExchange brb;
  StrCopy(brb.pattern, kPropertyKeyUnits, u"brb");
  StrCopy(brb.expansion, kPropertyTextUnits, u"be right back");
  ASSERT_EQ(editing.Add(brb), PatternChange::kDone);
  const std::vector<uint8_t> saved = os.File(path);

  os.readOnly = true;
  PatternExchange sig = brb;
  StrCopy(sig.pattern, kPropertyKeyUnits, u"sig");
  EXPECT_EQ(editing.Add(sig), PatternChange::kDone);
  os.readOnly = false;
  os.failReplace = true;
  EXPECT_EQ(editing.Remove(0), PatternChange::kDone);
  EXPECT_EQ(os.File(path), saved);
  EXPECT_FALSE(os.HasFile(path + u".tmp"));
  EXPECT_TRUE(os.messages.empty());
  ASSERT_EQ(editing.Count(), 1);
  EXPECT_EQ(std::u16string(editing.PatternAt(0)), u"sig");
}

}  // namespace
}  // namespace ql
