/*
 * Answers the core's platform calls from plain fields and maps that a test fills in, and records
 * what was asked so the test can read it back. Key events are logged and also update a key-state
 * table, timers run on a clock that the test moves, and files are byte vectors keyed by path. An
 * open handle keeps only a path, a mode and a position, so each read or write looks the bytes up
 * again. File calls, message boxes and debug output take one recursive lock because worker threads
 * may make them; the keyboard, timer and window calls take none and share their state unguarded.
 */
#include "fake_platform.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/utf.h"

namespace ql::test {

// Registers itself last, once the reserves are done, so those allocations are not counted against
// code under test. SetPlatform takes a single pointer, so a second fake built while this one lives
// would take its place.
FakePlatform::FakePlatform() {
  keyEvents.reserve(1 << 20);
  messages.reserve(64);
  debugLines.reserve(64);
  open_.reserve(16);
  fileLog.reserve(256);
  caretRequests.reserve(1 << 16);
  opens.reserve(256);
  lastOpenError_ = FileOpenError::kNone;
  passwordQuestions.reserve(1 << 16);
  SetPlatform(this);
}

// Frees the handles that the test never closed; CloseFile has already taken the closed ones out of
// open_.
FakePlatform::~FakePlatform() {
  for (Open* o : open_) delete o;
  SetPlatform(nullptr);
}

void FakePlatform::InstallUsKeyNames() {
  // Scan codes of the US keyboard, set 1.
  const char* row1 = "1234567890";
  // The row's codes run on without a gap: "1" is 0x02, "9" is 0x0A and "0" comes last at 0x0B.
  for (int i = 0; i < 10; ++i) keyNames[0x02 + i] = std::u16string(1, static_cast<Char>(row1[i]));
  keyNames[0x0C] = u"-";
  keyNames[0x0D] = u"=";
  keyNames[0x0E] = u"Backspace";
  keyNames[0x0F] = u"Tab";
  const char* q = "QWERTYUIOP";
  for (int i = 0; i < 10; ++i) keyNames[0x10 + i] = std::u16string(1, static_cast<Char>(q[i]));
  keyNames[0x1A] = u"[";
  keyNames[0x1B] = u"]";
  keyNames[0x1C] = u"Enter";
  keyNames[0x1D] = u"Ctrl";
  const char* a = "ASDFGHJKL";
  for (int i = 0; i < 9; ++i) keyNames[0x1E + i] = std::u16string(1, static_cast<Char>(a[i]));
  keyNames[0x27] = u";";
  keyNames[0x28] = u"'";
  keyNames[0x29] = u"`";
  keyNames[0x2A] = u"Shift";
  keyNames[0x2B] = u"\\";
  const char* z = "ZXCVBNM";
  for (int i = 0; i < 7; ++i) keyNames[0x2C + i] = std::u16string(1, static_cast<Char>(z[i]));
  keyNames[0x33] = u",";
  keyNames[0x34] = u".";
  keyNames[0x35] = u"/";
  keyNames[0x36] = u"Right Shift";
  keyNames[0x37] = u"Num *";
  keyNames[0x38] = u"Alt";
  keyNames[0x39] = u"Space";
  keyNames[0x3A] = u"Caps Lock";
  keyNames[0x01] = u"Esc";
  keyNames[0x48] = u"Num 8";
  keyNames[0x4B] = u"Num 4";
  keyNames[0x4D] = u"Num 6";
  keyNames[0x50] = u"Num 2";
}

// Values follow VkKeyScan: the low byte is the virtual key, and the high byte holds the modifiers,
// 1 for Shift and 2 for Ctrl. So "b" gives 0x42, "B" gives 0x142, and "!" gives 0x131, which is
// Shift with the 1 key.
void FakePlatform::InstallUsVkScan() {
  for (Char c = u'a'; c <= u'z'; ++c) vkScan[c] = static_cast<int16_t>(c - u'a' + 'A');
  for (Char c = u'A'; c <= u'Z'; ++c) vkScan[c] = static_cast<int16_t>(0x100 | (c - u'A' + 'A'));
  for (Char c = u'0'; c <= u'9'; ++c) vkScan[c] = static_cast<int16_t>(c);
  vkScan[u' '] = 0x20;
  vkScan[u'\r'] = 0x0D;
  vkScan[u'\n'] = 0x20D;  // Ctrl+Enter, as the layouts map line feed
  vkScan[u'\t'] = 0x09;
  vkScan[u'-'] = 0xBD;
  vkScan[u'_'] = 0x1BD;
  vkScan[u'.'] = 0xBE;
  vkScan[u','] = 0xBC;
  vkScan[u'!'] = 0x131;
  vkScan[u'?'] = 0x1BF;
}

std::u16string FakePlatform::TypedKeys() const {
  std::u16string out;
  for (const KeyEventRecord& e : keyEvents) {
    if (!out.empty()) out += u' ';
    if (e.up()) out += u'^';
    if (e.unicode()) {
      static const char16_t kHex[] = u"0123456789ABCDEF";
      out += u"u+";
      // Takes the four hexadecimal digits from the highest down, keeping leading zeros: 0x0219
      // gives 0, 2, 1, 9.
      for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(e.unit >> shift) & 0xF];
      continue;
    }
    const uint8_t vk = e.vk;
    // Virtual keys of letters and digits equal their ASCII codes, so they print as themselves. The
    // rest print in decimal, for instance 0xA0 as v160.
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
      out += static_cast<Char>(vk);
    } else {
      Char num[8];
      FormatInt(num, 8, vk);
      out += u'v';
      out += num;
      if (e.extended()) out += u'e';
    }
  }
  return out;
}

int FakePlatform::KeyName(uint32_t scanCode, Char* out, int cap) {
  // Failed queries count too.
  ++keyNameQueries;
  auto it = keyNames.find(scanCode);
  if (it == keyNames.end() || cap <= 0) {
    if (cap > 0) out[0] = 0;
    return 0;
  }
  return StrCopy(out, cap, it->second.c_str());
}

int FakePlatform::KeyNameInLayout(uint32_t scanCode, uintptr_t layout, Char* out, int cap) {
  auto table = keyNamesByLayout.find(layout);
  if (table == keyNamesByLayout.end()) return KeyName(scanCode, out, cap);
  // Counted only past the fallback, since KeyName counts the query itself. A layout with its own
  // table does not fall back for a single missing scan code: that query fails.
  ++keyNameQueries;
  auto it = table->second.find(scanCode);
  if (it == table->second.end() || cap <= 0) {
    if (cap > 0) out[0] = 0;
    return 0;
  }
  return StrCopy(out, cap, it->second.c_str());
}

// The event is recorded and the key state changed before the callback runs, so the callback sees
// both and may change the state again, for instance by releasing a key.
void FakePlatform::KeybdEvent(uint8_t vk, uint8_t, uint32_t flags) {
  keyEvents.push_back({vk, flags});
  SetKeyDown(vk, (flags & kKeyEventKeyUp) == 0);
  if (afterKeybdEvent != nullptr) afterKeybdEvent(*this);
}

void FakePlatform::SetKeyDown(uint8_t vk, bool down) {
  if (vk >= 16 && vk <= 18) {
    // Maps Shift, Ctrl and Alt (16, 17, 18) to their left-side codes 160, 162 and 164, with the
    // right side one higher. Ctrl, 17, becomes 162 and 163. The plain codes' own entries are not
    // written here, which is why IsKeyDown answers for them from the two sides.
    const int left = 160 + 2 * (vk - 16);
    keysDown[left] = down;
    if (!down) keysDown[left + 1] = false;
    return;
  }
  keysDown[vk] = down;
}

bool FakePlatform::IsKeyDown(uint8_t vk) {
  if (vk >= 16 && vk <= 18) {
    const int left = 160 + 2 * (vk - 16);
    return keysDown[left] || keysDown[left + 1];
  }
  return keysDown[vk];
}

// Each UTF-16 unit gets its own press and release, so a surrogate pair makes four events. The key
// state stays as it is and afterKeybdEvent is not called.
void FakePlatform::SendUnicode(const Char* units, int count) {
  ++sendUnicodeCalls;
  for (int i = 0; i < count; ++i) {
    keyEvents.push_back({0, kKeyEventUnicode, units[i]});
    keyEvents.push_back({0, kKeyEventUnicode | kKeyEventKeyUp, units[i]});
  }
}

int16_t FakePlatform::VkKeyScanEx(Char ch, uintptr_t layout) {
  auto table = vkScanByLayout.find(layout);
  if (table == vkScanByLayout.end()) return VkKeyScan(ch);
  auto it = table->second.find(ch);
  // A layout with its own table answers -1 for a missing character and does not fall back to
  // vkScan.
  return it == table->second.end() ? static_cast<int16_t>(-1) : it->second;
}

int16_t FakePlatform::VkKeyScan(Char ch) {
  auto it = vkScan.find(ch);
  return it == vkScan.end() ? static_cast<int16_t>(-1) : it->second;
}

int FakePlatform::KeyboardLayoutList(int cap, uintptr_t* list) {
  const int n = static_cast<int>(layouts.size());
  // With a cap of zero only the count is returned and list is not touched, so it may be null.
  if (cap == 0) return n;
  int i = 0;
  for (; i < n && i < cap; ++i) list[i] = layouts[i];
  return i;
}

uintptr_t FakePlatform::SetThreadTimer(uintptr_t requestedId, uint32_t periodMs, TimerCallback callback) {
  lastTimerRequestedId = requestedId;
  for (Timer& t : timers_) {
    if (!t.active) {
      // A freed slot is reused but its identifier is not, so a late KillThreadTimer with an old
      // identifier cannot stop the newer timer. When all slots are active the result is 0.
      t = Timer{nextTimerId_++, periodMs, now + periodMs, callback, true};
      return t.id;
    }
  }
  return 0;
}

void FakePlatform::KillThreadTimer(uintptr_t id) {
  for (Timer& t : timers_) {
    if (t.active && t.id == id) t.active = false;
  }
}

int FakePlatform::ActiveTimerCount() const {
  int n = 0;
  for (const Timer& t : timers_) n += t.active ? 1 : 0;
  return n;
}

void FakePlatform::DispatchTimers() {
  for (Timer& t : timers_) {
    // The signed difference keeps the order right when the 32-bit clock wraps: due 0xFFFFFFFB and
    // now 5 differ by 10, so the timer is due.
    if (t.active && static_cast<int32_t>(now - t.due) >= 0) {
      // Set again before the callback, which may kill this timer or start another in its slot.
      // Counting from now drops missed periods: with period 100, due at 1100 and now 1350, it
      // fires once and is next due at 1450.
      t.due = now + (t.period < 10 ? 10 : t.period);
      t.callback();
    }
  }
}

// Picks the earliest due timer afresh each round, because a callback may add or kill timers. From
// 0, with periods of 100 and 250, Advance(300) fires at 100, 200, 250 and 300; the end itself is
// included.
void FakePlatform::Advance(uint32_t ms) {
  const uint32_t end = now + ms;
  for (;;) {
    Timer* next = nullptr;
    for (Timer& t : timers_) {
      if (!t.active || static_cast<int32_t>(end - t.due) < 0) continue;
      if (next == nullptr || static_cast<int32_t>(t.due - next->due) < 0) next = &t;
    }
    if (next == nullptr) break;
    // A timer already overdue fires at the present time, so the clock is not set back to its due
    // moment.
    if (static_cast<int32_t>(next->due - now) > 0) now = next->due;
    // The minimum of 10 ms also lets the loop end: a period of 0 would stay due for ever.
    next->due = now + (next->period < 10 ? 10 : next->period);
    next->callback();
  }
  now = end;
}

int FakePlatform::ForegroundWindowTitle(Char* out, int cap) { return StrCopy(out, cap, foregroundTitle.c_str()); }

bool FakePlatform::ForegroundProcessName(Char* out, int cap) {
  // Leaves out untouched on failure, whereas ProcessImageName empties it first.
  if (!foregroundProcessOpens) return false;
  StrCopy(out, cap, foregroundProcess.c_str());
  return true;
}

Rect FakePlatform::WorkAreaNearPoint(int32_t x, int32_t y) {
  const Rect* best = nullptr;
  int64_t bestDistance = 0;
  for (const Rect& r : monitors) {
    // The right and bottom edges lie outside the area, hence the added 1: with right at 1280, x
    // 1279 is 0 away and x 1280 is 1 away. Squared distances are enough for comparing, and on a
    // tie the earlier monitor stays.
    const int64_t dx = x < r.left ? r.left - x : (x >= r.right ? x - r.right + 1 : 0);
    const int64_t dy = y < r.top ? r.top - y : (y >= r.bottom ? y - r.bottom + 1 : 0);
    const int64_t d = dx * dx + dy * dy;
    if (best == nullptr || d < bestDistance) {
      best = &r;
      bestDistance = d;
    }
  }
  return best == nullptr ? primaryWorkArea : *best;
}

void FakePlatform::InvalidateMainWindow(bool paintNow) {
  ++invalidations;
  if (paintNow) ++immediatePaints;
}

// Shared by all fakes on a thread; the constructor resets it only for the thread it runs on.
thread_local FileOpenError FakePlatform::lastOpenError_ = FileOpenError::kNone;

int FakePlatform::MessageBox(const Char* text, const Char* caption, uint32_t style) {
  std::lock_guard<std::recursive_mutex> lock(callMutex_);
  messages.push_back({text, caption, style});
  std::fprintf(stderr, "MessageBox [%s]: %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
  return messageBoxResult;
}

void FakePlatform::ExitProcess(int code) {
  std::fprintf(stderr, "ExitProcess(%d)\n", code);
  std::fflush(stderr);
  // Ends the process without running destructors or exit handlers, so the stream is flushed first.
  _exit(code);
}

void FakePlatform::DebugOutput(const Char* text) {
  std::lock_guard<std::recursive_mutex> lock(callMutex_);
  debugLines.emplace_back(text);
}

int FakePlatform::ModulePath(Char* out, int cap) { return StrCopy(out, cap, modulePath.c_str()); }

FileHandle FakePlatform::OpenFile(const Char* path, FileMode mode) {
  std::lock_guard<std::recursive_mutex> lock(callMutex_);
  std::u16string p(path);
  // Recorded before any refusal, so failed attempts appear in opens too.
  opens.push_back({p, mode, std::this_thread::get_id()});
  // Checked before the mode is looked at, so a refused write does not empty the file.
  auto refused = openFailures.find(p);
  if (refused != openFailures.end()) {
    lastOpenError_ = refused->second;
    return nullptr;
  }
  if (mode == FileMode::kRead) {
    if (files.count(p) == 0) {
      lastOpenError_ = FileOpenError::kNotFound;
      return nullptr;
    }
  } else {
    if (readOnly) {
      lastOpenError_ = FileOpenError::kOther;
      return nullptr;
    }
    if (mode == FileMode::kWrite) files[p].clear();
    if (mode == FileMode::kAppend) files[p];  // created when missing
  }
  lastOpenError_ = FileOpenError::kNone;
  Open* o = new Open{p, mode, mode == FileMode::kAppend ? files[p].size() : 0, 0};
  open_.push_back(o);
  return o;
}

size_t FakePlatform::ReadFile(FileHandle file, void* data, size_t size) {
  std::lock_guard<std::recursive_mutex> lock(callMutex_);
  Open* o = static_cast<Open*>(file);
  auto it = files.find(o->path);
  // A file deleted while open reads as if at its end.
  if (it == files.end() || o->pos >= it->second.size()) return 0;
  const size_t n = std::min(size, it->second.size() - o->pos);
  std::memcpy(data, it->second.data() + o->pos, n);
  o->pos += n;
  return n;
}

size_t FakePlatform::WriteFile(FileHandle file, const void* data, size_t size) {
  std::lock_guard<std::recursive_mutex> lock(callMutex_);
  Open* o = static_cast<Open*>(file);
  if (o->mode == FileMode::kRead) return 0;
  size_t n = size;
  if (failWriteAfterBytes >= 0) {
    // The limit counts over the handle's whole life and gives a short write, not an error: with a
    // limit of 10 and 8 written, a write of 5 stores 2 bytes and returns 2, and the next returns
    // 0.
    const size_t room = o->written >= static_cast<size_t>(failWriteAfterBytes)
                            ? 0
                            : static_cast<size_t>(failWriteAfterBytes) - o->written;
    n = std::min(n, room);
  }
  std::vector<uint8_t>& bytes = files[o->path];
  // Moves to the present end before each write, so bytes added through another handle are not
  // overwritten.
  if (o->mode == FileMode::kAppend) o->pos = bytes.size();
  if (bytes.size() < o->pos + n) bytes.resize(o->pos + n);
  if (n > 0) std::memcpy(bytes.data() + o->pos, data, n);  // an empty vector has no data()
  o->pos += n;
  o->written += n;
  return n;
}

bool FakePlatform::CloseFile(FileHandle file) {
  std::lock_guard<std::recursive_mutex> lock(callMutex_);
  Open* o = static_cast<Open*>(file);
  for (size_t i = 0; i < open_.size(); ++i) {
    if (open_[i] == o) {
      // Without this the destructor would delete the handle a second time.
      open_.erase(open_.begin() + static_cast<long>(i));
      break;
    }
  }
  const bool writing = o->mode != FileMode::kRead;
  fileLog.push_back(u"close " + o->path);
  delete o;
  // The handle is gone even when failure is reported, so the caller must not close it again.
  return !(failClose && writing);
}

bool FakePlatform::ReplaceFile(const Char* source, const Char* target) {
  std::lock_guard<std::recursive_mutex> lock(callMutex_);
  // Logged before the outcome is known, so refused replacements show in the log; they leave both
  // files as they were.
  fileLog.push_back(u"replace " + std::u16string(source) + u" " + target);
  if (failReplace || readOnly) return false;
  auto it = files.find(source);
  if (it == files.end()) return false;
  files[target] = it->second;
  files.erase(source);
  return true;
}

bool FakePlatform::DeleteFile(const Char* path) {
  std::lock_guard<std::recursive_mutex> lock(callMutex_);
  fileLog.push_back(u"delete " + std::u16string(path));
  return files.erase(path) != 0;
}

bool FakePlatform::FlushFile(FileHandle file) {
  std::lock_guard<std::recursive_mutex> lock(callMutex_);
  const Open* o = static_cast<const Open*>(file);
  fileLog.push_back(u"flush " + o->path);
  return !flushFails && o->mode != FileMode::kRead;
}

void FakePlatform::RequestCaretLocation(uint32_t sequence, bool askPassword) {
  // The two lists grow together, so the same index in each describes one request. Both are filled
  // before the request is forwarded.
  caretRequests.push_back(sequence);
  passwordQuestions.push_back(askPassword);
  if (caretRequestForward != nullptr) caretRequestForward(caretRequestContext, sequence);
}

int FakePlatform::WindowClassName(uintptr_t window, Char* out, int cap) {
  ++classNameLookups;
  auto it = windowClasses.find(window);
  if (it == windowClasses.end()) {
    if (cap > 0) out[0] = 0;
    return 0;
  }
  return StrCopy(out, cap, it->second.c_str());
}

bool FakePlatform::ProcessImageName(uint32_t processId, Char* out, int cap) {
  ++processNameLookups;
  if (cap > 0) out[0] = 0;
  // A name listed here wins even for the foreground process, whatever foregroundProcessOpens says.
  auto it = processNames.find(processId);
  if (it != processNames.end()) {
    StrCopy(out, cap, it->second.c_str());
    return true;
  }
  if (processId != foregroundProcessId || !foregroundProcessOpens) return false;
  StrCopy(out, cap, foregroundProcess.c_str());
  return true;
}

bool FakePlatform::ProcessIntegrityLevel(uint32_t processId, uint32_t* level) {
  ++integrityLookups;
  // The level is written in either case, as 0 when the process is not listed, so the pointer must
  // be valid.
  auto it = integrityLevels.find(processId);
  *level = it == integrityLevels.end() ? 0 : it->second;
  return it != integrityLevels.end();
}

}  // namespace ql::test
