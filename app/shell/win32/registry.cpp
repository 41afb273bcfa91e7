#include "shell/win32/registry.h"

#include "common/win32/program_handles.h"
#include "i18n/language_packs.h"

namespace ql {

namespace {

constexpr Char kRunKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr Char kRunValue[] = u"Quillo!";

struct LocaleLanguage {
  int32_t locale;
  int32_t guiLanguage;
};
constexpr LocaleLanguage kInstallerLocales[] = {
    {1048, kGuiRomanian}, {1040, kGuiItalian}, {1031, kGuiGerman}, {1036, kGuiFrench}};

// The path inside a Run value: the text between the first pair of double
// quotes when it starts with one, else the whole value.
const Char* UnquotedPath(Char* value) {
  // Works in place and returns a pointer into value. "C:\a b\q.exe" in quotes, followed by
  // arguments, gives just the path; without a closing quote the rest of the text is taken.
  if (value[0] != u'"') return value;
  Char* path = value + 1;
  const int end = StrIndexOf(path, u'"');
  if (end >= 0) path[end] = 0;
  return path;
}

}  // namespace

// The caller closes a non-null key with RegCloseKey.
HKEY OpenUserKey(const Char* subKey) {
  HKEY key = nullptr;
  if (RegOpenKeyW(HKEY_CURRENT_USER, Wide(subKey), &key) != ERROR_SUCCESS) return nullptr;
  return key;
}

bool ReadRegistryString(HKEY key, const Char* valueName, Char* out) {
  out[0] = 0;
  if (key == nullptr) return false;
  DWORD type = 0;
  // Counted in bytes, not units; the query replaces it with the size of the stored data.
  DWORD size = kRegistryStringUnits * sizeof(Char);
  const LONG result =
      RegQueryValueExW(key, Wide(valueName), nullptr, &type, reinterpret_cast<BYTE*>(out), &size);
  // Data larger than the buffer makes the query itself fail, so it ends here too.
  if (result != ERROR_SUCCESS || type != REG_SZ) {
    out[0] = 0;
    return false;
  }
  // The stored data need not end with a terminator; a value that fills the
  // whole buffer without one does not fit.
  const DWORD units = size / sizeof(Char);
  // Three units "abc" stored without a terminator pass this test and get one at out[3] below.
  // Empty data gives an empty string and true.
  if (units > 0 && out[units - 1] == 0) return true;
  if (units >= static_cast<DWORD>(kRegistryStringUnits)) {
    out[0] = 0;
    return false;
  }
  out[units] = 0;
  return true;
}

bool IsStartWithWindowsOn() {
  Char path[kRegistryStringUnits] = {};
  GetModuleFileNameW(nullptr, Wide(path), kRegistryStringUnits);
  // A path too long for the buffer is cut, and this makes sure it still ends.
  path[kRegistryStringUnits - 1] = 0;
  HKEY key = OpenUserKey(kRunKey);
  Char value[kRegistryStringUnits];
  const bool found = ReadRegistryString(key, kRunValue, value);
  if (key != nullptr) RegCloseKey(key);
  if (!found) return false;
  // The cast is allowed because the pointer leads into the local, writable value.
  Char* runPath = const_cast<Char*>(UnquotedPath(value));
  // Both sides are lowered in place, since StrEqual is given no case option here.
  CharLowerBuffW(Wide(path), static_cast<DWORD>(StrLen(path)));
  CharLowerBuffW(Wide(runPath), static_cast<DWORD>(StrLen(runPath)));
  return StrEqual(path, runPath);
}

void RemoveStartWithWindows() {
  HKEY key = OpenUserKey(kRunKey);
  if (key == nullptr) return;
  RegDeleteValueW(key, Wide(kRunValue));
  RegCloseKey(key);
}

bool AddStartWithWindows() {
  Char path[kRegistryStringUnits] = {};
  const DWORD length = GetModuleFileNameW(nullptr, Wide(path), kRegistryStringUnits);
  // A return equal to the buffer size means the path was cut, and a cut path must not be
  // registered.
  if (length == 0 || length >= static_cast<DWORD>(kRegistryStringUnits)) return false;
  // Quoted, so that a path with blanks cannot be taken for a shorter
  // program followed by arguments.
  Char command[kRegistryStringUnits + 2];
  // The longest accepted path has 999 units; two quotes and the terminator make 1002, exactly the
  // buffer.
  const int units = FormatText(command, kRegistryStringUnits + 2, u"\"%s\"", {path});
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, Wide(kRunKey), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The size is in bytes and counts the terminator, hence units + 1.
  const LONG result = RegSetValueExW(key, Wide(kRunValue), 0, REG_SZ, reinterpret_cast<const BYTE*>(command),
                                     static_cast<DWORD>((units + 1) * sizeof(Char)));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

int32_t InstallerLocale() {
  Char subKey[2000];
  FormatText(subKey, 2000, u"Software\\Brenvik\\%s", {u"Quillo[Free]"});
  HKEY key = OpenUserKey(subKey);
  if (key == nullptr) return -1;
  Char value[kRegistryStringUnits];
  const bool found = ReadRegistryString(key, u"Installer Language", value);
  RegCloseKey(key);
  if (!found) return -1;
  int32_t locale = -1;
  if (!ScanInt(value, &locale)) locale = -1;
  return locale;
}

int32_t InstallerLanguageIndex() {
  const int32_t locale = InstallerLocale();
  for (const LocaleLanguage& entry : kInstallerLocales) {
    if (entry.locale == locale) return entry.guiLanguage;
  }
  return kGuiEnglish;
}

}  // namespace ql
