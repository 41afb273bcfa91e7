/*
 * Checks the bag of text and integer settings and its file format byte by byte. Helper functions
 * build the expected or damaged file images independently of the bag, and the fake platform holds
 * the files in memory. Tests either save a bag and compare its bytes with such an image, or plant
 * an image and look at what the bag makes of it. The remaining ones exercise lookup, places,
 * capacity and failed writes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/properties_bag.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

const std::u16string kPath = u"C:\\Quillo\\config.dat";

// Writes the low byte first whatever the machine: 258 is 0x0102 and becomes 2, 1, 0, 0, the first
// four bytes of every valid file here.
void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A field has a fixed width: a shorter text is padded with zero units, a longer one is cut. A text
// of exactly that many units fills the field and leaves no terminator, which the test of
// unterminated fields relies on.
void PutField(std::vector<uint8_t>& b, const std::u16string& text, int units) {
  for (int i = 0; i < units; ++i) {
    const Char c = i < static_cast<int>(text.size()) ? text[i] : 0;
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(static_cast<uint8_t>(c >> 8));
  }
}

// Takes (100 + 400) * 2 = 1000 bytes.
void PutTextRecord(std::vector<uint8_t>& b, const std::u16string& key, const std::u16string& value) {
  PutField(b, key, 100);
  PutField(b, value, 400);
}

// Takes 100 * 2 + 4 = 204 bytes; a negative value keeps its bits through the cast, so -24 is
// stored as 0xFFFFFFE8.
void PutIntRecord(std::vector<uint8_t>& b, const std::u16string& key, int32_t value) {
  PutField(b, key, 100);
  PutU32(b, static_cast<uint32_t>(value));
}

// Version, number of text records, number of integer records. The counts are signed so that tests
// can write negative ones.
std::vector<uint8_t> Header(uint32_t version, int32_t n, int32_t m) {
  std::vector<uint8_t> b;
  PutU32(b, version);
  PutU32(b, static_cast<uint32_t>(n));
  PutU32(b, static_cast<uint32_t>(m));
  return b;
}

class PropertiesBagTest : public ::testing::Test {
 protected:
  test::FakePlatform os;
  PropertiesBag bag;
  Char out[400];
};

TEST_F(PropertiesBagTest, EmptyBagSavesTheTwelveByteFile) {
  bag.SaveFile(kPath.c_str());
  EXPECT_EQ(os.File(kPath), (std::vector<uint8_t>{2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(PropertiesBagTest, FileIsAByteImageOfBothTablesInInsertionOrder) {
  // Text and integer entries are set in turn on purpose: the file must still hold the whole text
  // table first and the integer table after it, each in the order in which its keys were first
  // set.
  bag.SetText(u"WindowNames", u"a;b");
  bag.SetInt(u"PopupWaitTime", 300);
  bag.SetText(u"ProcessNames", u"x.exe");
  bag.SetInt(u"Language", -24);
  bag.SetInt(u"PopupWaitTime", 500);  // overwritten in place
  bag.SaveFile(kPath.c_str());

  std::vector<uint8_t> expected = Header(258, 2, 2);
  PutTextRecord(expected, u"WindowNames", u"a;b");
  PutTextRecord(expected, u"ProcessNames", u"x.exe");
  PutIntRecord(expected, u"PopupWaitTime", 500);
  PutIntRecord(expected, u"Language", -24);
  // 12 + 2000 + 408 = 2420 bytes. The second setting of PopupWaitTime adds no record, so it counts
  // once.
  ASSERT_EQ(os.File(kPath).size(), 12u + 1000 * 2 + 204 * 2);
  EXPECT_EQ(os.File(kPath), expected);

  PropertiesBag loaded;
  loaded.LoadFile(kPath.c_str());
  EXPECT_EQ(loaded.TextEntryCount(), 2);
  EXPECT_EQ(std::u16string(loaded.TextKeyAt(1)), u"ProcessNames");
  EXPECT_EQ(std::u16string(loaded.GetText(u"WindowNames", u"", out)), u"a;b");
  // Still place 0 after the overwrite: a new value does not move its key behind Language.
  EXPECT_EQ(loaded.IndexOfIntKey(u"PopupWaitTime"), 0);
  EXPECT_EQ(loaded.GetInt(u"Language", 0), -24);
}

TEST_F(PropertiesBagTest, TablesAreSeparateAndKeysCaseSensitive) {
  bag.SetInt(u"abc", 1);
  bag.SetText(u"abc", u"text");
  bag.SetInt(u"ABC", 2);
  EXPECT_EQ(bag.GetInt(u"abc", 0), 1);
  EXPECT_EQ(bag.GetInt(u"ABC", 0), 2);
  EXPECT_EQ(bag.GetInt(u"Abc", 7), 7);
  EXPECT_TRUE(bag.HasTextKey(u"abc"));
  EXPECT_FALSE(bag.HasTextKey(u"ABC"));
  EXPECT_EQ(std::u16string(bag.GetText(u"missing", u"dflt", out)), u"dflt");
  EXPECT_EQ(bag.TextEntryCount(), 1);
  EXPECT_EQ(bag.IntEntryCount(), 2);
}

TEST_F(PropertiesBagTest, IndexedTextEntriesKeepTheirPlaceAndRemovalClosesTheGap) {
  bag.SetText(u"a", u"1");
  bag.SetText(u"b", u"2");
  bag.SetText(u"c", u"3");
  // A wrong index yields a readable message instead of a null pointer. With three entries, 3 is
  // the first place past the end.
  EXPECT_EQ(std::u16string(bag.TextKeyAt(3)), u"PropertiesBag: Index out of range!");
  EXPECT_EQ(std::u16string(bag.TextValueAt(-1)), u"PropertiesBag: Index out of range!");
  bag.SetTextEntryAt(1, u"B", u"two");
  // Place 3 does not exist, and the call must not append: the count is still 3 after this and
  // after the removal at -1.
  bag.SetTextEntryAt(3, u"x", u"x");
  EXPECT_EQ(bag.IndexOfTextKey(u"B"), 1);
  bag.RemoveTextEntryAt(-1);
  EXPECT_EQ(bag.TextEntryCount(), 3);
  bag.RemoveTextEntryAt(0);
  ASSERT_EQ(bag.TextEntryCount(), 2);
  EXPECT_EQ(std::u16string(bag.TextKeyAt(0)), u"B");
  EXPECT_EQ(std::u16string(bag.TextValueAt(0)), u"two");
  EXPECT_EQ(std::u16string(bag.TextKeyAt(1)), u"c");
}

// Capacity limits new keys, not values: a key already present can be set in a full table. The two
// tables are filled side by side, since each has its own limit.
TEST_F(PropertiesBagTest, FullTablesRefuseNewKeysButStillOverwrite) {
  for (int i = 0; i < kPropertiesBagCapacity; ++i) {
    Char key[16];
    FormatText(key, 16, u"k%d", {i});
    ASSERT_TRUE(bag.SetInt(key, i));
    ASSERT_TRUE(bag.SetText(key, key));
  }
  EXPECT_FALSE(bag.SetInt(u"one-too-many", 1));
  EXPECT_FALSE(bag.SetText(u"one-too-many", u"x"));
  EXPECT_TRUE(bag.SetInt(u"k499", -1));
  EXPECT_EQ(bag.GetInt(u"k499", 0), -1);
  EXPECT_EQ(bag.IntEntryCount(), kPropertiesBagCapacity);
  // The refused key left no trace, so the lookup falls back to the default passed in.
  EXPECT_EQ(bag.GetInt(u"one-too-many", 42), 42);
}

TEST_F(PropertiesBagTest, UnreadableFilesGiveAnEmptyBag) {
  // A leftover entry shows that a load which finds no file empties the bag instead of keeping the
  // old settings.
  bag.SetInt(u"stale", 1);
  bag.LoadFile(u"C:\\none.dat");
  EXPECT_EQ(bag.IntEntryCount(), 0);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"wrong version", Header(259, 0, 1)},
      {"negative text count", Header(258, -1, 0)},
      {"negative integer count", Header(258, 0, -5)},
      {"shorter than the header", {2, 1, 0, 0, 1}},
  };
  for (Case& c : cases) {
    PutIntRecord(c.bytes, u"x", 1);
    os.SetFile(kPath, c.bytes);
    // Put back before every load, because the previous round emptied the bag; without it the
    // counts would be 0 even if the load did nothing.
    bag.SetInt(u"stale", 1);
    bag.LoadFile(kPath.c_str());
    EXPECT_EQ(bag.IntEntryCount(), 0) << c.name;
    EXPECT_EQ(bag.TextEntryCount(), 0) << c.name;
  }
}

TEST_F(PropertiesBagTest, OverfullFileLoadsTheFirst500AndStillFindsTheIntegerRecords) {
  // The header promises two text records more than the bag holds. The loader has to step over
  // those as well: the integer record starts at 12 + 502 * 1000 = 502012, and reading on after the
  // 500th would take text for integers.
  std::vector<uint8_t> b = Header(258, 502, 1);
  for (int i = 0; i < 502; ++i) {
    Char key[16];
    FormatText(key, 16, u"t%d", {i});
    PutTextRecord(b, key, u"v");
  }
  PutIntRecord(b, u"after", 77);
  os.SetFile(kPath, b);
  bag.LoadFile(kPath.c_str());
  EXPECT_EQ(bag.TextEntryCount(), 500);
  EXPECT_EQ(std::u16string(bag.TextKeyAt(499)), u"t499");
  EXPECT_EQ(bag.GetInt(u"after", 0), 77);
}

TEST_F(PropertiesBagTest, TruncatedFileKeepsOnlyCompleteRecords) {
  // Promises three integer records, while the file ends 100 bytes into the second, which needs
  // 204. The counts in the header are therefore an upper limit, and the half record must not
  // become an entry.
  std::vector<uint8_t> b = Header(258, 2, 3);
  PutTextRecord(b, u"first", u"1");
  PutTextRecord(b, u"second", u"2");
  PutIntRecord(b, u"i0", 5);
  b.resize(b.size() + 100, 0);  // half an integer record
  os.SetFile(kPath, b);
  bag.LoadFile(kPath.c_str());
  EXPECT_EQ(bag.TextEntryCount(), 2);
  EXPECT_EQ(bag.IntEntryCount(), 1);
  EXPECT_EQ(bag.GetInt(u"i0", 0), 5);
}

TEST_F(PropertiesBagTest, OverlongAndUnterminatedFieldsAreCutInsideTheirBuffers) {
  std::vector<uint8_t> b = Header(258, 1, 0);
  PutTextRecord(b, std::u16string(100, u'k'), std::u16string(400, u'v'));  // no terminators
  os.SetFile(kPath, b);
  bag.LoadFile(kPath.c_str());
  ASSERT_EQ(bag.TextEntryCount(), 1);
  // The last unit of each buffer is kept for the terminator, so 100 and 400 units on disk give 99
  // and 399 in memory.
  EXPECT_EQ(StrLen(bag.TextKeyAt(0)), 99);
  EXPECT_EQ(StrLen(bag.TextValueAt(0)), 399);

  // SetText cuts just as loading does. The capital K makes this a new key, so the entry lands at
  // place 1.
  const std::u16string longKey(150, u'K');
  const std::u16string longValue(900, u'V');
  bag.SetText(longKey.c_str(), longValue.c_str());
  EXPECT_EQ(StrLen(bag.TextKeyAt(1)), 99);
  EXPECT_EQ(StrLen(bag.TextValueAt(1)), 399);
}

TEST_F(PropertiesBagTest, FailedSaveKeepsThePreviousFileAndIsSilent) {
  bag.SetInt(u"v", 1);
  bag.SaveFile(kPath.c_str());
  const std::vector<uint8_t> before = os.File(kPath);
  bag.SetInt(u"v", 2);
  // The file would take 12 + 204 = 216 bytes, so the write breaks off midway, when some of the
  // data has already gone out.
  os.failWriteAfterBytes = 100;
  bag.SaveFile(kPath.c_str());
  // Switches the first fault off so that the next save fails from the read-only state alone.
  os.failWriteAfterBytes = -1;
  os.readOnly = true;
  bag.SaveFile(kPath.c_str());
  EXPECT_EQ(os.File(kPath), before);
  EXPECT_FALSE(os.HasFile(kPath + u".tmp"));
  EXPECT_TRUE(os.messages.empty());
}

}  // namespace
}  // namespace ql
