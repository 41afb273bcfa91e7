// The language pack file: UTF-16LE with a byte-order mark, an eight-line
// header, then blocks of an "ID:" line, the text's lines and a separator line.
#pragma once

#include <cstdint>

#include "common/platform.h"

namespace ql {

inline constexpr int kPackLineUnits = 2000;

// A pack file open for reading, one UTF-16 unit at a time. Reads go through
// a small buffer so that a pack costs a few platform calls, not one per unit.
class PackFile {
 public:
  PackFile() = default;
  ~PackFile() { Close(); }
  PackFile(const PackFile&) = delete;
  PackFile& operator=(const PackFile&) = delete;

  bool Open(const Char* path);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  // The next unit; false at the end of the file (a lone trailing byte counts
  // as the end).
  bool ReadUnit(Char* unit);

 private:
  FileHandle file_ = nullptr;
  uint8_t buffer_[4096];
  size_t length_ = 0;
  size_t position_ = 0;
};

// Reads one line into buffer (size units, terminator included): carriage
// returns are dropped, a line feed or the end of the file ends the line, and
// a line longer than size - 1 units is cut there, its rest being the next
// line. Returns true when reading stopped at the end of the file. A size of
// 0 or less, or a missing buffer, ends the program (1011, 1012).
bool ReadPackLine(Char* buffer, int size, PackFile* file);

// Whether the file opens and its byte-order mark and header follow the
// rules. Reads nothing beyond the header.
bool IsValidPackFile(const Char* path);

}  // namespace ql
