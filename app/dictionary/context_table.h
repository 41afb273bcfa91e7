// The word-pair table: how often one word follows another in a corpus,
// compiled at build time into "en_ctx.bin" beside the word list.
//
// File (little-endian): "QLCX", a 32-bit version (1), a 32-bit pair count N,
// then N 64-bit keys in strictly ascending order, then N 16-bit counts (each
// at least 1). A key is WordHash(first word) in its high half and
// WordHash(following word) in its low half, so the pairs that follow one word
// lie together. Words are hashed folded (A-Z to a-z), as the dictionary
// stores them.
#pragma once

#include <cstdint>
#include <memory>

#include "common/text.h"

namespace ql {

inline constexpr uint32_t kContextTableVersion = 1;
inline constexpr uint8_t kContextTableMagic[4] = {'Q', 'L', 'C', 'X'};
// More pairs than any table the build makes; a larger count is damage.
inline constexpr uint32_t kContextTableMaxPairs = 4000000;

// FNV-1a over the UTF-16 units; never 0, which means "no word".
uint32_t WordHash(const Char* word);

inline uint64_t PairKey(uint32_t first, uint32_t next) { return (static_cast<uint64_t>(first) << 32) | next; }

class ContextTable {
 public:
  // The pairs whose first word has one hash: [begin, end) of the table.
  struct Range {
    int32_t begin = 0;
    int32_t end = 0;
  };

  // Replaces the table by a file. A missing or damaged file leaves the table
  // empty and returns false; nothing is reported to the user here.
  bool Load(const Char* path);
  bool IsLoaded() const { return count_ > 0; }
  int32_t PairCount() const { return count_; }

  Range Following(uint32_t firstHash) const;
  // How often the word of nextHash follows within the range; 0 when never
  // (or seen only once in the corpus: such pairs are not kept).
  int32_t CountIn(Range range, uint32_t nextHash) const;

 private:
  std::unique_ptr<uint64_t[]> keys_;
  std::unique_ptr<uint16_t[]> counts_;
  int32_t count_ = 0;
};

// The program-wide table for English; null outside start-up to shutdown.
extern ContextTable* WordPairs;
// Loads "en_ctx.bin" from the program folder (an empty table when it is
// missing or damaged) and frees it.
void LoadWordPairs();
void FreeWordPairs();

}  // namespace ql
