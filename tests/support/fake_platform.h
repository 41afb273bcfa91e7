// A platform for native tests: it records what the core asked for, lets the
// test drive time, and keeps files in memory with failures on request.
// Recording containers are reserved up front, so that code under test which
// must not allocate can be checked with this fake in place.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/platform.h"

namespace ql::test {

struct KeyEventRecord {
  uint8_t vk;
  uint32_t flags;
  Char unit = 0;  // the character of a Unicode event (kKeyEventUnicode)
  bool up() const { return (flags & kKeyEventKeyUp) != 0; }
  bool unicode() const { return (flags & kKeyEventUnicode) != 0; }
  bool extended() const { return (flags & 0x1) != 0; }  // KEYEVENTF_EXTENDEDKEY
};

// One OpenFile call and the thread that made it.
struct FileOpenRecord {
  std::u16string path;
  FileMode mode;
  std::thread::id thread;
};

struct MessageRecord {
  std::u16string text;
  std::u16string caption;
  uint32_t style;
};

class FakePlatform : public Platform {
 public:
  FakePlatform();
  ~FakePlatform() override;

  // --- what tests set up ---
  std::map<uint32_t, std::u16string> keyNames;  // scan code -> name; absent: query fails
  // Names in other layouts; a layout absent here answers from keyNames.
  std::map<uintptr_t, std::map<uint32_t, std::u16string>> keyNamesByLayout;
  // Character -> VkKeyScan result for the US layout; absent: -1.
  std::map<Char, int16_t> vkScan;
  // Per-layout VkKeyScanEx answers; a layout absent here answers from vkScan.
  std::map<uintptr_t, std::map<Char, int16_t>> vkScanByLayout;
  std::vector<uintptr_t> layouts{0x04090409};
  uintptr_t threadLayout = 0x04090409;
  uintptr_t foregroundLayout = 0x04090409;
  std::u16string foregroundTitle = u"Untitled - Notepad";
  std::u16string foregroundProcess = u"notepad.exe";
  bool foregroundProcessOpens = true;
  CaretInfo caret{CaretInfo::State::kNoCaret, 0, 0, 0};
  Rect primaryWorkArea{0, 0, 1280, 984};
  // Monitors' work areas; WorkAreaNearPoint picks the one containing the
  // point, else the nearest by distance.
  std::vector<Rect> monitors{Rect{0, 0, 1280, 984}};
  Rect foregroundMonitor{0, 0, 1280, 984};
  std::u16string modulePath = u"C:\\Quillo\\Quillo.exe";
  int messageBoxResult = 1;

  // File failures.
  bool readOnly = false;           // opening for write or append fails
  long failWriteAfterBytes = -1;   // >= 0: writes beyond this many bytes per handle fail
  bool failReplace = false;
  bool failClose = false;
  // Failed opens and flushing: a path listed here cannot be opened at all
  // (in any mode), failing with that reason, while its bytes stay as they
  // are; flushFails makes every FlushFile fail.
  std::map<std::u16string, FileOpenError> openFailures;
  bool flushFails = false;
  // File operations in order: "flush <path>", "close <path>",
  // "replace <source> <target>", "delete <path>".
  std::vector<std::u16string> fileLog;
  // Every OpenFile, with its thread. File calls, message boxes and debug
  // output may come from a worker thread: they are serialised, and the open
  // error is kept per thread, as the real platform keeps it.
  std::vector<FileOpenRecord> opens;
  std::recursive_mutex& CallMutex() { return callMutex_; }

  // --- what tests read back ---
  std::vector<KeyEventRecord> keyEvents;
  // Runs after each KeybdEvent is recorded, as the user's own keys can come
  // between the program's (e.g. a key let go of while it types).
  void (*afterKeybdEvent)(FakePlatform& os) = nullptr;
  std::vector<MessageRecord> messages;
  std::vector<std::u16string> debugLines;
  int invalidations = 0;
  int keyNameQueries = 0;
  int immediatePaints = 0;
  std::map<std::u16string, std::vector<uint8_t>> files;

  // --- typing guard and hook health ---
  // The foreground window and its process. The process-name lookup answers
  // from processNames, else for foregroundProcessId from foregroundProcess
  // and foregroundProcessOpens above.
  uint32_t foregroundProcessId = 4242;
  FocusedControl focus{0x10020, 0x50010080};  // a plain edit: WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL
  std::map<uintptr_t, std::u16string> windowClasses{{0x10020, u"Edit"}};
  std::map<uint32_t, std::u16string> processNames;
  std::map<uint32_t, uint32_t> integrityLevels{{4242, 0x2000}};  // absent: the query fails
  // Creation times by process id; absent: kDefaultCreationTime. A process
  // listed in creationTimeFails cannot be opened for it.
  static constexpr uint64_t kDefaultCreationTime = 0x01DB000000000000;
  std::map<uint32_t, uint64_t> creationTimes;
  std::map<uint32_t, bool> creationTimeFails;
  bool ownIntegrityKnown = true;
  uint32_t ownIntegrity = 0x2000;
  uint32_t ownProcessId = 1000;
  uint32_t lastInputTick = 100000;
  bool markerAccepted = true;
  // Runs inside SendWatchdogMarker, as Wine runs the hook from inside the
  // injecting call; null: the test delivers the marker itself.
  void (*deliverMarker)() = nullptr;
  ClockTime clock{23, 41, 7};
  int processNameLookups = 0;
  int integrityLookups = 0;
  int classNameLookups = 0;
  int markersSent = 0;

  // --- time ---
  uint32_t now = 100000;
  // Moves time on by ms, firing every due timer at its due moments (in order),
  // as the message loop would dispatch them.
  void Advance(uint32_t ms);
  // Fires every timer that is due now, once, as one dispatch of the loop.
  void DispatchTimers();
  int ActiveTimerCount() const;
  // The identifier asked for by the last SetThreadTimer (the platform ignores
  // it, as Windows does for timers without a window).
  uintptr_t lastTimerRequestedId = 0;

  // Helpers for tests.
  void SetFile(const std::u16string& path, std::vector<uint8_t> bytes) { files[path] = std::move(bytes); }
  bool HasFile(const std::u16string& path) const { return files.count(path) != 0; }
  std::vector<uint8_t>& File(const std::u16string& path) { return files[path]; }
  // Keys as the US layout names them: letters (capital), digits, punctuation,
  // and multi-letter names for the others.
  void InstallUsKeyNames();
  void InstallUsVkScan();
  // Compact log of key events, e.g. "v16 A ^A ^v16"; an extended key with
  // "e" after its code ("^v163e"); a Unicode event as "u+0219" (released:
  // "^u+0219").
  std::u16string TypedKeys() const;

  // --- Platform ---
  int KeyName(uint32_t scanCode, Char* out, int cap) override;
  int KeyNameInLayout(uint32_t scanCode, uintptr_t layout, Char* out, int cap) override;
  void KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) override;
  int16_t VkKeyScanEx(Char ch, uintptr_t layout) override;
  int16_t VkKeyScan(Char ch) override;
  uintptr_t ThreadKeyboardLayout() override { return threadLayout; }
  uintptr_t ForegroundKeyboardLayout() override { return foregroundLayout; }
  int KeyboardLayoutList(int cap, uintptr_t* list) override;
  uint32_t TickCount() override { return now; }
  uintptr_t SetThreadTimer(uintptr_t requestedId, uint32_t periodMs, TimerCallback callback) override;
  void KillThreadTimer(uintptr_t id) override;
  int ForegroundWindowTitle(Char* out, int cap) override;
  bool ForegroundProcessName(Char* out, int cap) override;
  CaretInfo ForegroundCaret() override { return caret; }
  Rect PrimaryWorkArea() override { return primaryWorkArea; }
  Rect WorkAreaNearPoint(int32_t x, int32_t y) override;
  Rect WorkAreaOfForegroundWindow() override { return foregroundMonitor; }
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
  FileOpenError LastOpenError() override { return lastOpenError_; }
  bool FlushFile(FileHandle file) override;

  // --- target changes and the physical keys ---
  uintptr_t foregroundWindow = 0x1000;
  uintptr_t ForegroundWindowHandle() override { return foregroundWindow; }
  // The keyboard's asynchronous state by virtual key, sides apart. The
  // handler fixture sets it after each event, as Windows does for a
  // low-level hook; KeybdEvent changes it at once (a plain modifier code
  // presses the left side and releases both).
  bool keysDown[256] = {};
  void SetKeyDown(uint8_t vk, bool down);
  bool IsKeyDown(uint8_t vk) override;
  ForegroundOwner ForegroundWindowOwner() override { return {foregroundWindow, foregroundProcessId}; }
  FocusedControl FocusedControlOfForeground() override { return focus; }
  int WindowClassName(uintptr_t window, Char* out, int cap) override;
  bool ProcessImageName(uint32_t processId, Char* out, int cap) override;
  bool ProcessIntegrityLevel(uint32_t processId, uint32_t* level) override;
  bool ProcessCreationTime(uint32_t processId, uint64_t* time) override {
    *time = 0;
    if (creationTimeFails.count(processId) != 0) return false;
    auto it = creationTimes.find(processId);
    *time = it == creationTimes.end() ? kDefaultCreationTime : it->second;
    return true;
  }
  bool OwnIntegrityLevel(uint32_t* level) override {
    *level = ownIntegrityKnown ? ownIntegrity : 0;
    return ownIntegrityKnown;
  }
  uint32_t OwnProcessId() override { return ownProcessId; }
  uint32_t LastInputTick() override { return lastInputTick; }
  bool SendWatchdogMarker() override {
    ++markersSent;
    if (markerAccepted && deliverMarker != nullptr) deliverMarker();
    return markerAccepted;
  }
  ClockTime LocalClockTime() override { return clock; }
  SystemAppearance appearance;
  int appearanceReads = 0;
  SystemAppearance ReadSystemAppearance() override {
    ++appearanceReads;
    return appearance;
  }
  // Typing-end markers sent and not yet handed to the hook: Windows hands
  // them over after the hook call that sent them (the handler fixture does).
  bool typingEndMarkerAccepted = true;
  int typingEndMarkersPending = 0;
  bool SendTypingEndMarker() override {
    if (!typingEndMarkerAccepted) return false;
    ++typingEndMarkersPending;
    return true;
  }

  // Unicode typing.
  void SendUnicode(const Char* units, int count) override;
  int sendUnicodeCalls = 0;

  // --- caret lookups and the display scale ---
  std::vector<uint32_t> caretRequests;  // sequence numbers, in order
  std::vector<bool> passwordQuestions;  // whether each request asked it
  // Called with every request after it is recorded, e.g. to hand it to a
  // real locator thread.
  void (*caretRequestForward)(void* context, uint32_t sequence) = nullptr;
  void* caretRequestContext = nullptr;
  uint32_t dpi = 96;                    // of every monitor
  void RequestCaretLocation(uint32_t sequence, bool askPassword) override;
  uint32_t DpiNearPoint(int32_t, int32_t) override { return dpi; }
  uint32_t DpiOfForegroundMonitor() override { return dpi; }

 private:
  static thread_local FileOpenError lastOpenError_;
  std::recursive_mutex callMutex_;
  struct Timer {
    uintptr_t id;
    uint32_t period;
    uint32_t due;
    TimerCallback callback;
    bool active;
  };
  struct Open {
    std::u16string path;
    FileMode mode;
    size_t pos;
    size_t written;
  };
  static constexpr int kMaxTimers = 16;
  Timer timers_[kMaxTimers] = {};
  uintptr_t nextTimerId_ = 0x7001;
  std::vector<Open*> open_;
};

}  // namespace ql::test
