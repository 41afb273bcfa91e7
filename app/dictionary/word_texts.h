// The texts of the words a table of word hashes speaks of, so that a word
// found by its hash can be offered. Part of the word-pair table and the
// language model files.
//
// Section (little-endian; its word count W and unit count U are in the
// file's header): W 32-bit hashes in strictly ascending order, then U UTF-16
// units: the W words in the same order, each zero-terminated, 1 to 49 units
// long, each with WordHash equal to its hash. A word's id is its position.
#pragma once

#include <cstdint>
#include <memory>

#include <cstddef>
#include "common/text.h"

namespace ql {

// More words than any table the build makes; a larger count is damage.
inline constexpr uint32_t kWordTextsMaxWords = 200000;

class WordTexts {
 public:
  static size_t SectionBytes(uint32_t words, uint32_t units) { return size_t{words} * 4 + size_t{units} * 2; }
  // Takes the section from SectionBytes(words, units) bytes at data; false
  // (and empty) when anything in it is wrong.
  bool Parse(const uint8_t* data, uint32_t words, uint32_t units);
  void Clear();
  int32_t Count() const { return count_; }
  // The id of the word with this hash, or -1.
  int32_t Find(uint32_t hash) const;
  const Char* Text(int32_t id) const { return units_.get() + offsets_[id]; }
  uint32_t Hash(int32_t id) const { return hashes_[id]; }

 private:
  std::unique_ptr<uint32_t[]> hashes_;
  std::unique_ptr<uint32_t[]> offsets_;
  std::unique_ptr<Char[]> units_;
  int32_t count_ = 0;
};

}  // namespace ql
