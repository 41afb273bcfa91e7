/*
 * Stands in for the operating system while fuzzing: files are byte vectors in a map keyed by path,
 * and a handle is the address of a slot in a fixed table that points at one of those vectors.
 * Constructing the object makes it the current platform, so it must exist before the code under
 * test runs. A target calls Reset, sets its files, runs the code, then inspects the messages,
 * files and open handles left behind. Misuse of a handle fails a check at once.
 */
#include "fuzz_platform.h"

#include <algorithm>
#include <cstring>

namespace ql::fuzz {

FuzzPlatform::FuzzPlatform() { SetPlatform(this); }
FuzzPlatform::~FuzzPlatform() { SetPlatform(nullptr); }

// The slots are emptied before the files because they point into files_. modulePath keeps its
// value from run to run.
void FuzzPlatform::Reset() {
  for (Open& o : open_) o = Open{};
  files_.clear();
  readOnly = false;
  failReplace = false;
  messages = 0;
  lastMessage.clear();
}

void FuzzPlatform::SetFile(const std::u16string& path, const uint8_t* data, size_t size) {
  files_[path].assign(data, data + size);
}

int FuzzPlatform::OpenHandles() const {
  int n = 0;
  for (const Open& o : open_) n += o.used ? 1 : 0;
  return n;
}

int FuzzPlatform::KeyName(uint32_t, Char* out, int cap) {
  if (cap > 0) out[0] = 0;
  return 0;
}

// A capacity of 0 asks for the number of layouts only, and list is then left untouched.
int FuzzPlatform::KeyboardLayoutList(int cap, uintptr_t* list) {
  if (cap == 0) return 1;
  list[0] = 0x04090409;
  return 1;
}

int FuzzPlatform::ForegroundWindowTitle(Char* out, int cap) {
  if (cap > 0) out[0] = 0;
  return 0;
}

int FuzzPlatform::MessageBox(const Char* text, const Char*, uint32_t) {
  ++messages;
  lastMessage = text;
  return 1;
}

// Throws instead of ending the process, so the fuzzer can go on with the next input. The caller
// has to catch FatalExit, as a target does by running the code through RunToExit.
void FuzzPlatform::ExitProcess(int code) { throw FatalExit{code}; }

int FuzzPlatform::ModulePath(Char* out, int cap) { return StrCopy(out, cap, modulePath.c_str()); }

FileHandle FuzzPlatform::OpenFile(const Char* path, FileMode mode) {
  QL_FUZZ_CHECK(path != nullptr);
  std::u16string p(path);
  if (mode == FileMode::kRead) {
    // Set ahead of the lookup, and replaced by kNone below once the file is known to exist.
    lastOpenError_ = FileOpenError::kNotFound;
    if (files_.count(p) == 0) return nullptr;
  } else if (readOnly) {
    lastOpenError_ = FileOpenError::kOther;
    return nullptr;
  }
  lastOpenError_ = FileOpenError::kNone;
  for (Open& o : open_) {
    if (o.used) continue;
    // Creates an empty file when writing or appending to a new path. A path opened for reading is
    // already known to exist here.
    std::vector<uint8_t>& bytes = files_[p];
    if (mode == FileMode::kWrite) bytes.clear();
    o = Open{true, &bytes, mode, mode == FileMode::kAppend ? bytes.size() : 0};
    return &o;
  }
  // Every handle in use: the code under test leaks them.
  QL_FUZZ_CHECK(!"more than 32 files open at once");
  return nullptr;
}

size_t FuzzPlatform::ReadFile(FileHandle file, void* data, size_t size) {
  Open* o = static_cast<Open*>(file);
  QL_FUZZ_CHECK(o != nullptr && o->used);
  const std::vector<uint8_t>& bytes = *o->bytes;
  if (o->mode != FileMode::kRead || o->pos >= bytes.size()) return 0;
  // A read near the end is short: with 10 bytes and the position at 8, asking for 4 returns 2, and
  // the next call returns 0.
  const size_t n = std::min(size, bytes.size() - o->pos);
  std::memcpy(data, bytes.data() + o->pos, n);
  o->pos += n;
  return n;
}

size_t FuzzPlatform::WriteFile(FileHandle file, const void* data, size_t size) {
  Open* o = static_cast<Open*>(file);
  QL_FUZZ_CHECK(o != nullptr && o->used);
  if (o->mode == FileMode::kRead) return 0;
  std::vector<uint8_t>& bytes = *o->bytes;
  // Moves to the current end before each write, so data added through another handle meanwhile is
  // not overwritten.
  if (o->mode == FileMode::kAppend) o->pos = bytes.size();
  if (bytes.size() < o->pos + size) bytes.resize(o->pos + size);
  std::memcpy(bytes.data() + o->pos, data, size);
  o->pos += size;
  return size;
}

bool FuzzPlatform::CloseFile(FileHandle file) {
  Open* o = static_cast<Open*>(file);
  // Frees the slot, so closing the same handle again fails the check above until the slot is
  // reused.
  QL_FUZZ_CHECK(o != nullptr && o->used);
  *o = Open{};
  return true;
}

bool FuzzPlatform::IsOpen(const std::vector<uint8_t>* bytes) const {
  for (const Open& o : open_) {
    if (o.used && o.bytes == bytes) return true;
  }
  return false;
}

// As on Windows, a file that is open can be neither moved nor deleted.
bool FuzzPlatform::ReplaceFile(const Char* source, const Char* target) {
  if (failReplace || readOnly) return false;
  auto it = files_.find(source);
  if (it == files_.end() || IsOpen(&it->second)) return false;
  auto old = files_.find(target);
  if (old != files_.end() && IsOpen(&old->second)) return false;
  // The content is taken out before its entry is erased, since erasing destroys the vector. The
  // target need not exist beforehand.
  std::vector<uint8_t> bytes = std::move(it->second);
  files_.erase(it);
  files_[target] = std::move(bytes);
  return true;
}

bool FuzzPlatform::DeleteFile(const Char* path) {
  auto it = files_.find(path);
  if (it == files_.end() || IsOpen(&it->second)) return false;
  files_.erase(it);
  return true;
}

}  // namespace ql::fuzz
