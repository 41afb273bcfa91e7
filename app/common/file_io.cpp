/*
 * Saves, reads and copies files through the calls of Os(), and derives names and folders from
 * paths. AtomicFileWriter opens a temporary file in its constructor, gathers any write failure in
 * failed_, and lets Commit decide whether the temporary file replaces the target. CopyFileBytes is
 * built on that writer, and FreeNameBeside on FileMayExist. The 16-bit and 32-bit helpers store
 * the low byte first on both the writing and the reading side.
 */
#include "file_io.h"

namespace ql {

AtomicFileWriter::AtomicFileWriter(const Char* target) {
  StrCopy(target_, kPathCapacity + 8, target);
  StrCopy(temp_, kPathCapacity + 8, target);
  StrAppend(temp_, kPathCapacity + 8, u".tmp");
  // The 8 spare units hold ".tmp": a target of 999 units gives 1003 plus the terminator, within
  // 1008. A longer target fails here, before any file is opened.
  if (StrLen(target) >= kPathCapacity) {
    failed_ = true;
    return;
  }
  file_ = Os().OpenFile(temp_, FileMode::kWrite);
  if (file_ == nullptr) failed_ = true;
}

AtomicFileWriter::~AtomicFileWriter() {
  // Commit sets file_ to null, so a committed file is not touched here.
  if (file_ != nullptr) Abandon();
}

// After one short write the later ones are skipped and Commit returns false, so callers need not
// check each write.
void AtomicFileWriter::Write(const void* data, size_t size) {
  if (file_ == nullptr || failed_) return;
  if (Os().WriteFile(file_, data, size) != size) failed_ = true;
}

void AtomicFileWriter::WriteU16(uint16_t value) {
  // Low byte first whatever the machine's own order: 0x1234 is written as 34 12.
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  Write(bytes, 2);
}

void AtomicFileWriter::WriteU32(uint32_t value) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  Write(bytes, 4);
}

void AtomicFileWriter::Abandon() {
  if (file_ != nullptr) Os().CloseFile(file_);
  file_ = nullptr;
  Os().DeleteFile(temp_);
  failed_ = true;
}

// Meant to be called once: it gives up the handle on every path, so a second call finds no file
// and returns false.
bool AtomicFileWriter::Commit() {
  if (file_ == nullptr || failed_) {
    Abandon();
    return false;
  }
  // Without the flush a power cut right after the replace can leave the new
  // name on an empty file; flushed, it holds either the old or the new copy.
  const bool flushed = Os().FlushFile(file_);
  // Closing comes before the replace, and also runs when the flush failed, so that the handle is
  // released either way.
  const bool closed = Os().CloseFile(file_);
  file_ = nullptr;
  if (!flushed || !closed || !Os().ReplaceFile(temp_, target_)) {
    Os().DeleteFile(temp_);
    failed_ = true;
    return false;
  }
  return true;
}

bool ReadExact(FileHandle file, void* data, size_t size) { return Os().ReadFile(file, data, size) == size; }

bool ReadU16(FileHandle file, uint16_t* value) {
  uint8_t b[2];
  if (!ReadExact(file, b, 2)) return false;
  *value = static_cast<uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool ReadU32(FileHandle file, uint32_t* value) {
  uint8_t b[4];
  if (!ReadExact(file, b, 4)) return false;
  *value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
  return true;
}

bool WriteExact(FileHandle file, const void* data, size_t size) { return Os().WriteFile(file, data, size) == size; }

bool FileReadable(const Char* path) {
  FileHandle f = Os().OpenFile(path, FileMode::kRead);
  if (f == nullptr) return false;
  Os().CloseFile(f);
  return true;
}

bool FileMayExist(const Char* path) {
  FileHandle f = Os().OpenFile(path, FileMode::kRead);
  // Only a definite "not found" counts as absent; a locked file still occupies its name.
  if (f == nullptr) return Os().LastOpenError() != FileOpenError::kNotFound;
  Os().CloseFile(f);
  return true;
}

// The 4 is the dot and three digits. A path of 10 units with a suffix of 4 therefore needs a cap
// of at least 19, terminator included.
bool FreeNameBeside(const Char* path, const Char* suffix, Char* out, int cap) {
  // Room for the longest name, ".999" included, so no name is ever cut.
  if (StrLen(path) + StrLen(suffix) + 4 >= cap) return false;
  for (int n = 1; n <= 999; ++n) {
    StrCopy(out, cap, path);
    if (n > 1) {
      Char number[12] = {u'.'};
      FormatInt(number + 1, 11, n);
      StrAppend(out, cap, number);
    }
    StrAppend(out, cap, suffix);
    if (!FileMayExist(out)) return true;
  }
  return false;
}

// The source is opened first, so a missing source creates no temporary file.
bool CopyFileBytes(const Char* source, const Char* target) {
  FileHandle in = Os().OpenFile(source, FileMode::kRead);
  if (in == nullptr) return false;
  AtomicFileWriter out(target);
  uint8_t block[4096];
  for (;;) {
    const size_t n = Os().ReadFile(in, block, sizeof(block));
    if (n == 0) break;
    out.Write(block, n);
  }
  Os().CloseFile(in);
  return out.Commit();
}

// Slashes count only when there is no backslash at all. With neither, cut stays -1 and the path
// becomes empty.
void CutToFolder(Char* path) {
  int cut = -1;
  for (int i = 0; path[i] != 0; ++i) {
    if (path[i] == u'\\') cut = i;
  }
  if (cut < 0) {
    for (int i = 0; path[i] != 0; ++i) {
      if (path[i] == u'/') cut = i;
    }
  }
  path[cut + 1] = 0;
}

int ProgramFolder(Char* out, int cap) {
  if (cap <= 0) return 0;
  Os().ModulePath(out, cap);
  CutToFolder(out);
  return StrLen(out);
}

}  // namespace ql
