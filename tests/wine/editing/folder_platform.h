// The real platform, with the program folder moved to a folder of the
// test's own: the data files the code under test reads and writes there.
#pragma once

#include <string>

#include "common/win32/program_handles.h"
#include "common/win32/win32_platform.h"

namespace ql::test {

class FolderPlatform : public Win32Platform {
 public:
  explicit FolderPlatform(const std::wstring& folder) : module_(folder + L"Quillo.exe") {}
  int ModulePath(Char* out, int cap) override { return StrCopy(out, cap, Utf16(module_.c_str())); }

 private:
  std::wstring module_;
};

}  // namespace ql::test
