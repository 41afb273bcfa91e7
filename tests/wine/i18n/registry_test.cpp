// The registry entries, in the test run's own Wine prefix. Values are set
// through the registry API here and removed again by each test.
#include <gtest/gtest.h>

#include <string>

#include "common/win32/program_handles.h"
#include "shell/win32/registry.h"

namespace ql {
namespace {

const wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t kInstallerKey[] = L"Software\\Brenvik\\Quillo[Free]";
const wchar_t kTestKey[] = L"Software\\QuilloTests";

// Writes a value of the given type; bytes is the exact data size.
void Put(const wchar_t* subKey, const wchar_t* name, const std::wstring& data, DWORD type = REG_SZ,
         DWORD bytes = 0) {
  HKEY key = nullptr;
  // Opens the key if it exists and creates it otherwise. A failed ASSERT leaves this helper, not
  // the test that called it.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Zero means the whole text with its terminator: "text" gives (4 + 1) * 2 = 10 bytes, and an
  // empty string still stores 2. An explicit size can cut the text short or leave the terminator
  // out.
  if (bytes == 0) bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  ASSERT_EQ(RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(data.c_str()), bytes), ERROR_SUCCESS);
  RegCloseKey(key);
}

// A missing key or value is no error, since TearDown calls this after tests that never wrote one.
void Remove(const wchar_t* subKey, const wchar_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  RegDeleteValueW(key, name);
  RegCloseKey(key);
}

bool RunValue(std::wstring* value) {
  wchar_t data[1000] = {};
  DWORD size = sizeof(data);
  // The type filter makes a value of another type fail. The size goes in as bytes, not characters.
  // For a missing value the zeroed array yields an empty string.
  const LONG r = RegGetValueW(HKEY_CURRENT_USER, kRunKey, L"Quillo!", RRF_RT_REG_SZ, nullptr, data, &size);
  *value = data;
  return r == ERROR_SUCCESS;
}

std::wstring ExecutablePath() {
  wchar_t path[1000] = {};
  GetModuleFileNameW(nullptr, path, 1000);
  return path;
}

std::wstring Upper(std::wstring s) {
  CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
  return s;
}

class RegistryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Remove(kRunKey, L"Quillo!");
    Remove(kInstallerKey, L"Installer Language");
    // This key belongs to the tests, so it goes with all its values. From the other two keys only
    // the single value is removed, because the Run key is shared with other programs.
    RegDeleteKeyW(HKEY_CURRENT_USER, kTestKey);
  }
};

TEST_F(RegistryTest, StartWithWindowsIsOnOnlyForThisExecutable) {
  const std::wstring path = ExecutablePath();
  const std::wstring folder = path.substr(0, path.rfind(L'\\') + 1);
  const std::wstring name = path.substr(folder.size());
  const struct {
    std::wstring value;
    bool on;
  } cases[] = {
      {path, true},
      {Upper(path), true},
      {L"\"" + path + L"\"", true},
      {L"\"" + Upper(path) + L"\"", true},
      {L"C:\\Other Folder\\" + name, false},
      {folder + L"x" + name, false},
      {L"\"" + path, true},  // an unclosed quote: the rest is the path
      {path + L" -minimized", false},
  };
  EXPECT_FALSE(IsStartWithWindowsOn());
  for (const auto& c : cases) {
    // Each Put overwrites the same value, so the cases need no clean-up between them.
    Put(kRunKey, L"Quillo!", c.value);
    EXPECT_EQ(IsStartWithWindowsOn(), c.on) << std::string(c.value.begin(), c.value.end());
  }
  // The right text as another type of value does not count.
  Put(kRunKey, L"Quillo!", path, REG_EXPAND_SZ);
  EXPECT_FALSE(IsStartWithWindowsOn());
}

TEST_F(RegistryTest, AddWritesTheQuotedPathAndRemoveDeletesIt) {
  ASSERT_TRUE(AddStartWithWindows());
  std::wstring value;
  ASSERT_TRUE(RunValue(&value));
  // The quotes keep a path with spaces together when Windows runs the entry as a command line.
  EXPECT_EQ(value, L"\"" + ExecutablePath() + L"\"");
  EXPECT_TRUE(IsStartWithWindowsOn());
  RemoveStartWithWindows();
  EXPECT_FALSE(RunValue(&value));
  EXPECT_FALSE(IsStartWithWindowsOn());
  RemoveStartWithWindows();  // nothing left to remove: no harm
}

TEST_F(RegistryTest, InstallerLanguageSelectsTheInterfaceLanguage) {
  EXPECT_EQ(InstallerLanguageIndex(), 1);  // no key
  const struct {
    const wchar_t* value;
    int32_t index;
  } cases[] = {{L"1048", 0}, {L"1040", 2}, {L"1031", 3}, {L"1036", 4}, {L"1033", 1},
               {L"abc", 1},  {L"", 1},     {L" 1031", 3}, {L"1036x", 4}};
  // The number is read from the front: " 1031" skips the blank and gives 3, "1036x" stops at the x
  // and gives 4. Text without a number falls back to 1, the same index that 1033 selects.
  for (const auto& c : cases) {
    Put(kInstallerKey, L"Installer Language", c.value);
    EXPECT_EQ(InstallerLanguageIndex(), c.index) << std::string(c.value, c.value + wcslen(c.value));
  }
  Remove(kInstallerKey, L"Installer Language");
  EXPECT_EQ(InstallerLanguageIndex(), 1);  // key without the value
}

TEST_F(RegistryTest, ReadRegistryStringChecksTypeAndRoomForTheTerminator) {
  const std::wstring s999(999, L'a');
  const std::wstring s1000(1000, L'b');
  Put(kTestKey, L"fits", s999);
  Put(kTestKey, L"too long", s1000);
  // 2000 bytes are 1000 units, which would fill the buffer and leave no room for a terminator, so
  // the read must fail although the data itself would fit.
  Put(kTestKey, L"fills exactly", s1000, REG_SZ, 2000);  // no terminator stored
  // Stores 6 bytes, the units a, b and c without a terminator. The reader has to end the string
  // itself.
  Put(kTestKey, L"unterminated", L"abcdef", REG_SZ, 3 * sizeof(wchar_t));
  Put(kTestKey, L"expand", L"text", REG_EXPAND_SZ);
  HKEY key = OpenUserKey(u"Software\\QuilloTests");
  ASSERT_NE(key, nullptr);
  Char out[kRegistryStringUnits + 1];
  // A guard in the one extra element behind the space the reader may use; the check after the last
  // read shows that it was not overwritten.
  out[kRegistryStringUnits] = u'#';

  EXPECT_TRUE(ReadRegistryString(key, u"fits", out));
  EXPECT_EQ(std::wstring(Wide(out)), s999);
  EXPECT_FALSE(ReadRegistryString(key, u"too long", out));
  // The buffer still held the 999 characters of the read before, so the zero shows that a failed
  // read empties it.
  EXPECT_EQ(out[0], 0);
  EXPECT_FALSE(ReadRegistryString(key, u"fills exactly", out));
  EXPECT_EQ(out[0], 0);
  EXPECT_TRUE(ReadRegistryString(key, u"unterminated", out));
  EXPECT_EQ(std::wstring(Wide(out)), L"abc");
  EXPECT_FALSE(ReadRegistryString(key, u"expand", out));
  EXPECT_EQ(out[0], 0);
  EXPECT_FALSE(ReadRegistryString(key, u"missing", out));
  EXPECT_EQ(out[kRegistryStringUnits], u'#');  // never beyond the buffer
  RegCloseKey(key);

  // A null key is what OpenUserKey returns for a missing key, so its result can be passed on
  // without a check.
  EXPECT_FALSE(ReadRegistryString(nullptr, u"fits", out));
  EXPECT_EQ(OpenUserKey(u"Software\\No Such Key Here"), nullptr);
}

}  // namespace
}  // namespace ql
