// The look a load takes at each word slot it reads from a word-list file:
// where the word ends, how it compares with the word before it, whether it
// is plain ASCII, and (for folding lists) folding A-Z to a-z in place. This
// runs for every entry of every load, so on x86 it takes eight units at a
// time with SSE2; the portable form gives the same answers. Only the reader
// of word-list files (and its tests) include this.
#pragma once

#include <bit>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QL_SCAN_SSE2 1
#endif
// Inlined into the reader's loop: a call per entry costs more than the scan.
#if defined(__GNUC__)
#define QL_SCAN_INLINE inline __attribute__((always_inline))
#else
#define QL_SCAN_INLINE inline
#endif

#include "common/text.h"
#include "dictionary/match_orders.h"

namespace ql {

struct EntryScan {
  // The word's length; kScanSlotUnits (50) when the slot holds no terminator.
  int length;
  // < 0 when the word sorts before the previous one in the list's order,
  // 0 when they are equal, > 0 after it (also when there is no previous one).
  int order;
  // Every unit of the word is below U+0080.
  bool plain;
};

inline constexpr int kScanSlotUnits = 50;

namespace scan_detail {

template <bool kFold>
inline EntryScan ScanPortable(Char* text, const Char* prev) {
  EntryScan s{0, 1, true};
  int len = 0;
  while (len < kScanSlotUnits && text[len] != 0) {
    if constexpr (kFold) text[len] = FoldChar(text[len]);
    if (text[len] >= 0x80) s.plain = false;
    ++len;
  }
  s.length = len;
  if (len < kScanSlotUnits && prev != nullptr) {
    const int c = kFold ? StrCompare(text, prev) : CompareListOrder(text, prev);
    s.order = c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  return s;
}

// The order of text against prev when they first differ at unit `at` and
// agree before it.
template <bool kFold>
inline int DecideAt(const Char* text, const Char* prev, int at) {
  if constexpr (kFold) {
    return text[at] < prev[at] ? -1 : 1;
  } else {
    // Two units that differ by case only leave it to the case keys of the
    // rest; below U+0080 only A-Z have small letters.
    const Char a = text[at];
    const Char b = prev[at];
    const Char x = a < 0x80 ? FoldChar(a) : LowerOf(a);
    const Char y = b < 0x80 ? FoldChar(b) : LowerOf(b);
    return x != y ? (x < y ? -1 : 1) : CompareListOrder(text, prev);
  }
}

#if QL_SCAN_SSE2
// Any slot, eight units at a time.
template <bool kFold>
inline EntryScan ScanVectorLong(Char* text, const Char* prev) {
  EntryScan s{kScanSlotUnits, 1, true};
  bool decided = prev == nullptr;
  const __m128i zero = _mm_setzero_si128();
  // Eight units at a time over units 0-47; the mask bits come two per unit.
  for (int at = 0; at < 48; at += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, zero)));
    const unsigned first = zeros & (0u - zeros);      // the terminator's lowest bit, or 0
    const unsigned before = first == 0 ? 0xFFFFu : first - 1;  // the word's units
    if constexpr (kFold) {
      // A-Z: the unit minus 'A' is at most 25 (as unsigned 16-bit lanes).
      const __m128i capitals = _mm_cmpeq_epi16(
          _mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(0x41)), _mm_set1_epi16(25)), zero);
      if ((static_cast<unsigned>(_mm_movemask_epi8(capitals)) & before) != 0) {
        v = _mm_or_si128(v, _mm_and_si128(capitals, _mm_set1_epi16(0x20)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(text + at), v);
      }
    }
    const unsigned ascii =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x7F)), zero)));
    if ((~ascii & before) != 0) s.plain = false;
    if (!decided) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + at));
      const unsigned equal = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, p)));
      // Up to and with the terminator; what follows it carries no meaning.
      const unsigned counted = first == 0 ? 0xFFFFu : (first << 2) - 1;
      const unsigned diff = ~equal & counted;
      if (diff != 0) {
        s.order = DecideAt<kFold>(text, prev, at + std::countr_zero(diff) / 2);
        decided = true;
      } else if (first != 0) {
        s.order = 0;
        decided = true;
      }
    }
    if (first != 0) {
      s.length = at + std::countr_zero(first) / 2;
      return s;
    }
  }
  for (int at = 48; at < kScanSlotUnits; ++at) {
    if constexpr (kFold) text[at] = FoldChar(text[at]);
    const Char c = text[at];
    if (!decided && c != prev[at]) {
      s.order = DecideAt<kFold>(text, prev, at);
      decided = true;
    }
    if (c == 0) {
      if (!decided) s.order = 0;
      s.length = at;
      return s;
    }
    if (c >= 0x80) s.plain = false;
  }
  return s;
}

// The common case of a word of at most 15 units in the first sixteen, with
// as few branches as can be: which way they go depends on the word, so each
// one is a likely misprediction, and those cost more than the work.
template <bool kFold>
QL_SCAN_INLINE EntryScan ScanVector(Char* text, const Char* prev) {
  const __m128i zero = _mm_setzero_si128();
  __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 8));
  auto mask = [](__m128i a, __m128i b) {
    return static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(a))) |
           (static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(b))) << 16);
  };
  // Two mask bits per unit.
  const uint64_t zeros = mask(_mm_cmpeq_epi16(v0, zero), _mm_cmpeq_epi16(v1, zero));
  if (zeros == 0) return ScanVectorLong<kFold>(text, prev);
  const uint64_t first = zeros & (0 - zeros);  // the terminator's lowest bit
  const uint64_t before = first - 1;           // the word's units
  if constexpr (kFold) {
    // A-Z: the unit minus 'A' is at most 25 (as unsigned 16-bit lanes).
    const __m128i a = _mm_set1_epi16(0x41);
    const __m128i span = _mm_set1_epi16(25);
    const __m128i c0 = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v0, a), span), zero);
    const __m128i c1 = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v1, a), span), zero);
    if ((mask(c0, c1) & before) != 0) {
      const __m128i bit = _mm_set1_epi16(0x20);
      v0 = _mm_or_si128(v0, _mm_and_si128(c0, bit));
      v1 = _mm_or_si128(v1, _mm_and_si128(c1, bit));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(text), v0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(text + 8), v1);
    }
  }
  const __m128i top = _mm_set1_epi16(0x7F);
  const uint64_t ascii = mask(_mm_cmpeq_epi16(_mm_subs_epu16(v0, top), zero),
                              _mm_cmpeq_epi16(_mm_subs_epu16(v1, top), zero));
  EntryScan s{std::countr_zero(first) / 2, 1, (~ascii & before) == 0};
  if (prev == nullptr) return s;
  const uint64_t equal =
      mask(_mm_cmpeq_epi16(v0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev))),
           _mm_cmpeq_epi16(v1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + 8))));
  // Up to and with the terminator; what follows it carries no meaning.
  const uint64_t diff = ~equal & ((first << 2) - 1);
  if (diff == 0) {
    s.order = 0;
  } else if constexpr (kFold) {
    const int at = std::countr_zero(diff) / 2;
    s.order = text[at] < prev[at] ? -1 : 1;
  } else {
    // Mostly the first difference is one of two letters below U+0080
    // that differ in more than case.
    const int at = std::countr_zero(diff) / 2;
    const Char a = text[at];
    const Char b = prev[at];
    if (a < 0x80 && b < 0x80 && FoldChar(a) != FoldChar(b)) {
      s.order = FoldChar(a) < FoldChar(b) ? -1 : 1;
      return s;
    }
    // By case key, then by code units. Below U+0100 the case key takes
    // A-Z and À-Þ (not ×) to their small letters, one bit apart; a word
    // with any unit beyond that takes the general way.
    const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev));
    const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + 8));
    const __m128i latin1 = _mm_set1_epi16(0xFF);
    const uint64_t narrow = mask(_mm_cmpeq_epi16(_mm_subs_epu16(v0, latin1), zero),
                                 _mm_cmpeq_epi16(_mm_subs_epu16(v1, latin1), zero)) &
                            mask(_mm_cmpeq_epi16(_mm_subs_epu16(p0, latin1), zero),
                                 _mm_cmpeq_epi16(_mm_subs_epu16(p1, latin1), zero));
    const uint64_t counted = (first << 2) - 1;
    if ((~narrow & counted) != 0) {
      s.order = DecideAt<false>(text, prev, at);
      return s;
    }
    auto lower = [zero](__m128i v) {
      const __m128i az = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(0x41)), _mm_set1_epi16(25)), zero);
      const __m128i grave = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(0xC0)), _mm_set1_epi16(0x1E)), zero);
      const __m128i capital = _mm_or_si128(az, _mm_andnot_si128(_mm_cmpeq_epi16(v, _mm_set1_epi16(0xD7)), grave));
      return _mm_or_si128(v, _mm_and_si128(capital, _mm_set1_epi16(0x20)));
    };
    const __m128i l0 = lower(v0);
    const __m128i l1 = lower(v1);
    const __m128i q0 = lower(p0);
    const __m128i q1 = lower(p1);
    const uint64_t keyDiff = ~mask(_mm_cmpeq_epi16(l0, q0), _mm_cmpeq_epi16(l1, q1)) & counted;
    // Units below U+0100 compare alike signed and unsigned.
    const uint64_t keyLess = mask(_mm_cmplt_epi16(l0, q0), _mm_cmplt_epi16(l1, q1));
    const uint64_t unitLess = mask(_mm_cmplt_epi16(v0, p0), _mm_cmplt_epi16(v1, p1));
    const uint64_t less = keyDiff != 0 ? keyLess & keyDiff : unitLess & diff;
    const uint64_t decisive = keyDiff != 0 ? keyDiff : diff;
    s.order = (less & decisive & (0 - decisive)) != 0 ? -1 : 1;
  }
  return s;
}
#endif

}  // namespace scan_detail

// A slot of 50 units of a folding list: A-Z are folded in place (units after
// the terminator may be folded too), and the order is that of the code
// units. prev is the previous slot as scanned, or null.
QL_SCAN_INLINE EntryScan ScanFoldingEntry(Char* text, const Char* prev) {
#if QL_SCAN_SSE2
  return scan_detail::ScanVector<true>(text, prev);
#else
  return scan_detail::ScanPortable<true>(text, prev);
#endif
}

// A slot of a list that keeps the written case, in CompareListOrder; the
// slot is not written.
QL_SCAN_INLINE EntryScan ScanWrittenCaseEntry(const Char* text, const Char* prev) {
#if QL_SCAN_SSE2
  return scan_detail::ScanVector<false>(const_cast<Char*>(text), prev);
#else
  return scan_detail::ScanPortable<false>(const_cast<Char*>(text), prev);
#endif
}

// The same one unit at a time, on any machine.
inline EntryScan ScanFoldingEntryPortable(Char* text, const Char* prev) {
  return scan_detail::ScanPortable<true>(text, prev);
}
inline EntryScan ScanWrittenCaseEntryPortable(const Char* text, const Char* prev) {
  return scan_detail::ScanPortable<false>(const_cast<Char*>(text), prev);
}

}  // namespace ql
