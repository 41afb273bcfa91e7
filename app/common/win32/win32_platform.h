// The platform seam implemented with the real Windows API.
#pragma once

#include "common/platform.h"

namespace ql {

class Win32Platform : public Platform {
 public:
  // Installs itself as the platform in force.
  Win32Platform();
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  int KeyName(uint32_t scanCode, Char* out, int cap) override;
  void KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) override;
  int KeyNameInLayout(uint32_t scanCode, uintptr_t layout, Char* out, int cap) override;
  int16_t VkKeyScanEx(Char ch, uintptr_t layout) override;
  int16_t VkKeyScan(Char ch) override;
  uintptr_t ThreadKeyboardLayout() override;
  uintptr_t ForegroundKeyboardLayout() override;
  int KeyboardLayoutList(int cap, uintptr_t* list) override;

  uint32_t TickCount() override;
  uintptr_t SetThreadTimer(uintptr_t requestedId, uint32_t periodMs, TimerCallback callback) override;
  void KillThreadTimer(uintptr_t id) override;

  int ForegroundWindowTitle(Char* out, int cap) override;
  bool ForegroundProcessName(Char* out, int cap) override;
  CaretInfo ForegroundCaret() override;
  Rect PrimaryWorkArea() override;
  Rect WorkAreaNearPoint(int32_t x, int32_t y) override;
  Rect WorkAreaOfForegroundWindow() override;

  void InvalidateMainWindow(bool paintNow) override;

  int MessageBox(const Char* text, const Char* caption, uint32_t style) override;
  [[noreturn]] void ExitProcess(int code) override;
  void DebugOutput(const Char* text) override;

  int ModulePath(Char* out, int cap) override;

  FileHandle OpenFile(const Char* path, FileMode mode) override;
  size_t ReadFile(FileHandle file, void* data, size_t size) override;
  size_t WriteFile(FileHandle file, const void* data, size_t size) override;
  bool CloseFile(FileHandle file) override;
  bool ReplaceFile(const Char* source, const Char* target) override;
  bool DeleteFile(const Char* path) override;

  // Failed opens and flushing.
  FileOpenError LastOpenError() override { return lastOpenError_; }
  bool FlushFile(FileHandle file) override;

  // --- target changes and the physical keys ---
  uintptr_t ForegroundWindowHandle() override;
  bool IsKeyDown(uint8_t vk) override;
  // Typing guard and hook health.
  ForegroundOwner ForegroundWindowOwner() override;
  FocusedControl FocusedControlOfForeground() override;
  int WindowClassName(uintptr_t window, Char* out, int cap) override;
  bool ProcessImageName(uint32_t processId, Char* out, int cap) override;
  bool ProcessIntegrityLevel(uint32_t processId, uint32_t* level) override;
  bool ProcessCreationTime(uint32_t processId, uint64_t* time) override;
  bool OwnIntegrityLevel(uint32_t* level) override;
  uint32_t OwnProcessId() override;
  uint32_t LastInputTick() override;
  bool SendWatchdogMarker() override;
  bool SendTypingEndMarker() override;
  ClockTime LocalClockTime() override;
  SystemAppearance ReadSystemAppearance() override;

  // Unicode typing.
  void SendUnicode(const Char* units, int count) override;

  // --- caret lookups and the display scale ---
  void RequestCaretLocation(uint32_t sequence, bool askPassword) override;
  uint32_t DpiNearPoint(int32_t x, int32_t y) override;
  uint32_t DpiOfForegroundMonitor() override;
  // Where requests go: the caret locator's thread, once start-up has made it.
  static void SetCaretRequestSink(void (*sink)(uint32_t sequence, bool askPassword));

  // Thread timers alive at once; the program uses one.
  static constexpr int kTimerSlots = 16;

  // Runs the callback of a thread timer; the TIMERPROC trampoline's target.
  void FireTimer(uintptr_t id);

 private:
  struct TimerSlot {
    uintptr_t id = 0;
    TimerCallback callback = nullptr;
  };
  TimerSlot timers_[kTimerSlots];
  // Per thread: dictionary files are opened on a worker of their own.
  static thread_local FileOpenError lastOpenError_;
};

}  // namespace ql
