// The word-pair table: how often one word follows another in a corpus,
// compiled at build time into "en_ctx.bin" beside the word list.
//
// File (little-endian): "QLCX", a 32-bit version (2), a 32-bit pair count N,
// the word count W and unit count U of the texts, then N 64-bit keys in
// strictly ascending order, then N 16-bit counts (each at least 1), then the
// texts of the following words (word_texts.h). A key is WordHash(first word)
// in its high half and WordHash(following word) in its low half, so the
// pairs that follow one word lie together. Words are hashed folded (A-Z to
// a-z), as the dictionary stores them.
#pragma once

#include <cstdint>
#include <memory>

#include "common/text.h"
#include "dictionary/word_texts.h"

namespace ql {

inline constexpr uint32_t kContextTableVersion = 2;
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
  // The pair at index i: its following word's hash and its count.
  uint32_t NextHashAt(int32_t i) const { return static_cast<uint32_t>(keys_[i]); }
  int32_t CountAt(int32_t i) const { return counts_[i]; }
  // The texts of the following words (a word of 50 units or more has none).
  const WordTexts& Words() const { return words_; }

 private:
  std::unique_ptr<uint64_t[]> keys_;
  std::unique_ptr<uint16_t[]> counts_;
  int32_t count_ = 0;
  WordTexts words_;
};

// The program-wide table for English; null outside start-up to shutdown.
extern ContextTable* WordPairs;
// Loads the tables of every language that has one ("en_ctx.bin",
// "ro_ctx.bin", ... from the program folder; an empty table when one is
// missing or damaged) and frees them.
void LoadWordPairs();
void FreeWordPairs();
// The table for a dictionary language (9 English, 24 Romanian, 7 German,
// 12 French, 16 Italian); null when the language has none or it did not
// load. Loaded at start-up only, never on the keystroke path.
const ContextTable* WordPairsFor(int32_t language);

}  // namespace ql
