// The platform under the fuzz targets: files in memory, every other service
// inert. A fatal error that the code reports through ExitProcess is an
// ordinary outcome for a reader of hostile input, so ExitProcess hands
// control back to the target (RunToExit) instead of ending the fuzzer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "common/platform.h"

namespace ql::fuzz {

// A fault of the code under test: print what broke and abort, so that
// libFuzzer keeps the input as a crash.
#define QL_FUZZ_CHECK(cond)                                                            \
  do {                                                                                 \
    if (!(cond)) {                                                                     \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond);    \
      std::abort();                                                                    \
    }                                                                                  \
  } while (0)

struct FatalExit {
  int code;
};

class FuzzPlatform : public Platform {
 public:
  FuzzPlatform();
  ~FuzzPlatform() override;

  // Forgets every file, open handle, message and failure switch.
  void Reset();
  void SetFile(const std::u16string& path, const uint8_t* data, size_t size);
  bool HasFile(const std::u16string& path) const { return files_.count(path) != 0; }
  const std::vector<uint8_t>& File(const std::u16string& path) { return files_[path]; }
  int OpenHandles() const;
  int FileCount() const { return static_cast<int>(files_.size()); }

  bool readOnly = false;
  bool failReplace = false;
  int messages = 0;
  std::u16string lastMessage;
  std::u16string modulePath = u"C:\\Quillo\\Quillo.exe";

  int KeyName(uint32_t, Char* out, int cap) override;
  void KeybdEvent(uint8_t, uint8_t, uint32_t) override {}
  int16_t VkKeyScanEx(Char, uintptr_t) override { return -1; }
  int16_t VkKeyScan(Char) override { return -1; }
  uintptr_t ThreadKeyboardLayout() override { return 0x04090409; }
  uintptr_t ForegroundKeyboardLayout() override { return 0x04090409; }
  int KeyboardLayoutList(int cap, uintptr_t* list) override;
  uint32_t TickCount() override { return 100000; }
  uintptr_t SetThreadTimer(uintptr_t, uint32_t, TimerCallback) override { return 0x7001; }
  void KillThreadTimer(uintptr_t) override {}
  int ForegroundWindowTitle(Char* out, int cap) override;
  bool ForegroundProcessName(Char*, int) override { return false; }
  CaretInfo ForegroundCaret() override { return CaretInfo{}; }
  Rect PrimaryWorkArea() override { return Rect{0, 0, 1280, 984}; }
  Rect WorkAreaNearPoint(int32_t, int32_t) override { return Rect{0, 0, 1280, 984}; }
  Rect WorkAreaOfForegroundWindow() override { return Rect{0, 0, 1280, 984}; }
  void InvalidateMainWindow(bool) override {}
  int MessageBox(const Char* text, const Char* caption, uint32_t style) override;
  [[noreturn]] void ExitProcess(int code) override;
  void DebugOutput(const Char*) override {}
  int ModulePath(Char* out, int cap) override;
  FileHandle OpenFile(const Char* path, FileMode mode) override;
  size_t ReadFile(FileHandle file, void* data, size_t size) override;
  size_t WriteFile(FileHandle file, const void* data, size_t size) override;
  bool CloseFile(FileHandle file) override;
  bool ReplaceFile(const Char* source, const Char* target) override;
  bool DeleteFile(const Char* path) override;
  uintptr_t ForegroundWindowHandle() override { return 0x1000; }
  bool IsKeyDown(uint8_t) override { return true; }  // confirms every tracked key

  // Failed opens and flushing.
  FileOpenError LastOpenError() override { return lastOpenError_; }
  bool FlushFile(FileHandle file) override { return file != nullptr; }

  // Unicode typing.
  void SendUnicode(const Char*, int) override {}

 private:
  FileOpenError lastOpenError_ = FileOpenError::kNone;
  struct Open {
    bool used;
    std::vector<uint8_t>* bytes;  // map nodes stay put while the file exists
    FileMode mode;
    size_t pos;
  };
  bool IsOpen(const std::vector<uint8_t>* bytes) const;
  static constexpr int kMaxOpen = 32;
  Open open_[kMaxOpen] = {};
  std::map<std::u16string, std::vector<uint8_t>> files_;
};

// Runs fn; -1 when it returned, else the exit code it ended the program with.
template <class Fn>
int RunToExit(Fn&& fn) {
  try {
    fn();
  } catch (const FatalExit& e) {
    return e.code;
  }
  return -1;
}

}  // namespace ql::fuzz
