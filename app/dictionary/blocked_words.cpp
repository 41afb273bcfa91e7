/*
 * Keeps the blocked words as one sorted array, so that lookup, insertion and removal share a
 * single binary search, and moves that array to and from a UTF-16LE text file. Reading goes
 * through a buffered reader that hands out one unit at a time; lines are collected in file order,
 * sorted through an index array, stripped of duplicates and excess, and handed over already
 * sorted. Writing fills a byte buffer and passes it in blocks to an atomic writer. Insertion
 * without allocation depends on KeepRoom having been called beforehand.
 */
#include "dictionary/blocked_words.h"

#include <algorithm>
#include <cstring>

#include "common/file_io.h"
#include "common/platform.h"

namespace ql {

namespace {

constexpr Char kByteOrderMark = 0xFEFF;

// Each line starts with ";" so that ReadBlockedFile skips it; a header line without it would come
// back as a blocked word.
const Char* const kHeaderLines[] = {
    u";Quillo never suggests the words in this file (one word a line).",
    u";Lines starting with ; (semicolon) are comments; empty lines are ignored.",
    u";Use the Manage Words window to block or unblock a word.",
};

bool IsHighSurrogate(Char c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(Char c) { return c >= 0xDC00 && c <= 0xDFFF; }

// A word can only be blocked when every unit could come from a word list:
// no control characters, surrogates only in pairs.
bool SoundWord(const Char* w, int len) {
  for (int i = 0; i < len; ++i) {
    const Char c = w[i];
    if (c < 0x20 || c == 0x7F || c == kByteOrderMark) return false;
    if (IsHighSurrogate(c)) {
      // The pair D83D DE00 passes and both units are stepped over; D83D at the end or before an
      // ordinary letter refuses the word.
      if (i + 1 >= len || !IsLowSurrogate(w[i + 1])) return false;
      ++i;
    } else if (IsLowSurrogate(c)) {
      return false;
    }
  }
  return true;
}

class BoundedUnitReader {
 public:
  BoundedUnitReader(FileHandle file, size_t limit) : file_(file), limit_(limit) {}
  bool Next(Char* unit) {
    if (pos_ + 2 > size_) {
      if (total_ >= limit_) {
        limited_ = true;
        return false;
      }
      const size_t keep = size_ - pos_;
      // A read may end in the middle of a unit. After 8191 bytes, 4095 units are handed out and
      // the byte at 8190 moves to the front, where the next read continues behind it.
      if (keep == 1) buffer_[0] = buffer_[pos_];
      size_t want = sizeof(buffer_) - keep;
      if (want > limit_ - total_) want = limit_ - total_;
      const size_t got = Os().ReadFile(file_, buffer_ + keep, want);
      total_ += got;
      size_ = keep + got;
      pos_ = 0;
      // A single byte left at the end of the file is no unit and is dropped.
      if (size_ < 2) return false;
    }
    *unit = static_cast<Char>(buffer_[pos_] | (buffer_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  // Whether reading stopped at the limit with more of the file left.
  bool Limited() {
    // A file of exactly the limit also stops there, so one more byte is tried. This moves the file
    // position, so it belongs after the last Next and before the file is closed.
    if (!limited_) return false;
    uint8_t probe = 0;
    return Os().ReadFile(file_, &probe, 1) == 1;
  }

 private:
  FileHandle file_;
  size_t limit_;
  size_t total_ = 0;
  bool limited_ = false;
  uint8_t buffer_[8192] = {};
  size_t size_ = 0;
  size_t pos_ = 0;
};

void AppendUnits(std::vector<uint8_t>* out, const Char* units, int count) {
  for (int i = 0; i < count; ++i) {
    out->push_back(static_cast<uint8_t>(units[i]));
    out->push_back(static_cast<uint8_t>(units[i] >> 8));
  }
}

void AppendLine(std::vector<uint8_t>* out, const Char* text) {
  AppendUnits(out, text, StrLen(text));
  static const Char kLineEnd[] = {u'\r', u'\n'};
  AppendUnits(out, kLineEnd, 2);
}

}  // namespace

BlockedWords::BlockedWords() {
  // Blocking a word from the popup happens inside the keyboard hook: room
  // for the usual number of blocked words is taken at once.
  words_.reserve(kBlockedRoom);
}

void BlockedWords::KeepRoom() {
  const size_t size = words_.size();
  // With 600 words in a capacity of 1024, 424 places are free, fewer than 512, so 1624 are
  // reserved. At 99,500 words the request is cut to 100,000.
  if (words_.capacity() - size >= static_cast<size_t>(kBlockedRoom / 2)) return;
  words_.reserve(std::min(size + static_cast<size_t>(kBlockedRoom), static_cast<size_t>(kBlockedCapacity)));
}

size_t BlockedWords::LowerBound(const Char* word) const {
  size_t lo = 0;
  size_t hi = words_.size();
  // Words before lo are below the searched word and words from hi on are not; the loop ends when
  // the two meet, at the size of the array if every word is below.
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (StrCompare(words_[mid].text, word) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

bool BlockedWords::Contains(const Char* word) const {
  if (words_.empty()) return false;
  const size_t at = LowerBound(word);
  return at < words_.size() && StrEqual(words_[at].text, word);
}

BlockedAdd BlockedWords::AddInRoom(const Char* word) {
  const int len = StrLen(word);
  // A word beginning with ";" would read back as a comment.
  if (len == 0 || len >= kBlockedWordUnits || word[0] == u';') return BlockedAdd::kRefused;
  const size_t at = LowerBound(word);
  // Tested before Full, so that a word already in a full set is reported as refused, not as full.
  if (at < words_.size() && StrEqual(words_[at].text, word)) return BlockedAdd::kRefused;
  if (Full()) return BlockedAdd::kFull;
  // Inserting into a full array would reallocate it.
  if (!HasRoom()) return BlockedAdd::kNoRoom;
  // The zeroed slot supplies the terminator, since only the len units, at most 49, are copied.
  BlockedWord w{};
  std::memcpy(w.text, word, sizeof(Char) * static_cast<size_t>(len));
  words_.insert(words_.begin() + static_cast<std::ptrdiff_t>(at), w);
  return BlockedAdd::kAdded;
}

bool BlockedWords::Remove(const Char* word) {
  const size_t at = LowerBound(word);
  if (at >= words_.size() || !StrEqual(words_[at].text, word)) return false;
  words_.erase(words_.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

BlockedFileResult ReadBlockedFile(const Char* path, BlockedWords* words) {
  BlockedFileResult result;
  // Emptied before the file is opened, so every early return leaves an empty set.
  words->Clear();
  FileHandle file = Os().OpenFile(path, FileMode::kRead);
  if (file == nullptr) {
    result.state = Os().LastOpenError() == FileOpenError::kNotFound ? BlockedFileResult::State::kMissing
                                                                     : BlockedFileResult::State::kUnreadable;
    return result;
  }
  BoundedUnitReader reader(file, kBlockedFileReadLimit);
  Char unit = 0;
  // The low byte comes first, so the bytes FF FE match; an empty file or one in the opposite byte
  // order ends here.
  if (!reader.Next(&unit) || unit != kByteOrderMark) {
    Os().CloseFile(file);
    result.state = BlockedFileResult::State::kNotUnicode;
    return result;
  }
  result.state = BlockedFileResult::State::kRead;
  // Words are collected unsorted and sorted once: adding 100,000 lines one
  // by one into a sorted array would move the array 100,000 times.
  std::vector<BlockedWord> taken;
  // Runs parallel to taken: lineOf[i] is the line that taken[i] came from.
  std::vector<int32_t> lineOf;
  auto fault = [&result](int32_t line, BlockedLineFault why) {
    if (result.faultyLines++ == 0) {
      result.firstFaultyLine = line;
      result.firstFault = why;
    }
  };
  Char line[kBlockedWordUnits];
  int32_t lineNumber = 0;
  bool more = true;
  while (more) {
    ++lineNumber;
    int len = 0;
    bool tooLong = false;
    bool cr = false;
    for (;;) {
      // The end of the file closes a line as LF does, so a last word without a line end still
      // counts. A CR pending at that point is discarded.
      if (!reader.Next(&unit)) {
        more = false;
        break;
      }
      if (unit == u'\n') break;
      if (cr) {  // a CR not followed by LF is part of the line: a bad character
        if (len < kBlockedWordUnits - 1) line[len++] = u'\r'; else tooLong = true;
        cr = false;
      }
      if (unit == u'\r') {
        cr = true;
        continue;
      }
      if (len < kBlockedWordUnits - 1) {
        line[len++] = unit;
      } else {
        // The rest of an overlong line is still consumed up to its LF, so that its tail is not
        // taken for another word.
        tooLong = true;
      }
    }
    line[len] = 0;
    if (!more && len == 0 && !tooLong) break;
    // Tested before tooLong, so a comment may have any length without counting as a fault.
    if (line[0] == u';' || (len == 0 && !tooLong)) continue;
    if (tooLong) {
      fault(lineNumber, BlockedLineFault::kTooLong);
    } else if (!SoundWord(line, len)) {
      fault(lineNumber, BlockedLineFault::kBadCharacter);
    } else {
      BlockedWord w{};
      std::memcpy(w.text, line, sizeof(Char) * static_cast<size_t>(len));
      taken.push_back(w);
      lineOf.push_back(lineNumber);
    }
  }
  result.truncated = reader.Limited();
  Os().CloseFile(file);

  // Sorted by word, then by line, so that of two equal lines the later one
  // is the duplicate and lines past the capacity are the last ones.
  std::vector<int32_t> order(taken.size());
  // Sorting indices leaves taken in file order, which the capacity pass below relies on.
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  std::sort(order.begin(), order.end(), [&taken](int32_t a, int32_t b) {
    const int c = StrCompare(taken[static_cast<size_t>(a)].text, taken[static_cast<size_t>(b)].text);
    return c != 0 ? c < 0 : a < b;
  });
  std::vector<bool> keep(taken.size(), false);
  int32_t kept = 0;
  std::vector<std::pair<int32_t, BlockedLineFault>> dropped;
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = static_cast<size_t>(order[k]);
    if (k > 0 && StrEqual(taken[i].text, taken[static_cast<size_t>(order[k - 1])].text)) {
      dropped.push_back({lineOf[i], BlockedLineFault::kDuplicate});
    } else {
      keep[i] = true;
      ++kept;
    }
  }
  // Over the capacity: the last lines of the file give way.
  for (size_t i = taken.size(); i-- > 0 && kept > kBlockedCapacity;) {
    if (!keep[i]) continue;
    keep[i] = false;
    --kept;
    dropped.push_back({lineOf[i], BlockedLineFault::kOverCapacity});
  }
  for (const auto& d : dropped) {
    if (result.faultyLines == 0 || d.first < result.firstFaultyLine) {
      result.firstFaultyLine = d.first;
      result.firstFault = d.second;
    }
    ++result.faultyLines;
  }
  std::vector<BlockedWord> out;
  // Reserving the spare room here normally spares AssignSorted a second allocation and copy.
  out.reserve(std::min(static_cast<size_t>(kept) + kBlockedRoom, static_cast<size_t>(kBlockedCapacity)));
  // Walking order rather than taken yields the sorted, duplicate-free sequence that AssignSorted
  // requires.
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = static_cast<size_t>(order[k]);
    if (keep[i]) out.push_back(taken[i]);
  }
  words->AssignSorted(std::move(out));
  return result;
}

bool WriteBlockedFile(const Char* path, const std::vector<BlockedWord>& words) {
  std::vector<uint8_t> bytes;
  bytes.reserve(64 * 1024);
  const Char bom = kByteOrderMark;
  AppendUnits(&bytes, &bom, 1);
  for (const Char* line : kHeaderLines) AppendLine(&bytes, line);
  AtomicFileWriter writer(path);
  if (!writer.IsOpen()) return false;
  for (const BlockedWord& w : words) {
    AppendLine(&bytes, w.text);
    // A word line takes at most 102 bytes, so flushing at 60 KB keeps the buffer within the 64 KB
    // reserved.
    if (bytes.size() >= 60 * 1024) {
      writer.Write(bytes.data(), bytes.size());
      bytes.clear();
    }
  }
  writer.Write(bytes.data(), bytes.size());
  return writer.Commit();
}

const Char* BlockedFileName(int32_t language) {
  switch (language) {
    case 24:
      return u"ro_blocked.txt";
    case 7:
      return u"de_blocked.txt";
    case 12:
      return u"fr_blocked.txt";
    case 16:
      return u"it_blocked.txt";
    default:
      return u"en_blocked.txt";
  }
}

}  // namespace ql
