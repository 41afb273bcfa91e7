// The words the user never wants offered ("never suggest this word"): a
// sorted set of word texts per dictionary language, and its file
// "<xx>_blocked.txt" beside the program: UTF-16LE with a byte-order mark,
// ";" comment lines (a header), one word a line, CR LF line ends.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "common/text.h"

namespace ql {

inline constexpr int32_t kBlockedCapacity = 100000;
inline constexpr int kBlockedWordUnits = 50;  // 49 units and the terminator
// Room kept free in the set, topped up outside the keyboard hook, so that
// blocking from the popup inside the hook never allocates.
inline constexpr int32_t kBlockedRoom = 1024;

struct BlockedWord {
  Char text[kBlockedWordUnits];
};

enum class BlockedAdd {
  kAdded,
  kRefused,  // there already, or not a word that can be blocked
  kNoRoom,   // the room kept free is used up: KeepRoom makes more
  kFull,     // kBlockedCapacity words are blocked
};

class BlockedWords {
 public:
  BlockedWords();
  // Exact comparison of the units, as the list's own Search compares.
  bool Contains(const Char* word) const;
  // Never allocates. Refused when the word is there already, empty, of 50
  // units or more, or begins with ";".
  BlockedAdd AddInRoom(const Char* word);
  // The same, with room made first when needed: not for the keyboard hook.
  // false when the word was not added.
  bool Add(const Char* word) {
    KeepRoom();
    return AddInRoom(word) == BlockedAdd::kAdded;
  }
  // Allocates when less than half of kBlockedRoom is left free (never past
  // kBlockedCapacity words): not for the keyboard hook.
  void KeepRoom();
  bool HasRoom() const { return words_.size() < words_.capacity(); }
  bool Full() const { return Count() >= kBlockedCapacity; }
  bool Remove(const Char* word);  // false when it was not there
  void Clear() { words_.clear(); }
  // Takes words already sorted and without duplicates; room is kept free.
  void AssignSorted(std::vector<BlockedWord>&& words) {
    words_ = std::move(words);
    KeepRoom();
  }
  int32_t Count() const { return static_cast<int32_t>(words_.size()); }
  const Char* WordAt(int32_t i) const { return words_[static_cast<size_t>(i)].text; }
  const std::vector<BlockedWord>& Words() const { return words_; }

 private:
  // Index of the first word not below word.
  size_t LowerBound(const Char* word) const;
  std::vector<BlockedWord> words_;
};

// Why a line of a blocked-words file was left out.
enum class BlockedLineFault {
  kNone,
  kTooLong,       // 50 units or more
  kBadCharacter,  // a control character or a lone surrogate
  kDuplicate,
  kOverCapacity,
};

struct BlockedFileResult {
  enum class State {
    kMissing,     // no file: nothing blocked
    kUnreadable,  // it may exist but cannot be opened now
    kNotUnicode,  // no UTF-16LE byte-order mark: nothing taken from it
    kRead,        // read, perhaps with faulty lines left out
  };
  State state = State::kMissing;
  int32_t faultyLines = 0;
  int32_t firstFaultyLine = 0;  // 1-based; 0 when none
  BlockedLineFault firstFault = BlockedLineFault::kNone;
  bool truncated = false;  // the file went on past what is read of it
};

// Reads a blocked-words file into words (emptied first), taking every sound
// line. Reads at most kBlockedFileReadLimit bytes.
inline constexpr size_t kBlockedFileReadLimit = 16u << 20;
BlockedFileResult ReadBlockedFile(const Char* path, BlockedWords* words);
// Writes the words with the header through the atomic save path; false when
// the file was not replaced.
bool WriteBlockedFile(const Char* path, const std::vector<BlockedWord>& words);

// "en_blocked.txt", "ro_blocked.txt", "de_", "fr_", "it_" by the
// dictionary's language id (English for any other).
const Char* BlockedFileName(int32_t language);

}  // namespace ql
