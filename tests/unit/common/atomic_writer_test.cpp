/*
 * Checks that AtomicFileWriter leaves the target either fully replaced or untouched, and that
 * ProgramFolder cuts a module path down to its folder. Each test declares its FakePlatform first,
 * so the platform outlives the writers that use it. Failures are switched on through the fake's
 * fields, and the results are read from its files and its log.
 */
#include <gtest/gtest.h>

#include "common/file_io.h"
#include "support/fake_platform.h"

namespace ql {
namespace {

TEST(AtomicFileWriterTest, ReplacesTheTargetOnlyWhenEverythingWasWritten) {
  test::FakePlatform os;
  const std::u16string path = u"C:\\Q\\f.bin";
  os.SetFile(path, {1, 2, 3});

  {
    AtomicFileWriter w(path.c_str());
    // Written low byte first, so 0x04030201 becomes the bytes 1, 2, 3, 4.
    w.WriteU32(0x04030201);
    EXPECT_TRUE(w.Commit());
  }
  EXPECT_EQ(os.File(path), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_FALSE(os.HasFile(path + u".tmp"));

  // Only two of the next four bytes fit, so the write comes up short and Commit has to report it.
  os.failWriteAfterBytes = 2;
  {
    AtomicFileWriter w(path.c_str());
    w.WriteU32(0xFFFFFFFF);
    EXPECT_FALSE(w.Commit());
  }
  os.failWriteAfterBytes = -1;
  os.failReplace = true;
  {
    AtomicFileWriter w(path.c_str());
    w.WriteU16(7);
    EXPECT_FALSE(w.Commit());
  }
  os.failReplace = false;
  {
    AtomicFileWriter w(path.c_str());
    w.WriteU16(7);
    // Abandoned without Commit.
  }
  // After a short write, a failed replace and an abandoned writer, the bytes of the first commit
  // are still there.
  EXPECT_EQ(os.File(path), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_FALSE(os.HasFile(path + u".tmp"));

  os.readOnly = true;
  AtomicFileWriter w(path.c_str());
  EXPECT_FALSE(w.IsOpen());
  EXPECT_FALSE(w.Commit());
  EXPECT_EQ(os.File(path), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(AtomicFileWriterTest, FlushesTheTemporaryFileBeforeItReplacesTheTarget) {
  test::FakePlatform os;
  const std::u16string path = u"C:\\Q\\f.bin";
  const std::u16string temp = path + u".tmp";
  os.SetFile(path, {1, 2, 3});
  {
    AtomicFileWriter w(path.c_str());
    w.WriteU16(0x0201);
    EXPECT_TRUE(w.Commit());
  }
  EXPECT_EQ(os.fileLog, (std::vector<std::u16string>{u"flush " + temp, u"close " + temp,
                                                     u"replace " + temp + u" " + path}));
  EXPECT_EQ(os.File(path), (std::vector<uint8_t>{1, 2}));

  // Data that may not have reached the disk never replaces the old copy.
  os.fileLog.clear();
  os.flushFails = true;
  {
    AtomicFileWriter w(path.c_str());
    w.WriteU16(0x0403);
    EXPECT_FALSE(w.Commit());
  }
  // A failed flush still closes the temporary file before deleting it, and no replace appears in
  // the log.
  EXPECT_EQ(os.fileLog, (std::vector<std::u16string>{u"flush " + temp, u"close " + temp, u"delete " + temp}));
  EXPECT_EQ(os.File(path), (std::vector<uint8_t>{1, 2}));
  EXPECT_FALSE(os.HasFile(temp));
}

TEST(ProgramFolderTest, CutsAfterTheLastSeparator) {
  test::FakePlatform os;
  Char out[1000];
  os.modulePath = u"C:\\Users\\\u0218tefan\\Quillo\\Quillo.exe";
  ProgramFolder(out, 1000);
  EXPECT_EQ(std::u16string(out), u"C:\\Users\\\u0218tefan\\Quillo\\");
  os.modulePath = u"/opt/quillo/Quillo.exe";
  ProgramFolder(out, 1000);
  EXPECT_EQ(std::u16string(out), u"/opt/quillo/");
  // Without a separator there is no folder part, so the result is empty.
  os.modulePath = u"Quillo.exe";
  ProgramFolder(out, 1000);
  EXPECT_EQ(std::u16string(out), u"");
}

}  // namespace
}  // namespace ql
