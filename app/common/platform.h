// The one door from the portable core to the operating system.
//
// The Win32 layer implements it with the real API (app/common/win32/); native
// tests install a fake that records what the core asked for and lets the test
// drive time. Every call here is allocation-free on the caller's side, so the
// keystroke path can use it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "text.h"

namespace ql {

// Message box styles, with the values of the Windows API.
inline constexpr uint32_t kMbOk = 0x0;
inline constexpr uint32_t kMbIconError = 0x10;
inline constexpr uint32_t kMbIconWarning = 0x30;
inline constexpr uint32_t kMbIconExclamation = 0x30;
inline constexpr uint32_t kMbIconInformation = 0x40;

// keybd_event flags and the low-level keyboard record's flag bits.
inline constexpr uint32_t kKeyEventKeyUp = 0x2;
inline constexpr uint32_t kKeyEventUnicode = 0x4;
inline constexpr uint32_t kLlkhfInjected = 0x10;
inline constexpr uint32_t kLlkhfUp = 0x80;

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// Result of looking for the text caret of the foreground thread.
struct CaretInfo {
  enum class State { kFailed, kNoCaret, kFound };
  State state = State::kFailed;
  uint32_t error = 0;  // GetLastError() when the query failed
  int32_t x = 0;       // screen coordinates of the caret's bottom-left corner
  int32_t y = 0;
};

using FileHandle = void*;  // nullptr: no file

enum class FileMode {
  kRead,    // existing file, binary
  kWrite,   // create or truncate, binary
  kAppend,  // create if missing, binary, writes go to the end
};

using TimerCallback = void (*)();

// Why an OpenFile failed.
enum class FileOpenError {
  kNone,      // the last open succeeded
  kNotFound,  // neither the file nor its folder exists (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND)
  kOther,     // it may exist: held by another program, access denied, an offline placeholder...
};

// The hook watchdog's marker: a key event of an unassigned virtual key with
// this extra-info value, which the live hook swallows.
inline constexpr uint8_t kWatchdogMarkerVk = 0x97;
inline constexpr uintptr_t kWatchdogMarkerExtraInfo = 0x514C5744;
// The end of the program's own typing: the same key with this extra-info
// value, sent after the last typed key. Windows hands the hook the program's
// injected keys only after the hook call that typed them returns, in the
// order they were sent, with the user's own keys of that moment between
// them; when this marker comes back, every key the user let go of during
// the typing has been seen.
inline constexpr uintptr_t kTypingEndMarkerExtraInfo = 0x514C5445;

// The window that has the foreground and the process that owns it; both 0
// when no window has it.
struct ForegroundOwner {
  uintptr_t window = 0;
  uint32_t processId = 0;
};

// The window with the keyboard focus in the foreground thread and its style
// bits; window 0 when none is known.
struct FocusedControl {
  uintptr_t window = 0;
  uint32_t style = 0;
};

// A local clock time, for what the diagnostic window reports.
struct ClockTime {
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
};

// How the user set up the look of the desktop. Colours are Windows colour
// values (0x00BBGGRR), as GetSysColor gives them; the defaults are a light
// desktop without high contrast, with Windows' default system colours.
struct SystemAppearance {
  bool highContrast = false;       // SPI_GETHIGHCONTRAST reports HCF_HIGHCONTRASTON
  bool appsUseLightTheme = true;   // AppsUseLightTheme; true when the value is absent
  uint32_t windowColour = 0x00FFFFFF;         // COLOR_WINDOW
  uint32_t windowTextColour = 0x00000000;     // COLOR_WINDOWTEXT
  uint32_t highlightColour = 0x00D77800;      // COLOR_HIGHLIGHT
  uint32_t highlightTextColour = 0x00FFFFFF;  // COLOR_HIGHLIGHTTEXT
  uint32_t hotLightColour = 0x00CC6600;       // COLOR_HOTLIGHT
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Keys and keyboard layouts. Layout handles are HKL values.
  // Name of the key whose scan code is given (GetKeyNameTextW with the scan
  // code in bits 16-23 and every other bit clear); returns the length, 0 on
  // failure. Always zero-terminates within cap.
  virtual int KeyName(uint32_t scanCode, Char* out, int cap) = 0;
  virtual void KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) = 0;
  // What the key gives in a layout other than this thread's (the target's):
  // the one character its key gives without Shift (MapVirtualKeyExW; a
  // letter as its capital), else, for a key that gives no character or a
  // dead key, a name of several characters or nothing (returns 0). The
  // same contract as KeyName otherwise.
  virtual int KeyNameInLayout(uint32_t scanCode, uintptr_t /*layout*/, Char* out, int cap) {
    return KeyName(scanCode, out, cap);
  }
  virtual int16_t VkKeyScanEx(Char ch, uintptr_t layout) = 0;
  virtual int16_t VkKeyScan(Char ch) = 0;  // the calling thread's layout
  virtual uintptr_t ThreadKeyboardLayout() = 0;      // GetKeyboardLayout(0)
  virtual uintptr_t ForegroundKeyboardLayout() = 0;  // layout of the foreground window's thread
  // GetKeyboardLayoutList: with cap 0 returns the count only.
  virtual int KeyboardLayoutList(int cap, uintptr_t* list) = 0;

  // Time. Thread timers without a window: the callback runs from the thread's
  // message dispatch; a timer repeats until it is killed.
  virtual uint32_t TickCount() = 0;
  virtual uintptr_t SetThreadTimer(uintptr_t requestedId, uint32_t periodMs, TimerCallback callback) = 0;
  virtual void KillThreadTimer(uintptr_t id) = 0;

  // The foreground window.
  virtual int ForegroundWindowTitle(Char* out, int cap) = 0;  // length; "" when none
  // File name of the foreground process's executable; false when the process
  // cannot be opened or its modules cannot be listed.
  virtual bool ForegroundProcessName(Char* out, int cap) = 0;
  virtual CaretInfo ForegroundCaret() = 0;
  virtual Rect PrimaryWorkArea() = 0;
  virtual Rect WorkAreaNearPoint(int32_t x, int32_t y) = 0;
  virtual Rect WorkAreaOfForegroundWindow() = 0;

  // The program's own main window: invalidate its client area with erasing,
  // and with paintNow also paint it at once. Does nothing while it does not
  // exist.
  virtual void InvalidateMainWindow(bool paintNow) = 0;

  // Messages, exit and tracing.
  virtual int MessageBox(const Char* text, const Char* caption, uint32_t style) = 0;  // no owner
  [[noreturn]] virtual void ExitProcess(int code) = 0;
  virtual void DebugOutput(const Char* text) = 0;

  // Full path of the program's executable; returns its length.
  virtual int ModulePath(Char* out, int cap) = 0;

  // Files, opened by their UTF-16 path, binary.
  virtual FileHandle OpenFile(const Char* path, FileMode mode) = 0;
  virtual size_t ReadFile(FileHandle file, void* data, size_t size) = 0;    // bytes read
  virtual size_t WriteFile(FileHandle file, const void* data, size_t size) = 0;  // bytes written
  virtual bool CloseFile(FileHandle file) = 0;  // false when buffered data could not be written
  // Moves source over target, replacing it atomically when it exists.
  virtual bool ReplaceFile(const Char* source, const Char* target) = 0;
  virtual bool DeleteFile(const Char* path) = 0;

  // Failed opens and flushing: telling a missing file from one that exists
  // but cannot be read now, and a saved file that reaches the disk before it
  // replaces the old one.
  // Why the last OpenFile on this thread failed (kNone after a success).
  virtual FileOpenError LastOpenError() = 0;
  // Writes everything buffered for the file through to the disk; false when
  // that failed.
  virtual bool FlushFile(FileHandle file) = 0;

  // --- target changes and the physical keys ---
  // The window in the foreground (HWND as an integer), 0 when none. Cheap and
  // local: the keystroke path asks it on every key.
  virtual uintptr_t ForegroundWindowHandle() = 0;
  // Whether the key is down now, by the keyboard's asynchronous state
  // (GetAsyncKeyState). Inside the low-level keyboard hook this is the state
  // before the event being handled. The plain Shift, Ctrl and Alt codes
  // answer for either side.
  virtual bool IsKeyDown(uint8_t vk) = 0;

  // Characters a layout has no key for.
  // Sends each unit as a Unicode character press and release (SendInput with
  // KEYEVENTF_UNICODE), in order, in one call; a character outside the Basic
  // Multilingual Plane is passed as its two surrogate units. The events come
  // back to the program's own hook injected, as VK_PACKET.
  virtual void SendUnicode(const Char* units, int count) = 0;

  // --- Caret lookup off the hook's thread, and the display scale ---
  // (Defaults for platforms that have neither: no request is ever answered.)
  // Hands a lookup of the foreground window's caret to the locator's own
  // thread and returns at once; the answer arrives later through
  // OnCaretAnswer on the main thread, carrying this sequence number. With
  // askPassword the lookup also asks whether the focused element is a
  // password field.
  virtual void RequestCaretLocation(uint32_t /*sequence*/, bool /*askPassword*/) {}
  // Dots per inch of the monitor holding (or nearest to) a point, and of
  // the foreground window's monitor; 96 where the system cannot tell.
  virtual uint32_t DpiNearPoint(int32_t /*x*/, int32_t /*y*/) { return 96; }
  virtual uint32_t DpiOfForegroundMonitor() { return 96; }

  // --- Typing guard and hook health: password fields, elevated windows, the
  // process filter's lookup, the hook watchdog. The defaults know nothing
  // (no foreground, no focus), which guards nothing; platforms that type
  // into real windows override them.
  virtual ForegroundOwner ForegroundWindowOwner() { return {}; }
  // Cheap and safe on the hook's thread: reads only what the window manager
  // keeps (GetGUIThreadInfo, the window's style).
  virtual FocusedControl FocusedControlOfForeground() { return {}; }
  // The focus window's class name; 0 when the window is gone.
  virtual int WindowClassName(uintptr_t /*window*/, Char* out, int cap) {
    if (cap > 0) out[0] = 0;
    return 0;
  }
  // File name (without folder) of a process's executable, opened with the
  // rights elevated processes still grant; false when it cannot be read.
  virtual bool ProcessImageName(uint32_t /*processId*/, Char* out, int cap) {
    if (cap > 0) out[0] = 0;
    return false;
  }
  // Mandatory integrity level (the RID: 0x2000 medium, 0x3000 high) of a
  // process, or of this one; false when it cannot be read.
  virtual bool ProcessIntegrityLevel(uint32_t /*processId*/, uint32_t* level) {
    *level = 0;
    return false;
  }
  // When a process started (its creation time, as the system counts it):
  // with the process id it names one process, as ids are used again.
  virtual bool ProcessCreationTime(uint32_t /*processId*/, uint64_t* time) {
    *time = 0;
    return false;
  }
  virtual bool OwnIntegrityLevel(uint32_t* level) {
    *level = 0;
    return false;
  }
  virtual uint32_t OwnProcessId() { return 0; }
  // Tick count of the last input the system saw (GetLastInputInfo).
  virtual uint32_t LastInputTick() { return TickCount(); }
  // Injects the watchdog's marker key; false when the system refused it.
  virtual bool SendWatchdogMarker() { return false; }
  // Injects the typing-end marker; false when the system refused it.
  virtual bool SendTypingEndMarker() { return false; }
  virtual ClockTime LocalClockTime() { return {}; }

  // The desktop's appearance: high contrast, the applications' light or dark
  // theme, the system colours. Reads the registry: not for the hooks' path.
  virtual SystemAppearance ReadSystemAppearance() { return {}; }
};

// The platform in force. The Win32 program installs the real one before
// anything else runs; tests install their fake.
Platform& Os();
void SetPlatform(Platform* platform);

}  // namespace ql
