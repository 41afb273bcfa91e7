// Saves that Windows refuses, for real: the file system, not a fake, says
// no. The previous file stays intact and no temporary file is left.
//
// The read-only folder cases need a folder that even the test's own user
// cannot write to, which a Windows program cannot make by itself under
// Wine; read_only_folder.sh prepares one and names it in
// QL_READ_ONLY_FOLDER. Without it those cases are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/win32/win32_platform.h"
#include "common/win32/windows_api.h"
#include "dictionary/base_dictionary.h"
#include "store/properties_bag.h"

namespace ql {
namespace {

// The real platform, except that a message box is recorded instead of
// waiting for a user who is not there.
class QuietPlatform : public Win32Platform {
 public:
  int MessageBox(const Char* text, const Char*, uint32_t) override {
    lastMessage = text;
    ++messages;
    return 1;
  }
  std::u16string lastMessage;
  int messages = 0;
};

std::wstring ToWide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }
std::u16string ToU16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }

std::vector<uint8_t> ReadAll(const std::u16string& path) {
  std::vector<uint8_t> bytes;
  HANDLE file = CreateFileW(ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  uint8_t block[4096];
  DWORD got = 0;
  while (::ReadFile(file, block, sizeof block, &got, nullptr) && got > 0) bytes.insert(bytes.end(), block, block + got);
  CloseHandle(file);
  return bytes;
}

bool Exists(const std::u16string& path) { return GetFileAttributesW(ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

class SaveFailureUnderWine : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    folder_ = std::wstring(base) + L"ql-harden-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder_.c_str(), nullptr);
    config_ = ToU16(folder_ + L"config.dat");
    temp_ = config_ + u".tmp";
    bag_.SetInt(u"PopupWaitTime", 300);
    bag_.SaveFile(config_.c_str());
    previous_ = ReadAll(config_);
    ASSERT_EQ(previous_.size(), 12u + 204u);
    bag_.SetText(u"WindowNames", u"Calculator");
  }
  void TearDown() override {
    RemoveDirectoryW(ToWide(temp_).c_str());
    DeleteFileW(ToWide(temp_).c_str());
    DeleteFileW(ToWide(config_).c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  void ExpectPreviousFileIntact(const char* what) {
    EXPECT_EQ(ReadAll(config_), previous_) << what;
    EXPECT_EQ(platform_.messages, 0) << what;
  }

  QuietPlatform platform_;
  PropertiesBag bag_;
  std::wstring folder_;
  std::u16string config_;
  std::u16string temp_;
  std::vector<uint8_t> previous_;
};

TEST_F(SaveFailureUnderWine, AReplaceRefusedBecauseTheFileIsOpenKeepsThePreviousFile) {
  // Another program holds the file open without letting it be deleted, as
  // an editor or a virus scanner can.
  HANDLE holder = CreateFileW(ToWide(config_).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  bag_.SaveFile(config_.c_str());
  CloseHandle(holder);
  ExpectPreviousFileIntact("target open elsewhere");
  EXPECT_FALSE(Exists(temp_)) << "the temporary file was left behind";

  bag_.SaveFile(config_.c_str());
  EXPECT_EQ(ReadAll(config_).size(), 12u + 1000u + 204u) << "once released, the save goes through";
}

TEST_F(SaveFailureUnderWine, ATemporaryNameThatCannotBeCreatedStopsTheSaveBeforeAnyWrite) {
  ASSERT_TRUE(CreateDirectoryW(ToWide(temp_).c_str(), nullptr));
  bag_.SaveFile(config_.c_str());
  ExpectPreviousFileIntact("temporary name taken by a folder");
  EXPECT_EQ(GetFileAttributesW(ToWide(temp_).c_str()) & FILE_ATTRIBUTE_DIRECTORY, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
}

// The folder prepared by read_only_folder.sh, with its separator, or "".
std::u16string ReadOnlyFolder() {
  wchar_t value[1000];
  const DWORD n = GetEnvironmentVariableW(L"QL_READ_ONLY_FOLDER", value, 1000);
  if (n == 0 || n >= 1000) return u"";
  std::u16string folder = ToU16(value);
  if (folder.back() != u'\\') folder += u'\\';
  return folder;
}

TEST(ReadOnlyProgramFolder, SettingsSaveIsSilentAndChangesNothing) {
  const std::u16string folder = ReadOnlyFolder();
  if (folder.empty()) GTEST_SKIP() << "needs the folder prepared by read_only_folder.sh";
  QuietPlatform platform;
  const std::u16string config = folder + u"config.dat";
  const std::vector<uint8_t> before = ReadAll(config);
  ASSERT_FALSE(before.empty());
  PropertiesBag bag;
  bag.LoadFile(config.c_str());
  bag.SetInt(u"ApplicationEnabled", 0);
  bag.SaveFile(config.c_str());
  EXPECT_EQ(ReadAll(config), before);
  EXPECT_FALSE(Exists(config + u".tmp"));
  EXPECT_EQ(platform.messages, 0);
}

// Ends the process, so read_only_folder.sh runs it alone and expects the
// exit code 101 and the learned copy unchanged.
TEST(ReadOnlyProgramFolder, DISABLED_LearnedListSaveEndsTheProgramWith101) {
  const std::u16string folder = ReadOnlyFolder();
  if (folder.empty()) GTEST_SKIP() << "needs the folder prepared by read_only_folder.sh";
  QuietPlatform platform;
  const std::u16string learned = folder + u"en_cst.bin";
  BaseDictionary list;
  list.Load(learned.c_str());
  ASSERT_EQ(list.Count(), 1);
  Char accepted[] = u"the";
  list.InsertWord(accepted, 1);
  list.Save(learned.c_str());
  ADD_FAILURE() << "the save returned instead of ending the program";
}

}  // namespace
}  // namespace ql
