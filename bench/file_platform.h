// A platform for native benchmarks: real files through stdio, a program
// folder of the benchmark's choosing, and nothing else. Messages go to
// stderr; a fatal exit ends the benchmark.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/platform.h"
#include "common/utf.h"

namespace ql::bench {

// Stands in for the desktop while the engine runs in a console: questions about keys, windows,
// timers and the clock get fixed answers, and only file calls, messages and exit reach the system.
// Constructing an object passes it to SetPlatform, and destroying it passes null, so it must
// outlive the code that uses it. A FileHandle here is the FILE pointer from OpenFile, which the
// read, write, flush and close calls cast back.
class FilePlatform : public Platform {
 public:
  FilePlatform() { SetPlatform(this); }
  ~FilePlatform() override { SetPlatform(nullptr); }

  // The folder that ModulePath reports the program in (ending with '/').
  std::string folder;

  // The assignment both ends the string and yields the returned 0; with cap 0 nothing is written.
  int KeyName(uint32_t, Char* out, int cap) override { return cap > 0 ? (out[0] = 0) : 0; }
  void KeybdEvent(uint8_t, uint8_t, uint32_t) override {}
  int16_t VkKeyScanEx(Char, uintptr_t) override { return -1; }
  int16_t VkKeyScan(Char) override { return -1; }
  uintptr_t ThreadKeyboardLayout() override { return 0x04090409; }
  uintptr_t ForegroundKeyboardLayout() override { return 0x04090409; }
  int KeyboardLayoutList(int, uintptr_t*) override { return 0; }
  uint32_t TickCount() override { return 0; }
  // The callback is dropped, so no timer ever fires.
  uintptr_t SetThreadTimer(uintptr_t, uint32_t, TimerCallback) override { return 0; }
  void KillThreadTimer(uintptr_t) override {}
  int ForegroundWindowTitle(Char* out, int cap) override { return cap > 0 ? (out[0] = 0) : 0; }
  bool ForegroundProcessName(Char*, int) override { return false; }
  CaretInfo ForegroundCaret() override { return {}; }
  Rect PrimaryWorkArea() override { return {}; }
  Rect WorkAreaNearPoint(int32_t, int32_t) override { return {}; }
  Rect WorkAreaOfForegroundWindow() override { return {}; }
  void InvalidateMainWindow(bool) override {}
  int MessageBox(const Char* text, const Char* caption, uint32_t) override {
    std::fprintf(stderr, "MessageBox [%s]: %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
    return 1;
  }
  // std::exit flushes stdio but does not unwind the stack, so a local FilePlatform is not
  // destroyed.
  [[noreturn]] void ExitProcess(int code) override { std::exit(code); }
  void DebugOutput(const Char*) override {}
  int ModulePath(Char* out, int cap) override {
    std::u16string path;
    // Joined without a separator, hence the required '/': "/tmp/x/" gives "/tmp/x/bench.exe".
    Utf8ToUtf16(folder + "bench.exe", &path);
    return StrCopy(out, cap, path.c_str());
  }
  FileHandle OpenFile(const Char* path, FileMode mode) override {
    // Writing empties an existing file; any mode other than read or write appends.
    const char* how = mode == FileMode::kRead ? "rb" : (mode == FileMode::kWrite ? "wb" : "ab");
    std::FILE* f = std::fopen(ToUtf8(path).c_str(), how);
    // errno is read only after a failed fopen, and a success resets the earlier error.
    lastOpenError_ =
        f != nullptr ? FileOpenError::kNone : (errno == ENOENT ? FileOpenError::kNotFound : FileOpenError::kOther);
    return f;
  }
  size_t ReadFile(FileHandle f, void* data, size_t size) override {
    // With an element size of 1 the result counts bytes; it falls short at end of file or on an
    // error.
    return std::fread(data, 1, size, static_cast<std::FILE*>(f));
  }
  size_t WriteFile(FileHandle f, const void* data, size_t size) override {
    return std::fwrite(data, 1, size, static_cast<std::FILE*>(f));
  }
  // Closing writes out buffered data, so false can mean that an earlier write was lost.
  bool CloseFile(FileHandle f) override { return std::fclose(static_cast<std::FILE*>(f)) == 0; }
  bool ReplaceFile(const Char* source, const Char* target) override {
    return std::rename(ToUtf8(source).c_str(), ToUtf8(target).c_str()) == 0;
  }
  bool DeleteFile(const Char* path) override { return std::remove(ToUtf8(path).c_str()) == 0; }

  // Failed opens and flushing.
  FileOpenError LastOpenError() override { return lastOpenError_; }
  // Hands stdio's buffer to the system, without forcing it to disk.
  bool FlushFile(FileHandle f) override { return std::fflush(static_cast<std::FILE*>(f)) == 0; }

  uintptr_t ForegroundWindowHandle() override { return 0x1000; }
  bool IsKeyDown(uint8_t) override { return true; }

  // Unicode typing.
  void SendUnicode(const Char*, int) override {}

 private:
  FileOpenError lastOpenError_ = FileOpenError::kNone;
};

}  // namespace ql::bench
