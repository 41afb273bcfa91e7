/*
 * Loads sorted tables of word pairs from binary files and answers how often one word follows
 * another. LoadWordPairs fills one table per language, and WordPairsFor hands out a table only
 * when its load succeeded. A lookup takes two steps: Following finds the stretch of keys that
 * share a first word, then CountIn searches that stretch for the next word. Both are binary
 * searches, so they depend on the strict key order that Load enforces.
 */
#include "dictionary/context_table.h"

#include <new>

#include "common/file_io.h"
#include "common/platform.h"
#include "dictionary/base_dictionary.h"

namespace ql {

ContextTable* WordPairs = nullptr;

namespace {

// The other languages' tables, in the order of kOtherLanguages.
constexpr int32_t kOtherLanguages[] = {24, 7, 12, 16};
constexpr const Char* kOtherFiles[] = {u"ro_ctx.bin", u"de_ctx.bin", u"fr_ctx.bin", u"it_ctx.bin"};
// The loops over languages stop at this count and use one index for all three arrays, so a new
// language needs an entry in both lists above and a higher count.
constexpr int kOtherCount = 4;
ContextTable* g_otherPairs[kOtherCount] = {};

// Load's result is dropped: a failed load leaves an empty table, which WordPairsFor turns into
// null.
void LoadBeside(ContextTable* table, const Char* name) {
  Char path[kPathCapacity + 32];
  ProgramFolder(path, kPathCapacity);
  StrAppend(path, kPathCapacity + 32, name);
  table->Load(path);
}

uint64_t LittleEndian64(const uint8_t* b) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

}  // namespace

// Each unit goes in low byte first, then high byte. The keys in the files hold these hashes, so a
// change here calls for rebuilt files.
uint32_t WordHash(const Char* word) {
  uint32_t h = 2166136261u;
  for (const Char* p = word; *p != 0; ++p) {
    const Char c = FoldChar(*p);
    h = (h ^ static_cast<uint32_t>(c & 0xFF)) * 16777619u;
    h = (h ^ static_cast<uint32_t>(c >> 8)) * 16777619u;
  }
  return h != 0 ? h : 1;
}

bool ContextTable::Load(const Char* path) {
  // The old contents go first and count_ is set last, so every failing return leaves IsLoaded
  // false. A Range taken before a reload is no longer valid.
  keys_.reset();
  counts_.reset();
  count_ = 0;
  words_.Clear();
  FileForReading file(path);
  if (file.get() == nullptr) return false;
  uint8_t magic[4];
  uint32_t version = 0;
  uint32_t count = 0;
  uint32_t words = 0;
  uint32_t units = 0;
  if (!ReadExact(file.get(), magic, 4) || !ReadU32(file.get(), &version) || !ReadU32(file.get(), &count) ||
      !ReadU32(file.get(), &words) || !ReadU32(file.get(), &units)) {
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (magic[i] != kContextTableMagic[i]) return false;
  }
  if (version != kContextTableVersion || count == 0 || count > kContextTableMaxPairs) return false;
  // The sizes are bounded before anything is allocated from them; the product is taken in 64 bits
  // so that it cannot wrap.
  if (words > kWordTextsMaxWords || units > uint64_t{words} * kWordSlotUnits) return false;
  std::unique_ptr<uint64_t[]> keys(new (std::nothrow) uint64_t[count]);
  std::unique_ptr<uint16_t[]> counts(new (std::nothrow) uint16_t[count]);
  if (keys == nullptr || counts == nullptr) return false;
  // In blocks, straight into the tables.
  constexpr uint32_t kBlock = 4096;
  uint8_t buffer[kBlock * 8];
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = count - done < kBlock ? count - done : kBlock;
    if (!ReadExact(file.get(), buffer, size_t{n} * 8)) return false;
    for (uint32_t i = 0; i < n; ++i) {
      const uint64_t key = LittleEndian64(buffer + 8 * i);
      // Strictly ascending, and neither half the "no word" hash.
      if ((done + i > 0 && key <= keys[done + i - 1]) || (key >> 32) == 0 || (key & 0xFFFFFFFFu) == 0) return false;
      keys[done + i] = key;
    }
    done += n;
  }
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = count - done < kBlock ? count - done : kBlock;
    if (!ReadExact(file.get(), buffer, size_t{n} * 2)) return false;
    for (uint32_t i = 0; i < n; ++i) {
      const uint16_t c = static_cast<uint16_t>(buffer[2 * i] | (buffer[2 * i + 1] << 8));
      if (c == 0) return false;
      counts[done + i] = c;
    }
    done += n;
  }
  const size_t textBytes = WordTexts::SectionBytes(words, units);
  std::unique_ptr<uint8_t[]> text(new (std::nothrow) uint8_t[textBytes + 1]);
  if (text == nullptr || !ReadExact(file.get(), text.get(), textBytes)) return false;
  uint8_t extra;
  if (Os().ReadFile(file.get(), &extra, 1) != 0) return false;  // trailing bytes: not this format
  if (!words_.Parse(text.get(), words, units)) return false;
  keys_ = std::move(keys);
  counts_ = std::move(counts);
  count_ = static_cast<int32_t>(count);
  return true;
}

// Finds the first key not below the lowest possible pair, then the first key above the highest.
// With first halves 3, 5, 5, 9, asking for 5 gives [1, 3) and asking for 4 gives the empty [1, 1).
ContextTable::Range ContextTable::Following(uint32_t firstHash) const {
  const uint64_t lowest = PairKey(firstHash, 0);
  const uint64_t highest = PairKey(firstHash, 0xFFFFFFFFu);
  int32_t lo = 0;
  int32_t hi = count_;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (keys_[mid] < lowest) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  Range r{lo, lo};
  // Only the upper bound is reset: keys before lo are already known to be too small.
  hi = count_;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (keys_[mid] <= highest) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  r.end = lo;
  return r;
}

int32_t ContextTable::CountIn(Range range, uint32_t nextHash) const {
  // Must come before the read of keys_[range.begin], which may lie past the last key when the
  // range is empty.
  if (range.begin >= range.end) return 0;
  // The first word's hash is taken from the range's own first key, so the range must come from
  // Following on this same table.
  const uint64_t key = (keys_[range.begin] & 0xFFFFFFFF00000000ull) | nextHash;
  int32_t lo = range.begin;
  int32_t hi = range.end;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (keys_[mid] < key) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo < range.end && keys_[lo] == key ? counts_[lo] : 0;
}

void LoadWordPairs() {
  // A repeated call reloads into the existing objects, so pointers to them stay valid.
  if (WordPairs == nullptr) WordPairs = new ContextTable;
  LoadBeside(WordPairs, u"en_ctx.bin");
  for (int i = 0; i < kOtherCount; ++i) {
    if (g_otherPairs[i] == nullptr) g_otherPairs[i] = new ContextTable;
    LoadBeside(g_otherPairs[i], kOtherFiles[i]);
  }
}

// Pointers obtained from WordPairsFor dangle after this call.
void FreeWordPairs() {
  delete WordPairs;
  WordPairs = nullptr;
  for (ContextTable*& t : g_otherPairs) {
    delete t;
    t = nullptr;
  }
}

const ContextTable* WordPairsFor(int32_t language) {
  const ContextTable* table = nullptr;
  if (language == 9) table = WordPairs;
  for (int i = 0; i < kOtherCount; ++i) {
    if (kOtherLanguages[i] == language) table = g_otherPairs[i];
  }
  return table != nullptr && table->IsLoaded() ? table : nullptr;
}

}  // namespace ql
