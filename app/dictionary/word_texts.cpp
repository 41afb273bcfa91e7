/*
 * Turns a loaded section of word hashes and zero-terminated texts into three owned arrays, and
 * finds a word's position from its hash by binary search. Parse builds and checks everything in
 * locals and moves it into the members only at the end, so a failed load leaves the table empty.
 * Find relies on the ascending order that Parse enforces.
 */
#include "dictionary/word_texts.h"

#include <new>

#include "dictionary/base_dictionary.h"
#include "dictionary/context_table.h"

namespace ql {

void WordTexts::Clear() {
  hashes_.reset();
  offsets_.reset();
  units_.reset();
  count_ = 0;
}

bool WordTexts::Parse(const uint8_t* data, uint32_t words, uint32_t units) {
  Clear();
  // Both bounds come before the allocations, so a damaged count cannot ask for huge arrays or make
  // words + 1 or units + 1 wrap.
  if (words > kWordTextsMaxWords || units > uint64_t{words} * kWordSlotUnits) return false;
  std::unique_ptr<uint32_t[]> hashes(new (std::nothrow) uint32_t[words + 1]);
  std::unique_ptr<uint32_t[]> offsets(new (std::nothrow) uint32_t[words + 1]);
  std::unique_ptr<Char[]> text(new (std::nothrow) Char[units + 1]);
  if (hashes == nullptr || offsets == nullptr || text == nullptr) return false;
  for (uint32_t i = 0; i < words; ++i) {
    const uint8_t* b = data + 4 * size_t{i};
    hashes[i] = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    if (hashes[i] == 0 || (i > 0 && hashes[i] <= hashes[i - 1])) return false;
  }
  const uint8_t* u = data + 4 * size_t{words};
  for (uint32_t i = 0; i < units; ++i) text[i] = static_cast<Char>(u[2 * i] | (u[2 * i + 1] << 8));
  text[units] = 0;
  uint32_t at = 0;
  for (uint32_t i = 0; i < words; ++i) {
    const uint32_t begin = at;
    while (at < units && text[at] != 0) ++at;
    const uint32_t length = at - begin;
    if (at >= units || length == 0 || length >= static_cast<uint32_t>(kWordSlotUnits)) return false;
    if (WordHash(text.get() + begin) != hashes[i]) return false;
    offsets[i] = begin;
    ++at;  // the terminator
  }
  if (at != units) return false;
  hashes_ = std::move(hashes);
  offsets_ = std::move(offsets);
  units_ = std::move(text);
  count_ = static_cast<int32_t>(words);
  return true;
}

int32_t WordTexts::Find(uint32_t hash) const {
  int32_t lo = 0;
  int32_t hi = count_;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (hashes_[mid] < hash) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  // lo is now the first position whose hash is not below the wanted one, or count_; the range test
  // keeps an empty table from being indexed.
  return lo < count_ && hashes_[lo] == hash ? lo : -1;
}

}  // namespace ql
