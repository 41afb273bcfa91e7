// The program folder of a dictionary dialog's test: a folder of the test's
// own, made the program's, with the real language packs (copied from beside
// the test program and loaded in English), a small English word list ("help"
// 100, "held" 80, "world" 5) and the dictionary that reads them, which lives
// as long as the folder.
#pragma once

#include <string>
#include <utility>

#include "common/win32/windows_api.h"
#include "dictionary/dictionary.h"
#include "folder_platform.h"
#include "i18n/language_packs.h"
#include "temp_folder.h"

namespace ql::test {

// The test program's folder, ending with a backslash.
inline std::wstring ExeFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path);
  return folder.substr(0, folder.rfind(L'\\') + 1);
}

inline void WriteUtf16(const std::wstring& path, const std::wstring& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(file);
}

class DictionaryFolder {
 public:
  // customWords: the custom-words file's text, byte-order mark included; or
  // null, and the dictionary writes the file with its header.
  DictionaryFolder(const wchar_t* name, const wchar_t* customWords) : folder_(name), platform_(folder_.Path()) {
    ModuleInstance = GetModuleHandleW(nullptr);
    for (int i = 0; i < LanguagePackCount; ++i) {
      const std::wstring pack = Wide(PackFileName(i));
      CopyFileW((ExeFolder() + pack).c_str(), (folder_.Path() + pack).c_str(), FALSE);
    }
    LoadLanguagePacks(kGuiEnglish);
    BaseDictionary list;
    for (const auto& [word, frequency] : {std::pair<std::u16string, int>{u"help", 100}, {u"held", 80}, {u"world", 5}}) {
      std::u16string w = word;
      list.InsertWord(w.data(), frequency);
    }
    list.Save(Utf16((folder_.Path() + L"en.bin").c_str()));
    if (customWords != nullptr) WriteUtf16(folder_.Path() + L"custom_words.txt", customWords);
    Dictionary = new FreqDictionary(kLanguageEnglish, 0);
  }
  ~DictionaryFolder() {
    delete Dictionary;
    Dictionary = nullptr;
    DestroyLanguagePacks();
  }
  DictionaryFolder(const DictionaryFolder&) = delete;
  DictionaryFolder& operator=(const DictionaryFolder&) = delete;

  // Ends with a backslash.
  const std::wstring& Path() const { return folder_.Path(); }

 private:
  TempFolder folder_;
  FolderPlatform platform_;
};

}  // namespace ql::test
