#include "base_dictionary.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/file_io.h"
#include "common/platform.h"
#include "i18n/language_packs.h"

namespace ql {

namespace {

// Texts of the user's language.
constexpr int32_t kCannotOpenListText = 10223;  // "%s": the path
constexpr int32_t kDictionaryFullText = 10224;
constexpr int32_t kCouldNotInsertCaption = 10225;
constexpr int32_t kCannotSaveListText = 10226;
constexpr int32_t kFatalErrorCaption = 10232;
constexpr int32_t kUnsupportedVersionText = 10239;
constexpr int32_t kDamagedListText = 10240;  // "%s": the path

const Char* FatalErrorCaption() { return TranslatedTextOr(kFatalErrorCaption, u"Fatal Error"); }

constexpr int kIoEntries = 1024;  // entries per block read or written
constexpr uint32_t kFatalStyle = kMbOk;

int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t LoadI32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// Finds the terminator of a word slot read from a file and compares the word
// with the previous one (null for the first entry) in list order. Folding
// lists fold the slot in place first (A-Z only) and are in code-unit order;
// lists that keep the written case are in CompareListOrder. Returns the
// length, kWordSlotUnits when there is no terminator; *order is < 0 when the
// word sorts before prev. On the way it fills *note for the folded order
// when the word's first eight units are below U+0080 (note->ascii). This
// runs for every entry of every load, so on little-endian machines it
// handles four units at a time in a 64-bit word (one lane per unit, lane 0
// lowest).
template <bool kFold>
int FoldAndCompare(Char* text, const Char* prev, int* order, FoldedOrder::EntryNote* note) {
  *order = 1;
  note->ascii = false;
  // The first differing unit decides; with the written case kept, two units
  // that differ by case only leave it to the case keys of the rest.
  auto decide = [text, prev](int at) {
    if constexpr (kFold) {
      return text[at] < prev[at] ? -1 : 1;
    } else {
      // Below U+0080 only A-Z have small letters; that spares most calls.
      const Char a = text[at];
      const Char b = prev[at];
      const Char x = a < 0x80 ? FoldChar(a) : LowerOf(a);
      const Char y = b < 0x80 ? FoldChar(b) : LowerOf(b);
      // (prev ends within its slot, and so does any comparison with it.)
      return x != y ? (x < y ? -1 : 1) : CompareListOrder(text, prev);
    }
  };
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kHigh = 0x8000800080008000ull;
    constexpr uint64_t kLow15 = 0x7FFF7FFF7FFF7FFFull;
    constexpr uint64_t kBeyondAscii = 0xFF80FF80FF80FF80ull;
    // Lane 0 first, for the packed prefix of the folded key.
    auto pack = [](uint64_t x) {
      return ((x & 0xFFFF) << 48) | (((x >> 16) & 0xFFFF) << 32) | (((x >> 32) & 0xFFFF) << 16) | (x >> 48);
    };
    bool decided = prev == nullptr;
    uint64_t prefix[2] = {0, 0};
    bool ascii = true;        // the first eight units
    uint64_t notPlain = 0;    // lanes at U+0080 or above
    for (int at = 0; at + 4 <= 48; at += 4) {
      uint64_t v;
      std::memcpy(&v, text + at, 8);
      const uint64_t low = v & kLow15;
      // A lane is A-Z when its low 15 bits are 0x41..0x5A and its top bit
      // is clear; adding 0x20 then cannot carry.
      const uint64_t atLeastA = (low + 0x7FBF7FBF7FBF7FBFull) & kHigh;
      const uint64_t pastZ = (low + 0x7FA57FA57FA57FA5ull) & kHigh;
      uint64_t capitals = atLeastA & ~pastZ & ~v;
      if constexpr (kFold) {
        if (capitals != 0) {
          v |= capitals >> 10;
          std::memcpy(text + at, &v, 8);
          capitals = 0;
        }
      }
      const uint64_t zeros = ~((low + kLow15) | v) & kHigh;  // exact: top bit of each zero lane
      // The lanes before this word's terminator.
      const uint64_t before = zeros == 0 ? ~0ull : ((zeros & (~zeros + 1)) >> 15) - 1;
      notPlain |= v & kBeyondAscii & before;
      if (at < 8) {
        ascii = ascii && (v & kBeyondAscii & before) == 0;
        prefix[at / 4] = pack((v | capitals >> 10) & before);
      }
      if (!decided) {
        uint64_t p;
        std::memcpy(&p, prev + at, 8);
        // Lanes after this word's terminator carry no meaning.
        const uint64_t keep = zeros == 0 ? ~0ull : (((zeros & (~zeros + 1)) << 1) - 1);
        const uint64_t diff = (v ^ p) & keep;
        if (diff != 0) {
          *order = decide(at + std::countr_zero(diff) / 16);
          decided = true;
        } else if (zeros != 0) {
          *order = 0;  // equal words
          decided = true;
        }
      }
      if (zeros != 0) {
        if (ascii) *note = {prefix[0], prefix[1], true, notPlain == 0};
        return at + std::countr_zero(zeros) / 16;
      }
    }
    for (int at = 48; at < kWordSlotUnits; ++at) {
      if constexpr (kFold) text[at] = FoldChar(text[at]);
      if (!decided && text[at] != prev[at]) {
        *order = decide(at);
        decided = true;
      }
      if (text[at] == 0) {
        if (!decided) *order = 0;
        return at;
      }
    }
    return kWordSlotUnits;
  } else {
    int len = 0;
    while (len < kWordSlotUnits && text[len] != 0) {
      if constexpr (kFold) text[len] = FoldChar(text[len]);
      ++len;
    }
    if (len < kWordSlotUnits && prev != nullptr) {
      *order = kFold ? StrCompare(text, prev) : CompareListOrder(text, prev);
    }
    return len;
  }
}

void StoreU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

BaseDictionary::BaseDictionary()
    : pool_(new PoolRecord[DictionaryCapacity]()),
      slots_(new int32_t[DictionaryCapacity]),
      freq_(new int32_t[DictionaryCapacity]()),
      io_(new uint8_t[static_cast<size_t>(kIoEntries) * kWordListEntryBytes]),
      index_(freq_.get(), DictionaryCapacity),
      folded_(pool_.get(), DictionaryCapacity),
      foldedEntries_(new uint32_t[DictionaryCapacity]),
      blockedBits_(new uint64_t[(DictionaryCapacity + 63) / 64]()) {
  for (int32_t i = 0; i < DictionaryCapacity; ++i) slots_[i] = i;
  index_.SetExclusion(slots_.get(), blockedBits_.get());
  folded_.SetExclusion(blockedBits_.get());
  Os().DebugOutput(u"BaseDictionary - Constructor\n");
}

BaseDictionary::~BaseDictionary() { Os().DebugOutput(u"BaseDictionary - Destructor\n"); }

int32_t BaseDictionary::Search(const Char* word) {
  int32_t lo = 0;
  int32_t hi = count_ - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int c = Compare(word, WordAt(mid));
    if (c < 0) {
      hi = mid - 1;
    } else if (c > 0) {
      lo = mid + 1;
    } else {
      insertPosition_ = mid;
      return mid;
    }
  }
  insertPosition_ = lo;
  return -1;
}

int32_t BaseDictionary::GetFrequency(const Char* word) {
  const int32_t i = Search(word);
  return i < 0 ? 0 : freq_[i];
}

void BaseDictionary::SetFrequency(int32_t i, int32_t value) {
  freq_[i] = value;
  index_.FrequencyChanged(i);
  folded_.SetFrequencyOf(slots_[i], value, count_);
}

int32_t BaseDictionary::InsertWord(Char* word, int32_t delta) {
  // A slot holds 49 units; longer words are refused rather than cut, so that
  // no two different words end up as one entry.
  int len = 0;
  while (word[len] != 0) {
    if (++len >= kWordSlotUnits) return -1;
  }
  if (!keepsWrittenCase_) FoldInPlace(word);
  const int32_t found = Search(word);
  if (found >= 0) {
    SetFrequency(found, WrappingAdd(freq_[found], delta));
    return found;
  }
  if (count_ >= DictionaryCapacity) {
    if (countFullRefusals_) {
      ++fullRefusals_;
    } else {
      TellListFull();
    }
    return -1;
  }
  const int32_t at = insertPosition_;
  // Entries move up by one; the unused slot past the end takes the new word.
  const int32_t freeSlot = slots_[count_];
  std::memmove(&slots_[at + 1], &slots_[at], sizeof(int32_t) * static_cast<size_t>(count_ - at));
  std::memmove(&freq_[at + 1], &freq_[at], sizeof(int32_t) * static_cast<size_t>(count_ - at));
  slots_[at] = freeSlot;
  std::memset(SlotText(freeSlot), 0, sizeof(WordSlot));
  std::memcpy(SlotText(freeSlot), word, sizeof(Char) * static_cast<size_t>(len));
  SetSlotBlocked(freeSlot, blocked_.Contains(word));
  freq_[at] = delta;
  folded_.Insert(freeSlot, delta, count_);
  ++count_;
  index_.Invalidate(at);
  return at;
}

void BaseDictionary::TellListFull() {
  Os().MessageBox(TranslatedTextOr(kDictionaryFullText, u"Dictionary is full!"),
                  TranslatedTextOr(kCouldNotInsertCaption, u"Could not insert word"), kMbOk);
}

int BaseDictionary::DeleteAt(int32_t index) {
  if (index < 0 || index >= count_) {
    Os().MessageBox(u"Index Out of Bounds!", u"Delete Word", kMbIconError);
    return 0;
  }
  const int32_t freedSlot = slots_[index];
  folded_.Remove(freedSlot, count_);
  std::memmove(&slots_[index], &slots_[index + 1], sizeof(int32_t) * static_cast<size_t>(count_ - index - 1));
  std::memmove(&freq_[index], &freq_[index + 1], sizeof(int32_t) * static_cast<size_t>(count_ - index - 1));
  --count_;
  slots_[count_] = freedSlot;
  index_.Invalidate(index);
  return 1;
}

int BaseDictionary::RemoveWord(const Char* word) {
  const int32_t i = Search(word);
  return i < 0 ? 0 : DeleteAt(i);
}

void BaseDictionary::Clear() {
  count_ = 0;
  index_.Invalidate(0);
  folded_.Clear();
}

WordListStatus BaseDictionary::ReadWordList(const Char* path) {
  FileHandle file = Os().OpenFile(path, FileMode::kRead);
  if (file == nullptr) return WordListStatus::kCannotOpen;
  Clear();
  uint32_t version = 0;
  if (!ReadU32(file, &version)) {
    Os().CloseFile(file);
    return WordListStatus::kDamaged;
  }
  if (version != kWordListVersion) {
    Os().CloseFile(file);
    return WordListStatus::kWrongVersion;
  }
  uint32_t announced = 0;
  if (!ReadU32(file, &announced) || static_cast<int32_t>(announced) < 0 ||
      static_cast<int32_t>(announced) > DictionaryCapacity) {
    Os().CloseFile(file);
    return WordListStatus::kDamaged;
  }
  const int32_t total = static_cast<int32_t>(announced);
  // Every slot is free, so entry i can take slot i and the whole file can be
  // read straight into the pool, in large blocks.
  for (int32_t i = 0; i < DictionaryCapacity; ++i) slots_[i] = i;
  // Each block is checked right after it was read, while it is in the cache.
  constexpr int32_t kReadBlock = 4096;
  bool sorted = true;
  for (int32_t done = 0; done < total; done += kReadBlock) {
    const int32_t block = total - done < kReadBlock ? total - done : kReadBlock;
    if (!ReadExact(file, &pool_[done], static_cast<size_t>(block) * kWordListEntryBytes)) {
      Os().CloseFile(file);
      return WordListStatus::kDamaged;
    }
    for (int32_t i = done; i < done + block; ++i) {
      PoolRecord& r = pool_[i];
      freq_[i] = LoadI32(r.fileFrequency);
      Char* text = r.word.text;
      if constexpr (std::endian::native != std::endian::little) {
        const uint8_t* b = reinterpret_cast<const uint8_t*>(text);
        for (int u = 0; u < kWordSlotUnits; ++u) text[u] = static_cast<Char>(b[2 * u] | (b[2 * u + 1] << 8));
      }
      const Char* prev = i > 0 ? pool_[i - 1].word.text : nullptr;
      int order = 0;
      FoldedOrder::EntryNote note;
      const int len = keepsWrittenCase_ ? FoldAndCompare<false>(text, prev, &order, &note)
                                        : FoldAndCompare<true>(text, prev, &order, &note);
      if (len == kWordSlotUnits) {
        Os().CloseFile(file);
        return WordListStatus::kDamaged;
      }
      // Lists this program wrote are sorted already; noticing it here spares
      // the sort.
      if (order < 0) sorted = false;
      if (note.ascii) {
        folded_.NoteEntry(i, note);
      } else {
        folded_.NoteEntry(i, text);
      }
    }
  }
  count_ = total;
  // The folded order a compiled list carries counts only for the entries in
  // the order they were read; one that does not hold is built instead.
  const bool carried = ReadFoldedOrder(file);
  Os().CloseFile(file);
  if (!sorted) SortEntries();
  MarkBlockedEntries();
  index_.Invalidate(0);
  index_.Build(count_);
  if (carried && sorted && folded_.Adopt(foldedEntries_.get(), slots_.get(), freq_.get(), count_)) {
    foldedSource_ = FoldedOrderSource::kAdopted;
  } else {
    folded_.Rebuild(slots_.get(), freq_.get(), count_);
    foldedSource_ = carried ? FoldedOrderSource::kRebuilt : FoldedOrderSource::kBuilt;
  }
  return WordListStatus::kLoaded;
}

bool BaseDictionary::ReadFoldedOrder(FileHandle file) {
  uint32_t tag = 0;
  if (!ReadU32(file, &tag)) return false;
  // Anything after the entries says there is an order; whether it holds is
  // seen when it is adopted.
  foldedEntries_[0] = UINT32_MAX;
  uint32_t n = 0;
  if (tag != kFoldedOrderTag || !ReadU32(file, &n) || n != static_cast<uint32_t>(count_)) return true;
  if (!ReadExact(file, foldedEntries_.get(), sizeof(uint32_t) * n)) {
    foldedEntries_[0] = UINT32_MAX;
    return true;
  }
  if constexpr (std::endian::native != std::endian::little) {
    for (uint32_t p = 0; p < n; ++p) {
      const uint8_t* b = reinterpret_cast<const uint8_t*>(&foldedEntries_[p]);
      foldedEntries_[p] = static_cast<uint32_t>(LoadI32(b));
    }
  }
  uint8_t extra = 0;
  if (Os().ReadFile(file, &extra, 1) != 0) foldedEntries_[0] = UINT32_MAX;  // trailing bytes: not ours
  return true;
}

void BaseDictionary::FailLoad(WordListStatus status, const Char* path) {
  Char text[1024];
  switch (status) {
    case WordListStatus::kCannotOpen:
      FormatText(text, 1024,
                 TranslatedTextOr(kCannotOpenListText,
                                  u"The dictionary file '%s' could not be opened. (Perhaps the file does not exist.)"),
                 {path});
      break;
    case WordListStatus::kWrongVersion:
      StrCopy(text, 1024,
              TranslatedTextOr(kUnsupportedVersionText, u"Version of the dictionary file is not supported."));
      break;
    default:
      FormatText(text, 1024, TranslatedTextOr(kDamagedListText, u"The dictionary file '%s' is damaged."), {path});
      break;
  }
  Os().MessageBox(text, FatalErrorCaption(), kFatalStyle);
  Os().ExitProcess(status == WordListStatus::kCannotOpen ? 102 : 103);
}

void BaseDictionary::Load(const Char* path) {
  const WordListStatus status = ReadWordList(path);
  if (status != WordListStatus::kLoaded) FailLoad(status, path);
}

void BaseDictionary::Save(const Char* path) {
  AtomicFileWriter writer(path);
  if (writer.IsOpen()) {
    writer.WriteU32(kWordListVersion);
    writer.WriteU32(static_cast<uint32_t>(count_));
    for (int32_t done = 0; done < count_;) {
      const int32_t block = count_ - done < kIoEntries ? count_ - done : kIoEntries;
      uint8_t* p = io_.get();
      for (int32_t i = done; i < done + block; ++i, p += kWordListEntryBytes) {
        StoreU32(p, static_cast<uint32_t>(freq_[i]));
        const Char* text = WordAt(i);
        bool ended = false;
        for (int u = 0; u < kWordSlotUnits; ++u) {
          const Char c = ended ? Char{0} : text[u];
          if (c == 0) ended = true;
          p[4 + 2 * u] = static_cast<uint8_t>(c);
          p[5 + 2 * u] = static_cast<uint8_t>(c >> 8);
        }
      }
      writer.Write(io_.get(), static_cast<size_t>(block) * kWordListEntryBytes);
      done += block;
    }
    if (writer.Commit()) return;
  }
  Os().MessageBox(
      TranslatedTextOr(kCannotSaveListText, u"Cannot save the dictionary file. (Is the disk write-protected?)"),
      FatalErrorCaption(), kFatalStyle);
  Os().ExitProcess(101);
}

bool BaseDictionary::IsSorted() const {
  for (int32_t i = 1; i < count_; ++i) {
    if (Compare(WordAt(i - 1), WordAt(i)) > 0) return false;
  }
  return true;
}

void BaseDictionary::SortEntries() {
  // Lists written by this program are sorted already; checking first keeps a
  // load close to the cost of reading the file.
  if (IsSorted()) return;
  // Quicksort on the entry table (references and frequencies move together,
  // word text never does). The larger side is pushed and the smaller one
  // sorted first, so the explicit stack never holds more than log2(capacity)
  // ranges.
  struct Range {
    int32_t lo, hi;
  };
  Range stack[64];
  int depth = 0;
  stack[depth++] = {0, count_ - 1};
  auto swap = [this](int32_t a, int32_t b) {
    const int32_t s = slots_[a];
    slots_[a] = slots_[b];
    slots_[b] = s;
    const int32_t f = freq_[a];
    freq_[a] = freq_[b];
    freq_[b] = f;
  };
  while (depth > 0) {
    Range r = stack[--depth];
    while (r.hi - r.lo >= 16) {
      const int32_t mid = r.lo + (r.hi - r.lo) / 2;
      // Median of three, left at r.lo as the pivot.
      if (Compare(WordAt(mid), WordAt(r.lo)) < 0) swap(mid, r.lo);
      if (Compare(WordAt(r.hi), WordAt(r.lo)) < 0) swap(r.hi, r.lo);
      if (Compare(WordAt(r.hi), WordAt(mid)) < 0) swap(r.hi, mid);
      swap(r.lo, mid);
      const Char* pivot = WordAt(r.lo);
      int32_t i = r.lo;
      int32_t j = r.hi + 1;
      for (;;) {
        do ++i; while (i <= r.hi && Compare(WordAt(i), pivot) < 0);
        do --j; while (Compare(WordAt(j), pivot) > 0);
        if (i >= j) break;
        swap(i, j);
      }
      swap(r.lo, j);
      const Range left{r.lo, j - 1};
      const Range right{j + 1, r.hi};
      if (left.hi - left.lo < right.hi - right.lo) {
        stack[depth++] = right;
        r = left;
      } else {
        stack[depth++] = left;
        r = right;
      }
    }
    for (int32_t i = r.lo + 1; i <= r.hi; ++i) {
      for (int32_t j = i; j > r.lo && Compare(WordAt(j - 1), WordAt(j)) > 0; --j) swap(j - 1, j);
    }
  }
  index_.Invalidate(0);
}

void BaseDictionary::MarkBlockedEntries() {
  std::memset(blockedBits_.get(), 0, sizeof(uint64_t) * ((DictionaryCapacity + 63) / 64));
  // A search per blocked word: the set is small beside the list.
  for (int32_t b = 0; b < blocked_.Count(); ++b) {
    const Char* word = blocked_.WordAt(b);
    const int32_t i = Search(word);
    if (i < 0) continue;
    SetSlotBlocked(slots_[i], true);
  }
  index_.Invalidate(0);
  folded_.Index().Invalidate(0);
}

bool BaseDictionary::SetBlocked(const Char* word, bool blocked) {
  if (!(blocked ? blocked_.Add(word) : blocked_.Remove(word))) return false;
  MarkBlockedEntry(word, blocked);
  return true;
}

BlockedAdd BaseDictionary::BlockInRoom(const Char* word) {
  const BlockedAdd added = blocked_.AddInRoom(word);
  if (added == BlockedAdd::kAdded) MarkBlockedEntry(word, true);
  return added;
}

void BaseDictionary::MarkBlockedEntry(const Char* word, bool blocked) {
  const int32_t i = Search(word);
  if (i < 0) return;
  SetSlotBlocked(slots_[i], blocked);
  index_.FrequencyChanged(i);
  const int32_t p = folded_.PositionOf(slots_[i], count_);
  if (p < count_) folded_.Index().FrequencyChanged(p);
}

void BaseDictionary::ReplaceBlocked(BlockedWords&& words) {
  blocked_ = std::move(words);
  MarkBlockedEntries();
}

}  // namespace ql
