// Small file helpers on top of the platform's file calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform.h"

namespace ql {

inline constexpr int kPathCapacity = 1000;

// Writes a file so that an interrupted save never destroys the previous copy:
// everything goes to "<target>.tmp" in the same folder, which then replaces
// the target. Any failure removes the temporary file and leaves the target as
// it was.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(const Char* target);
  ~AtomicFileWriter();  // abandons an uncommitted write
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  void Write(const void* data, size_t size);
  void WriteU16(uint16_t value);
  void WriteU32(uint32_t value);
  // Closes and moves the file into place; true when the target now holds
  // everything that was written.
  bool Commit();

 private:
  void Abandon();
  Char target_[kPathCapacity + 8];
  Char temp_[kPathCapacity + 8];
  FileHandle file_ = nullptr;
  bool failed_ = false;
};

// A file opened for reading, closed when this goes out of scope; get() is
// null when it could not be opened.
class FileForReading {
 public:
  explicit FileForReading(const Char* path) : file_(Os().OpenFile(path, FileMode::kRead)) {}
  ~FileForReading() {
    if (file_ != nullptr) Os().CloseFile(file_);
  }
  FileForReading(const FileForReading&) = delete;
  FileForReading& operator=(const FileForReading&) = delete;
  FileHandle get() const { return file_; }

 private:
  FileHandle file_;
};

// Reads exactly size bytes; false at a short read.
bool ReadExact(FileHandle file, void* data, size_t size);
bool ReadU16(FileHandle file, uint16_t* value);
bool ReadU32(FileHandle file, uint32_t* value);
bool WriteExact(FileHandle file, const void* data, size_t size);

// Whether the file can be opened for reading.
bool FileReadable(const Char* path);
// Whether something may stand at the path: it opens, or fails for a reason
// other than "not found" (held by another program, access denied).
bool FileMayExist(const Char* path);

// A free name beside path for a copy kept aside, never an earlier copy's:
// "<path><suffix>", else "<path>.2<suffix>", "<path>.3<suffix>" and so on up
// to 999. Writes it into out (cap units); false when none is free.
bool FreeNameBeside(const Char* path, const Char* suffix, Char* out, int cap);
// Copies source to target byte for byte, through a temporary file beside
// the target; false when the copy is not complete (the target is then as it
// was).
bool CopyFileBytes(const Char* source, const Char* target);

// The folder of the program's executable, ending with its separator: the
// full path cut after the last backslash, or after the last slash when there
// is none. Returns the length.
int ProgramFolder(Char* out, int cap);
// Cuts a full path after its last backslash (or slash) in place.
void CutToFolder(Char* path);

}  // namespace ql
