#include "common/win32/win32_platform.h"

#include <io.h>

#include <cerrno>
#include <cstdio>

#include "common/win32/display_scale.h"
#include "common/win32/program_handles.h"
#include "common/win32/windows_api.h"

#include <psapi.h>

namespace ql {

HINSTANCE ModuleInstance = nullptr;
HWND MainWindow = nullptr;

namespace {

static_assert(sizeof(HKL) == sizeof(uintptr_t), "layout handles travel as uintptr_t");

Win32Platform* g_timerOwner = nullptr;
void (*g_caretRequestSink)(uint32_t, bool) = nullptr;

// Size of the path buffer in ProcessImageName; a longer path makes the query fail, and the name is
// then reported as unavailable.
constexpr DWORD kImagePathUnits = 1024;

// Thread timers have no window, so the callback is found by the timer's id.
VOID CALLBACK TimerTrampoline(HWND, UINT, UINT_PTR id, DWORD) {
  // Killing a timer does not take back a tick already in the message queue, so one can still
  // arrive when no owner is left.
  if (g_timerOwner != nullptr) g_timerOwner->FireTimer(id);
}

// Ends a buffer whatever length the API reported: with cap 8, a length of 8 is cut to 7 and a
// negative one becomes 0.
void Terminate(Char* out, int cap, int length) {
  if (cap <= 0) return;
  if (length < 0) length = 0;
  if (length >= cap) length = cap - 1;
  out[length] = 0;
}

Rect ToRect(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }

// Returns 0, with the process id also 0, when there is no foreground window. Callers must mind
// what their next API call makes of thread 0.
DWORD ForegroundThread(DWORD* processId) {
  HWND foreground = GetForegroundWindow();
  if (processId != nullptr) *processId = 0;
  if (foreground == nullptr) return 0;
  return GetWindowThreadProcessId(foreground, processId);
}

// Falls back to the primary monitor's work area when the monitor is null or can no longer be
// queried.
Rect MonitorWorkArea(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) return ToRect(info.rcWork);
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return ToRect(work);
}

}  // namespace

Win32Platform::Win32Platform() {
  g_timerOwner = this;
  SetPlatform(this);
}

Win32Platform::~Win32Platform() {
  // Timers are stopped before the owner is forgotten. They belong to the thread that set them, so
  // destruction has to happen there as well.
  for (TimerSlot& slot : timers_) {
    if (slot.id != 0) KillTimer(nullptr, slot.id);
    slot = TimerSlot{};
  }
  // Both registrations are undone only if they still point here, so that an instance constructed
  // later stays in force.
  if (g_timerOwner == this) g_timerOwner = nullptr;
  if (&Os() == this) SetPlatform(nullptr);
}

int Win32Platform::KeyName(uint32_t scanCode, Char* out, int cap) {
  if (cap <= 0) return 0;
  // The API expects the scan code in bits 16 to 23, so 0x1E becomes 0x1E0000. Higher bits of
  // scanCode are dropped and the extended-key bit stays clear.
  const LONG keyParam = static_cast<LONG>((scanCode & 0xFF) << 16);
  int length = GetKeyNameTextW(keyParam, Wide(out), cap);
  Terminate(out, cap, length);
  return length > 0 ? StrLen(out) : 0;
}

int Win32Platform::KeyNameInLayout(uint32_t scanCode, uintptr_t layout, Char* out, int cap) {
  if (cap <= 0) return 0;
  // GetKeyNameTextW knows only this thread's layout. MapVirtualKeyExW reads
  // another's without touching any keyboard state (ToUnicodeEx would take a
  // dead key pressed in the target and spoil the target's next character).
  const HKL hkl = reinterpret_cast<HKL>(layout);
  const UINT vk = MapVirtualKeyExW(scanCode & 0xFF, MAPVK_VSC_TO_VK_EX, hkl);
  const UINT ch = vk != 0 ? MapVirtualKeyExW(vk, MAPVK_VK_TO_CHAR, hkl) : 0;
  constexpr UINT kDeadKey = 0x80000000u;
  if (ch >= 0x20 && ch <= 0xFFFF && (ch & kDeadKey) == 0 && cap >= 2) {
    out[0] = static_cast<Char>(ch);
    out[1] = 0;
    return 1;
  }
  if ((ch & kDeadKey) != 0) {
    out[0] = 0;
    return 0;
  }
  // No character (Enter, the arrows, the keypad without Num Lock): the
  // names of several characters are the same in every layout's sense.
  return KeyName(scanCode, out, cap);
}

void Win32Platform::KeybdEvent(uint8_t vk, uint8_t scan, uint32_t flags) { keybd_event(vk, scan, flags, 0); }

int16_t Win32Platform::VkKeyScanEx(Char ch, uintptr_t layout) {
  return VkKeyScanExW(static_cast<WCHAR>(ch), reinterpret_cast<HKL>(layout));
}

int16_t Win32Platform::VkKeyScan(Char ch) { return VkKeyScanW(static_cast<WCHAR>(ch)); }

uintptr_t Win32Platform::ThreadKeyboardLayout() { return reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)); }

uintptr_t Win32Platform::ForegroundKeyboardLayout() {
  // Without a foreground window the thread is 0, for which GetKeyboardLayout answers with the
  // calling thread's own layout.
  return reinterpret_cast<uintptr_t>(GetKeyboardLayout(ForegroundThread(nullptr)));
}

int Win32Platform::KeyboardLayoutList(int cap, uintptr_t* list) {
  // Without room for a list, only the number of layouts is returned, so a caller can ask for the
  // size first.
  if (cap <= 0) return GetKeyboardLayoutList(0, nullptr);
  // The cast writes handles straight into the caller's array, which holds only because of the size
  // check on HKL above.
  return GetKeyboardLayoutList(cap, reinterpret_cast<HKL*>(list));
}

// Wraps to 0 after about 49.7 days, so intervals must be computed by unsigned subtraction.
uint32_t Win32Platform::TickCount() { return GetTickCount(); }

uintptr_t Win32Platform::SetThreadTimer(uintptr_t requestedId, uint32_t periodMs, TimerCallback callback) {
  // An id that names one of this thread's timers replaces it; any other id
  // is ignored by SetTimer, which then makes a new timer.
  UINT_PTR id = SetTimer(nullptr, requestedId, periodMs, TimerTrampoline);
  if (id == 0) return 0;
  TimerSlot* slot = nullptr;
  // The slot that already holds this id comes first. Taking a free one for a replaced timer would
  // leave two slots with one id, and FireTimer might run the old callback.
  for (TimerSlot& s : timers_) {
    if (s.id == id) slot = &s;
  }
  for (TimerSlot& s : timers_) {
    if (slot == nullptr && s.id == 0) slot = &s;
  }
  if (slot == nullptr) {
    // Never leave a timer running whose callback cannot be found.
    KillTimer(nullptr, id);
    return 0;
  }
  // Filling the slot after SetTimer loses no tick, because ticks are delivered only when this
  // thread dispatches messages.
  slot->id = id;
  slot->callback = callback;
  // This may differ from requestedId; it is the value KillThreadTimer needs.
  return id;
}

void Win32Platform::KillThreadTimer(uintptr_t id) {
  // 0 is what SetThreadTimer returns on failure and what marks a free slot, so it never names a
  // timer.
  if (id == 0) return;
  KillTimer(nullptr, id);
  for (TimerSlot& s : timers_) {
    if (s.id == id) s = TimerSlot{};
  }
}

// A late tick of a timer already killed matches no slot and is ignored.
void Win32Platform::FireTimer(uintptr_t id) {
  for (const TimerSlot& s : timers_) {
    if (s.id == id && s.callback != nullptr) {
      s.callback();
      // The callback may set or kill timers and so change the table; returning at once avoids
      // walking on through it.
      return;
    }
  }
}

int Win32Platform::ForegroundWindowTitle(Char* out, int cap) {
  if (cap <= 0) return 0;
  out[0] = 0;
  HWND foreground = GetForegroundWindow();
  if (foreground == nullptr) return 0;
  int length = GetWindowTextW(foreground, Wide(out), cap);
  // An empty title and a failed call both report 0 and both end as an empty string.
  Terminate(out, cap, length);
  return StrLen(out);
}

bool Win32Platform::ForegroundProcessName(Char* out, int cap) {
  if (cap <= 0) return false;
  out[0] = 0;
  DWORD processId = 0;
  ForegroundThread(&processId);
  if (processId == 0) return false;
  return ProcessImageName(processId, out, cap);
}

CaretInfo Win32Platform::ForegroundCaret() {
  CaretInfo result;
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  // For thread 0 GetGUIThreadInfo looks up the foreground thread itself, so the query is still
  // worth making here.
  if (!GetGUIThreadInfo(ForegroundThread(nullptr), &info)) {
    result.state = CaretInfo::State::kFailed;
    // Read at once, since another API call could overwrite the error.
    result.error = GetLastError();
    return result;
  }
  // Programs that draw their own caret without a system one end here, which is kept apart from a
  // failed query.
  if ((info.flags & GUI_CARETBLINKING) == 0) {
    result.state = CaretInfo::State::kNoCaret;
    return result;
  }
  // The caret's lower left corner, turned from client into screen coordinates: left 100 and bottom
  // 56 in a client area starting at (300, 200) give (400, 256).
  POINT corner{info.rcCaret.left, info.rcCaret.bottom};
  ClientToScreen(info.hwndCaret, &corner);
  result.state = CaretInfo::State::kFound;
  result.x = corner.x;
  result.y = corner.y;
  return result;
}

Rect Win32Platform::PrimaryWorkArea() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return ToRect(work);
}

Rect Win32Platform::WorkAreaNearPoint(int32_t x, int32_t y) {
  return MonitorWorkArea(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST));
}

Rect Win32Platform::WorkAreaOfForegroundWindow() {
  HWND foreground = GetForegroundWindow();
  if (foreground == nullptr) return PrimaryWorkArea();
  return MonitorWorkArea(MonitorFromWindow(foreground, MONITOR_DEFAULTTONEAREST));
}

void Win32Platform::InvalidateMainWindow(bool paintNow) {
  if (MainWindow == nullptr) return;
  InvalidateRect(MainWindow, nullptr, TRUE);
  // UpdateWindow has the window painted before this returns; otherwise the paint waits for the
  // message loop.
  if (paintNow) UpdateWindow(MainWindow);
}

int Win32Platform::MessageBox(const Char* text, const Char* caption, uint32_t style) {
  return MessageBoxW(nullptr, Wide(text), Wide(caption), style);
}

// The leading :: is essential: without it the method would call itself.
void Win32Platform::ExitProcess(int code) { ::ExitProcess(static_cast<UINT>(code)); }

void Win32Platform::DebugOutput(const Char* text) { OutputDebugStringW(Wide(text)); }

int Win32Platform::ModulePath(Char* out, int cap) {
  if (cap <= 0) return 0;
  DWORD length = GetModuleFileNameW(nullptr, Wide(out), static_cast<DWORD>(cap));
  // A path that does not fit is cut (and, before Vista, not terminated).
  Terminate(out, cap, static_cast<int>(length));
  return StrLen(out);
}

thread_local FileOpenError Win32Platform::lastOpenError_ = FileOpenError::kNone;

// All modes are binary, so bytes pass without line-end translation. Writing empties an existing
// file, while the remaining mode appends.
FileHandle Win32Platform::OpenFile(const Char* path, FileMode mode) {
  const wchar_t* how = mode == FileMode::kRead ? L"rb" : mode == FileMode::kWrite ? L"wb" : L"ab";
  // Both error codes are cleared before the open, because a value left by an earlier call would be
  // taken for the cause of this failure.
  SetLastError(ERROR_SUCCESS);
  errno = 0;
  FILE* file = _wfopen(Wide(path), how);
  if (file != nullptr) {
    lastOpenError_ = FileOpenError::kNone;
    return file;
  }
  // The runtime opens through CreateFileW and leaves its error in place; its
  // own errno folds many causes into ENOENT, so it is only the fallback for
  // a failure that set no system error.
  const DWORD error = GetLastError();
  const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                       (error == ERROR_SUCCESS && errno == ENOENT);
  lastOpenError_ = missing ? FileOpenError::kNotFound : FileOpenError::kOther;
  return nullptr;
}

// A short count may mean the end of the file or an error; the result does not tell them apart.
size_t Win32Platform::ReadFile(FileHandle file, void* data, size_t size) {
  if (file == nullptr || size == 0) return 0;
  return fread(data, 1, size, static_cast<FILE*>(file));
}

size_t Win32Platform::WriteFile(FileHandle file, const void* data, size_t size) {
  if (file == nullptr || size == 0) return 0;
  return fwrite(data, 1, size, static_cast<FILE*>(file));
}

// Closing writes out what the runtime still buffers, so false can mean lost data. The handle is
// spent either way.
bool Win32Platform::CloseFile(FileHandle file) {
  if (file == nullptr) return false;
  return fclose(static_cast<FILE*>(file)) == 0;
}

// Without leave to copy, the move fails when the two paths lie on different volumes. Write-through
// delays the return until the move has reached the disk.
bool Win32Platform::ReplaceFile(const Char* source, const Char* target) {
  return MoveFileExW(Wide(source), Wide(target), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool Win32Platform::DeleteFile(const Char* path) { return DeleteFileW(Wide(path)) != 0; }

bool Win32Platform::FlushFile(FileHandle file) {
  if (file == nullptr) return false;
  FILE* stream = static_cast<FILE*>(file);
  // The runtime's buffer must go to the system first; FlushFileBuffers knows nothing of bytes
  // still held in the stream.
  if (fflush(stream) != 0) return false;
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  if (handle == -1) return false;
  return FlushFileBuffers(reinterpret_cast<HANDLE>(handle)) != 0;
}

// --- target changes and the physical keys ---

uintptr_t Win32Platform::ForegroundWindowHandle() { return reinterpret_cast<uintptr_t>(GetForegroundWindow()); }

// Only the top bit, the key's present state, counts; the low bit about earlier presses is masked
// off.
bool Win32Platform::IsKeyDown(uint8_t vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }
// --- Typing guard and hook health ---

ForegroundOwner Win32Platform::ForegroundWindowOwner() {
  ForegroundOwner owner;
  HWND foreground = GetForegroundWindow();
  if (foreground == nullptr) return owner;
  DWORD processId = 0;
  if (GetWindowThreadProcessId(foreground, &processId) == 0) return owner;  // gone meanwhile
  // Filled in only once both calls have succeeded, so a caller gets either window and process
  // together or the default value.
  owner.window = reinterpret_cast<uintptr_t>(foreground);
  owner.processId = processId;
  return owner;
}

FocusedControl Win32Platform::FocusedControlOfForeground() {
  FocusedControl focus;
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  const DWORD thread = ForegroundThread(nullptr);
  // Thread 0 is refused here, unlike in ForegroundCaret, so nothing is reported without a
  // foreground window.
  if (thread == 0 || !GetGUIThreadInfo(thread, &info) || info.hwndFocus == nullptr) return focus;
  // A window destroyed after the first call answers 0, which is no password.
  focus.window = reinterpret_cast<uintptr_t>(info.hwndFocus);
  focus.style = static_cast<uint32_t>(GetWindowLongPtrW(info.hwndFocus, GWL_STYLE));
  return focus;
}

int Win32Platform::WindowClassName(uintptr_t window, Char* out, int cap) {
  if (cap <= 0) return 0;
  const int length = GetClassNameW(reinterpret_cast<HWND>(window), Wide(out), cap);
  Terminate(out, cap, length);
  return StrLen(out);
}

bool Win32Platform::ProcessImageName(uint32_t processId, Char* out, int cap) {
  if (cap <= 0) return false;
  out[0] = 0;
  // The limited right is what elevated and protected processes still grant.
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return false;
  wchar_t path[kImagePathUnits];
  // Goes in as the buffer's capacity and comes back as the path's length without its terminator.
  DWORD length = kImagePathUnits;
  const bool read = QueryFullProcessImageNameW(process, 0, path, &length) != 0 && length > 0;
  CloseHandle(process);
  if (!read) return false;
  path[length < kImagePathUnits ? length : kImagePathUnits - 1] = 0;
  const wchar_t* name = path;
  for (const wchar_t* p = path; *p != 0; ++p) {
    // Each separator moves the start on, so C:\Tools\edit.exe ends as edit.exe. A path ending in a
    // separator would leave an empty name and return false.
    if (*p == L'\\' || *p == L'/') name = p + 1;
  }
  StrCopy(out, cap, Utf16(name));
  return out[0] != 0;
}

namespace {

bool TokenIntegrity(HANDLE process, uint32_t* level) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return false;
  // TOKEN_MANDATORY_LABEL and the SID it points to, in one fixed buffer.
  alignas(8) BYTE buffer[128];
  DWORD size = 0;
  bool found = false;
  if (GetTokenInformation(token, TokenIntegrityLevel, buffer, sizeof(buffer), &size)) {
    const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer);
    PSID sid = label->Label.Sid;
    // The level is the last sub-authority of the label's SID: S-1-16-8192 gives 8192. A count of 0
    // must be ruled out first, or the index count - 1 would be invalid.
    if (sid != nullptr && IsValidSid(sid) && *GetSidSubAuthorityCount(sid) > 0) {
      *level = *GetSidSubAuthority(sid, static_cast<DWORD>(*GetSidSubAuthorityCount(sid) - 1));
      found = true;
    }
  }
  CloseHandle(token);
  return found;
}

}  // namespace

bool Win32Platform::ProcessIntegrityLevel(uint32_t processId, uint32_t* level) {
  *level = 0;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  // On failure the level stays 0, so callers must go by the return value and not by the number.
  if (process == nullptr) return false;
  const bool found = TokenIntegrity(process, level);
  CloseHandle(process);
  return found;
}

bool Win32Platform::ProcessCreationTime(uint32_t processId, uint64_t* time) {
  *time = 0;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) return false;
  FILETIME created{}, exited{}, kernel{}, user{};
  const bool found = GetProcessTimes(process, &created, &exited, &kernel, &user) != 0;
  CloseHandle(process);
  if (found) *time = (uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
  return found;
}

bool Win32Platform::OwnIntegrityLevel(uint32_t* level) {
  *level = 0;
  // GetCurrentProcess returns a pseudo handle, which needs no closing.
  return TokenIntegrity(GetCurrentProcess(), level);
}

uint32_t Win32Platform::OwnProcessId() { return GetCurrentProcessId(); }

uint32_t Win32Platform::LastInputTick() {
  LASTINPUTINFO info{};
  info.cbSize = sizeof(info);
  if (!GetLastInputInfo(&info)) return GetTickCount();  // as if just now: the hook is then proved, not trusted
  // On the same scale as TickCount, so the two can be subtracted.
  return info.dwTime;
}

// A marker is a key-up alone: should a dead hook let it through, an
// application sees the release of a key that no keyboard has, and nothing
// stays pressed. Its extra info tells the markers apart.
namespace {
bool SendMarkerKeyUp(ULONG_PTR extraInfo) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = kWatchdogMarkerVk;
  input.ki.dwFlags = KEYEVENTF_KEYUP;
  input.ki.dwExtraInfo = extraInfo;
  return SendInput(1, &input, sizeof(input)) == 1;
}
}  // namespace

bool Win32Platform::SendWatchdogMarker() { return SendMarkerKeyUp(kWatchdogMarkerExtraInfo); }

bool Win32Platform::SendTypingEndMarker() { return SendMarkerKeyUp(kTypingEndMarkerExtraInfo); }

ClockTime Win32Platform::LocalClockTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return ClockTime{now.wHour, now.wMinute, now.wSecond};
}

SystemAppearance Win32Platform::ReadSystemAppearance() {
  SystemAppearance a;
  HIGHCONTRASTW contrast{};
  contrast.cbSize = sizeof(contrast);
  a.highContrast =
      SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) && (contrast.dwFlags & HCF_HIGHCONTRASTON);
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                    KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
    DWORD value = 1;
    DWORD size = sizeof(value);
    DWORD type = 0;
    if (RegQueryValueExW(key, L"AppsUseLightTheme", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD) {
      a.appsUseLightTheme = value != 0;
    }
    RegCloseKey(key);
  }
  a.windowColour = GetSysColor(COLOR_WINDOW);
  a.windowTextColour = GetSysColor(COLOR_WINDOWTEXT);
  a.highlightColour = GetSysColor(COLOR_HIGHLIGHT);
  a.highlightTextColour = GetSysColor(COLOR_HIGHLIGHTTEXT);
  a.hotLightColour = GetSysColor(COLOR_HOTLIGHT);
  return a;
}

void Win32Platform::SendUnicode(const Char* units, int count) {
  // One call for the whole run, so that no other input comes between the two
  // halves of a surrogate pair. A text from the keystroke path is short; the
  // batch stays on the stack.
  constexpr int kBatchUnits = 32;
  // Every unit takes two events, a press and a release, hence 64 entries for 32 units.
  INPUT inputs[2 * kBatchUnits];
  while (count > 0) {
    // With 40 units and a high surrogate at index 31, the first batch sends 31 units and the
    // second the remaining 9, so the pair stays together.
    int n = count < kBatchUnits ? count : kBatchUnits;
    // Never split a pair between two calls.
    if (n == kBatchUnits && n < count && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;
    ZeroMemory(inputs, sizeof(INPUT) * static_cast<size_t>(2 * n));
    for (int i = 0; i < n; ++i) {
      for (int half = 0; half < 2; ++half) {
        INPUT& in = inputs[2 * i + half];
        in.type = INPUT_KEYBOARD;
        // For Unicode input the virtual key must be 0 and the unit travels in the scan code field.
        in.ki.wVk = 0;
        in.ki.wScan = static_cast<WORD>(units[i]);
        in.ki.dwFlags = KEYEVENTF_UNICODE | (half == 1 ? KEYEVENTF_KEYUP : 0);
      }
    }
    SendInput(static_cast<UINT>(2 * n), inputs, sizeof(INPUT));
    units += n;
    count -= n;
  }
}

void Win32Platform::RequestCaretLocation(uint32_t sequence, bool askPassword) {
  if (g_caretRequestSink != nullptr) g_caretRequestSink(sequence, askPassword);
}

uint32_t Win32Platform::DpiNearPoint(int32_t x, int32_t y) { return DpiAtPoint(x, y); }

// With no foreground window this is the primary monitor's DPI.
uint32_t Win32Platform::DpiOfForegroundMonitor() { return DpiOfWindowMonitor(GetForegroundWindow()); }

void Win32Platform::SetCaretRequestSink(void (*sink)(uint32_t, bool)) { g_caretRequestSink = sink; }

}  // namespace ql
