#include "dictionary/match_orders.h"

#include <algorithm>
#include <cstring>

#include "common/base_letters.h"
#include "dictionary/base_dictionary.h"

namespace ql {

namespace {

constexpr int kTableEnd = kBaseLetterTableEnd;

constexpr Char LowerInTable(int c) {
  if (c >= u'A' && c <= u'Z') return static_cast<Char>(c + 32);
  if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return static_cast<Char>(c + 32);
  if (c == 0x0130) return u'i';  // İ
  if (c == 0x0178) return 0x00FF;  // Ÿ
  // Capital and small letter side by side: the capital even here, odd in
  // 0x0139-0x0148 and 0x0179-0x017E.
  if ((c >= 0x0100 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177) || (c >= 0x0200 && c <= 0x021F) ||
      (c >= 0x0222 && c <= 0x0233)) {
    return (c & 1) == 0 ? static_cast<Char>(c + 1) : static_cast<Char>(c);
  }
  if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) {
    return (c & 1) != 0 ? static_cast<Char>(c + 1) : static_cast<Char>(c);
  }
  return static_cast<Char>(c);
}

Char LowerBeyondTable(Char c) {
  if (c >= 0x0391 && c <= 0x03AB && c != 0x03A2) return static_cast<Char>(c + 32);  // Greek
  if (c == 0x0386) return 0x03AC;
  if (c >= 0x0388 && c <= 0x038A) return static_cast<Char>(c + 37);
  if (c == 0x038C) return 0x03CC;
  if (c == 0x038E || c == 0x038F) return static_cast<Char>(c + 63);
  if (c >= 0x0410 && c <= 0x042F) return static_cast<Char>(c + 32);  // Cyrillic
  if (c >= 0x0400 && c <= 0x040F) return static_cast<Char>(c + 80);
  if (c == 0x1E9E) return 0x00DF;  // ẞ
  return c;
}

struct KeyTables {
  Char lower[kTableEnd];
  Char first[kTableEnd];   // the folded key's unit for each unit
  Char second[kTableEnd];  // its second unit, or 0
};

constexpr KeyTables MakeKeyTables() {
  KeyTables t{};
  for (int c = 0; c < kTableEnd; ++c) {
    t.lower[c] = LowerInTable(c);
    t.first[c] = BaseLetterOf(t.lower[c]);
    t.second[c] = 0;
  }
  t.first[0x00DF] = u's';  // ß
  t.second[0x00DF] = u's';
  t.first[0x00C6] = t.first[0x00E6] = u'a';  // Æ æ
  t.second[0x00C6] = t.second[0x00E6] = u'e';
  t.first[0x0152] = t.first[0x0153] = u'o';  // Œ œ
  t.second[0x0152] = t.second[0x0153] = u'e';
  return t;
}

constexpr KeyTables kKeys = MakeKeyTables();

inline Char Lower(Char c) { return c < kTableEnd ? kKeys.lower[c] : LowerBeyondTable(c); }

// The folded key's units for c: the first returned, the second (0 when there
// is none) in *second.
inline Char Fold(Char c, Char* second) {
  if (c < kTableEnd) {
    *second = kKeys.second[c];
    return kKeys.first[c];
  }
  if (c == 0x1E9E) {
    *second = u's';
    return u's';
  }
  *second = 0;
  return LowerBeyondTable(c);
}

inline bool FoldsToItself(Char c) {
  return c < kTableEnd ? kKeys.first[c] == c && kKeys.second[c] == 0 : c != 0x1E9E && LowerBeyondTable(c) == c;
}

// The folded key of a text, one unit at a time; 0 at its end, and from then on.
struct FoldedReader {
  const Char* p;
  Char pending = 0;
  Char Next() {
    if (pending != 0) {
      const Char c = pending;
      pending = 0;
      return c;
    }
    const Char c = *p;
    if (c == 0) return 0;
    ++p;
    return Fold(c, &pending);
  }
};

// The first eight units of a folded key, packed so that comparing the
// numbers compares those units (units past the key's end are 0).
struct PackedPrefix {
  uint64_t high, low;
};

inline PackedPrefix PackFoldedPrefix(FoldedReader& r) {
  uint64_t key[2] = {0, 0};
  for (int u = 0; u < 8; ++u) key[u / 4] = key[u / 4] << 16 | r.Next();
  return {key[0], key[1]};
}

}  // namespace

Char LowerOf(Char c) { return Lower(c); }

int ToCaseKey(Char* out, int cap, const Char* text) {
  if (cap <= 0) return 0;
  int n = 0;
  for (; text[n] != 0 && n < cap - 1; ++n) out[n] = Lower(text[n]);
  out[n] = 0;
  return n;
}

int CompareListOrder(const Char* a, const Char* b) {
  int i = 0;
  while (a[i] == b[i]) {
    if (a[i] == 0) return 0;
    ++i;
  }
  // The first difference decides unless it is one of case only.
  for (int k = i;; ++k) {
    const Char x = Lower(a[k]);
    const Char y = Lower(b[k]);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) break;
  }
  return a[i] < b[i] ? -1 : 1;
}

int CompareCaseKey(const Char* keyPrefix, const Char* text) {
  for (;; ++keyPrefix, ++text) {
    const Char a = *keyPrefix;
    const Char b = Lower(*text);
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
}

bool CaseKeyStartsWith(const Char* text, const Char* keyPrefix) {
  for (; *keyPrefix != 0; ++keyPrefix, ++text) {
    if (*text == 0 || Lower(*text) != *keyPrefix) return false;
  }
  return true;
}

int ToFoldedKey(Char* out, int cap, const Char* text) {
  if (cap <= 0) return 0;
  int n = 0;
  for (; *text != 0; ++text) {
    Char second = 0;
    const Char first = Fold(*text, &second);
    if (n + (second != 0 ? 2 : 1) > cap - 1) break;
    out[n++] = first;
    if (second != 0) out[n++] = second;
  }
  out[n] = 0;
  return n;
}

int CompareFoldedKey(const Char* keyPrefix, const Char* text) {
  FoldedReader r{text};
  for (;; ++keyPrefix) {
    const Char a = *keyPrefix;
    const Char b = r.Next();
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
}

bool FoldedKeyStartsWith(const Char* text, const Char* keyPrefix) {
  FoldedReader r{text};
  for (; *keyPrefix != 0; ++keyPrefix) {
    if (r.Next() != *keyPrefix) return false;
  }
  return true;
}

int CompareFoldedOrder(const Char* a, const Char* b) {
  // Equal units fold alike, so only what follows the common beginning needs
  // folding; neighbours in a sorted list share most of theirs.
  int i = 0;
  while (a[i] == b[i]) {
    if (a[i] == 0) return 0;
    ++i;
  }
  // Two units that are their own folded key decide at once (a terminator
  // is one too); this is the common case, and a load checks a carried
  // order pair by pair.
  if (FoldsToItself(a[i]) && FoldsToItself(b[i])) return a[i] < b[i] ? -1 : 1;
  FoldedReader x{a + i};
  FoldedReader y{b + i};
  for (;;) {
    const Char p = x.Next();
    const Char q = y.Next();
    if (p != q) return p < q ? -1 : 1;
    if (p == 0) break;
  }
  return CompareListOrder(a + i, b + i);
}

FoldedOrder::FoldedOrder(const PoolRecord* pool, int capacity)
    : pool_(pool),
      slots_(new int32_t[capacity]),
      freq_(new int32_t[capacity]()),
      scratch_(new int32_t[capacity]),
      sortKeys_(new SortKey[capacity]),
      plain_(new uint8_t[capacity]()),
      seen_(new uint8_t[capacity]),
      index_(freq_.get(), capacity) {}

const Char* FoldedOrder::WordAt(int32_t p) const { return pool_[slots_[p]].word.text; }

int32_t FoldedOrder::LowerBound(const Char* word, int32_t count) const {
  int32_t lo = 0;
  int32_t hi = count;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (CompareFoldedOrder(WordAt(mid), word) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

int32_t FoldedOrder::PositionOf(int32_t slot, int32_t count) const {
  // Copies of one word (a file may hold a word twice) sit side by side.
  int32_t p = LowerBound(pool_[slot].word.text, count);
  while (p < count && slots_[p] != slot) ++p;
  return p;
}

void FoldedOrder::Insert(int32_t slot, int32_t frequency, int32_t count) {
  const int32_t at = LowerBound(pool_[slot].word.text, count);
  std::memmove(&slots_[at + 1], &slots_[at], sizeof(int32_t) * static_cast<size_t>(count - at));
  std::memmove(&freq_[at + 1], &freq_[at], sizeof(int32_t) * static_cast<size_t>(count - at));
  slots_[at] = slot;
  freq_[at] = frequency;
  index_.Invalidate(at);
}

void FoldedOrder::Remove(int32_t slot, int32_t count) {
  const int32_t at = PositionOf(slot, count);
  if (at >= count) return;
  std::memmove(&slots_[at], &slots_[at + 1], sizeof(int32_t) * static_cast<size_t>(count - at - 1));
  std::memmove(&freq_[at], &freq_[at + 1], sizeof(int32_t) * static_cast<size_t>(count - at - 1));
  index_.Invalidate(at);
}

void FoldedOrder::SetFrequencyOf(int32_t slot, int32_t frequency, int32_t count) {
  const int32_t p = PositionOf(slot, count);
  if (p >= count) return;
  freq_[p] = frequency;
  index_.FrequencyChanged(p);
}

void FoldedOrder::Rebuild(const int32_t* slots, const int32_t* freq, int32_t count) {
  // Words all below U+0080 are ordered the same way in both orders (see
  // Adopt), so they are taken over as they stand; only the others are
  // sorted, and the two runs are merged. Entry indices first, slots at the
  // end. The packed prefixes of the folded keys spare most comparisons the
  // trip to the word pool.
  for (int32_t i = 0; i < count; ++i) NoteKey(slots[i]);
  int32_t plain = 0;
  int32_t other = 0;
  int32_t* plainRun = slots_.get();
  int32_t* otherRun = scratch_.get();
  const SortKey* keys = sortKeys_.get();
  for (int32_t i = 0; i < count; ++i) {
    if (plain_[slots[i]] != 0) {
      plainRun[plain++] = i;
    } else {
      otherRun[other++] = i;
    }
  }
  auto before = [this, keys, slots](int32_t a, int32_t b) {
    const SortKey& x = keys[slots[a]];
    const SortKey& y = keys[slots[b]];
    if (x.high != y.high) return x.high < y.high;
    if (x.low != y.low) return x.low < y.low;
    return CompareFoldedOrder(pool_[slots[a]].word.text, pool_[slots[b]].word.text) < 0;
  };
  std::sort(otherRun, otherRun + other, before);
  int32_t* merged = freq_.get();
  std::merge(plainRun, plainRun + plain, otherRun, otherRun + other, merged, before);
  for (int32_t p = 0; p < count; ++p) {
    const int32_t entry = merged[p];
    slots_[p] = slots[entry];
    freq_[p] = freq[entry];
  }
  index_.Invalidate(0);
  index_.Build(count);
}

void FoldedOrder::NoteKey(int32_t slot) {
  const Char* word = pool_[slot].word.text;
  // Most words begin with units below U+0080, each one unit of the key; a
  // word with any other among its first eight takes the general way.
  bool plain = true;  // the word is all below U+0080
  auto pack = [word](int from, uint64_t* out) {
    uint64_t k = 0;
    int u = from;
    for (; u < from + 4; ++u) {
      const Char c = word[u];
      if (c == 0) break;
      if (c >= 0x80) return -1;
      k = k << 16 | kKeys.first[c];
    }
    const int missing = from + 4 - u;
    *out = missing == 4 ? 0 : k << (16 * missing);
    return u;
  };
  uint64_t high = 0;
  uint64_t low = 0;
  int u = pack(0, &high);
  if (u == 4) u = pack(4, &low);
  if (u < 0) {
    FoldedReader r{word};
    const PackedPrefix k = PackFoldedPrefix(r);
    sortKeys_[slot] = {k.high, k.low};
    plain_[slot] = 0;
    return;
  }
  for (; plain && word[u] != 0; ++u) plain = word[u] < 0x80;
  sortKeys_[slot] = {high, low};
  plain_[slot] = plain ? 1 : 0;
}

bool FoldedOrder::Adopt(const uint32_t* entryAt, const int32_t* slots, const int32_t* freq, int32_t count,
                        const MatchIndex& listIndex) {
  // Each entry once: its mark is set in seen_. Words all below U+0080 fold
  // one unit to one, A-Z to a-z as the case key does, so among them the
  // folded order is the list order and two of them in a row need only stand
  // in list order; a pair with any other word is compared. Locals keep the
  // byte stores from making the loop read its pointers again.
  uint8_t* seen = seen_.get();
  const uint8_t* plain = plain_.get();
  const PoolRecord* pool = pool_;
  int32_t* outSlots = slots_.get();
  int32_t* outFreq = freq_.get();
  const uint32_t n = static_cast<uint32_t>(count);
  std::memset(seen, 0, static_cast<size_t>(count));
  uint32_t prev = 0;
  bool same = true;  // the list order itself
  for (int32_t p = 0; p < count; ++p) {
    const uint32_t e = entryAt[p];
    if (e >= n || seen[e] != 0) return false;
    same = same && e == static_cast<uint32_t>(p);
    seen[e] = 1;
#if defined(__GNUC__)
    // The words compared come from all over the pool (entry i in slot i):
    // they are asked for well ahead.
    if (p + 32 < count && entryAt[p + 32] < n) __builtin_prefetch(pool + entryAt[p + 32]);
#endif
    if (p > 0) {
      if (plain[prev] == 0 || plain[e] == 0) {
        const int c = CompareFoldedOrder(pool[slots[prev]].word.text, pool[slots[e]].word.text);
        if (c > 0 || (c == 0 && prev > e)) return false;
      } else if (prev > e) {
        return false;
      }
    }
    outSlots[p] = slots[e];
    outFreq[p] = freq[e];
    prev = e;
  }
  index_.Invalidate(0);
  if (same) {
    index_.BuildAs(listIndex, count);
  } else {
    index_.Build(count);
  }
  return true;
}

}  // namespace ql
