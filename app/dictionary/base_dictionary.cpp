#include "base_dictionary.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/file_io.h"
#include "common/platform.h"
#include "dictionary/word_list_scan.h"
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

// What checking the entries of a file found out.
struct ReadNotes {
  bool sorted = true;       // in list order
  bool carriedAll = false;  // every entry carries an index of the folded order
  bool carriedAny = false;  // some entry does
};

// Checks entries from..to-1 of a file read into the pool (entry i in
// record i): takes their frequencies into freq, folds them when kFold,
// notes whether each is plain ASCII and the folded order they carry.
// False when a word has no terminator. The whole loop sits in one function
// with its pointers in locals, so that no store can make it read them again.
template <bool kFold>
bool CheckEntries(PoolRecord* pool, int32_t from, int32_t to, int32_t* freq, uint8_t* plain, uint32_t* entryAt,
                  ReadNotes* notes) {
  bool sorted = notes->sorted;
  bool carriedAll = notes->carriedAll;
  bool carriedAny = notes->carriedAny;
  for (int32_t i = from; i < to; ++i) {
    PoolRecord& r = pool[i];
    freq[i] = LoadI32(r.fileFrequency);
    Char* text = r.word.text;
    if constexpr (std::endian::native != std::endian::little) {
      const uint8_t* b = reinterpret_cast<const uint8_t*>(text);
      for (int u = 0; u < kWordSlotUnits; ++u) text[u] = static_cast<Char>(b[2 * u] | (b[2 * u + 1] << 8));
    }
    const Char* prev = i > 0 ? pool[i - 1].word.text : nullptr;
    const EntryScan scan = kFold ? ScanFoldingEntry(text, prev) : ScanWrittenCaseEntry(text, prev);
    if (scan.length == kWordSlotUnits) return false;
    // Lists this program wrote are sorted already; noticing it here spares
    // the sort.
    sorted = sorted && scan.order >= 0;
    plain[i] = scan.plain ? 1 : 0;
    uint32_t e = 0;
    if (scan.length <= kCarriedOrderMaxLength &&
        DecodeCarriedEntry(text[kCarriedOrderUnit], text[kCarriedOrderUnit + 1], &e)) {
      entryAt[i] = e;
      carriedAny = true;
    } else {
      carriedAll = false;
    }
  }
  notes->sorted = sorted;
  notes->carriedAll = carriedAll;
  notes->carriedAny = carriedAny;
  return true;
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

int32_t BaseDictionary::InsertWordQuietly(Char* word, int32_t delta, bool* tell) {
  const bool counting = countFullRefusals_;
  const int32_t before = fullRefusals_;
  countFullRefusals_ = true;
  const int32_t at = InsertWord(word, delta);
  const bool refused = fullRefusals_ != before;
  countFullRefusals_ = counting;
  if (!counting) fullRefusals_ = before;
  *tell = refused && !quietFullTold_;
  if (refused) quietFullTold_ = true;
  return at;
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
  ReadNotes notes;
  notes.carriedAll = total > 0;
  uint32_t* entryAt = foldedEntries_.get();
  uint8_t* plain = folded_.PlainNotes();
  for (int32_t done = 0; done < total; done += kReadBlock) {
    const int32_t block = total - done < kReadBlock ? total - done : kReadBlock;
    if (!ReadExact(file, &pool_[done], static_cast<size_t>(block) * kWordListEntryBytes)) {
      Os().CloseFile(file);
      return WordListStatus::kDamaged;
    }
    const bool whole = keepsWrittenCase_ ? CheckEntries<false>(pool_.get(), done, done + block, freq_.get(), plain, entryAt, &notes)
                                         : CheckEntries<true>(pool_.get(), done, done + block, freq_.get(), plain, entryAt, &notes);
    if (!whole) {
      Os().CloseFile(file);
      return WordListStatus::kDamaged;
    }
  }
  count_ = total;
  Os().CloseFile(file);
  const bool sorted = notes.sorted;
  if (!sorted) SortEntries();
  MarkBlockedEntries();
  index_.Invalidate(0);
  index_.Build(count_);
  // The folded order a list carries counts only for the entries in the
  // order they were read; one that does not hold is built instead.
  if (notes.carriedAll && sorted && folded_.Adopt(entryAt, slots_.get(), freq_.get(), count_, index_)) {
    foldedSource_ = FoldedOrderSource::kAdopted;
  } else {
    folded_.Rebuild(slots_.get(), freq_.get(), count_);
    foldedSource_ = notes.carriedAny ? FoldedOrderSource::kRebuilt : FoldedOrderSource::kBuilt;
  }
  return WordListStatus::kLoaded;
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
