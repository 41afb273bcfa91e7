// A learned list that cannot be saved ends the program with code 101; what
// is on disk at that moment is what the user keeps: the previous learned
// copy byte for byte, and no temporary file beside it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "unit/dictionary/dictionary_test_support.h"

namespace ql::test {
namespace {

// Reports, as the process ends, whether the files survived.
class ExitInspectingPlatform : public FakePlatform {
 public:
  [[noreturn]] void ExitProcess(int code) override {
    const std::u16string learned = InFolder(u"en_cst.bin");
    const bool intact = expectLearnedCopy ? (HasFile(learned) && files[learned] == previousCopy) : !HasFile(learned);
    const bool noTemp = !HasFile(learned + u".tmp");
    std::fprintf(stderr, "exit %d: learned copy %s, %s\n", code, intact ? "intact" : "CHANGED",
                 noTemp ? "no temporary file" : "TEMPORARY FILE LEFT");
    std::fflush(stderr);
    _exit(code);
  }
  bool expectLearnedCopy = true;
  std::vector<uint8_t> previousCopy;
};

struct Failure {
  const char* name;
  bool readOnly;
  long failWriteAfterBytes;
  bool failReplace;
  bool failClose;
};

// Every way a save can fail: before the first byte, inside the header, at
// and inside an entry, one byte short, at the replace and at the close.
const Failure kFailures[] = {
    {"read-only folder", true, -1, false, false},
    {"nothing written", false, 0, false, false},
    {"inside the header", false, 6, false, false},
    {"after the header", false, 8, false, false},
    {"inside the first entry", false, 60, false, false},
    {"after the first entry", false, 8 + 104, false, false},
    {"one byte short", false, 8 + 3 * 104 - 1, false, false},
    {"replace refused", false, -1, true, false},
    {"close loses the data", false, -1, false, true},
};

void Inject(FakePlatform& os, const Failure& f) {
  os.readOnly = f.readOnly;
  os.failWriteAfterBytes = f.failWriteAfterBytes;
  os.failReplace = f.failReplace;
  os.failClose = f.failClose;
}

class LearnedListSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    os.SetFile(InFolder(u"en.bin"), WordListFile({{u"apple", 5}, {u"apply", 3}}));
    os.SetFile(InFolder(u"ro.bin"), WordListFile({{u"m\u0103r", 5}}));
    os.SetFile(InFolder(u"custom_words.txt"), Utf16Bytes(u"\uFEFFquillo,3\r\n"));
    os.previousCopy = WordListFile({{u"apple", 9}, {u"apply", 8}, {u"quillo", 29}});
    os.SetFile(InFolder(u"en_cst.bin"), os.previousCopy);
  }
  ExitInspectingPlatform os;
};

const char* const kIntact = "exit 101: learned copy intact, no temporary file";

TEST_F(LearnedListSaveTest, AFailedSaveAtASwitchKeepsThePreviousCopy) {
  for (const Failure& f : kFailures) {
    EXPECT_EXIT(
        {
          FreqDictionary d(9, 1);
          Char accepted[] = u"apply";
          d.InsertWord(accepted, 1);
          Inject(os, f);
          d.SetLanguage(24, 1);
        },
        ::testing::ExitedWithCode(101), kIntact)
        << f.name;
  }
}

TEST_F(LearnedListSaveTest, AFailedSaveAtShutdownKeepsThePreviousCopy) {
  for (const Failure& f : kFailures) {
    EXPECT_EXIT(
        {
          auto d = std::make_unique<FreqDictionary>(9, 1);
          Char accepted[] = u"apple";
          d->InsertWord(accepted, 1);
          Inject(os, f);
          d.reset();
        },
        ::testing::ExitedWithCode(101), kIntact)
        << f.name;
  }
}

TEST_F(LearnedListSaveTest, AFirstRunThatCannotSaveLeavesNoLearnedCopyAtAll) {
  os.files.erase(InFolder(u"en_cst.bin"));
  os.expectLearnedCopy = false;
  for (const Failure& f : kFailures) {
    EXPECT_EXIT(
        {
          auto d = std::make_unique<FreqDictionary>(9, 1);
          Inject(os, f);
          d.reset();
        },
        ::testing::ExitedWithCode(101), "exit 101: learned copy intact, no temporary file")
        << f.name;
  }
}

}  // namespace
}  // namespace ql::test
