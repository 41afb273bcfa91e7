#include "freq_dictionary.h"

#include "common/file_io.h"
#include "common/file_worker.h"
#include "common/platform.h"
#include "i18n/language_packs.h"

namespace ql {

namespace {

// Texts of the user's language.
constexpr int32_t kLearnedListUnreadableText = 10220;  // "%s": the path
constexpr int32_t kLearnedListKeptAsideText = 10221;   // "%s": the path, then the copy's
constexpr int32_t kLearnedListNotKeptText = 10222;     // "%s": the path

// Blocks up to this size are ranked by a plain scan; it beats the tree there.
constexpr int32_t kScanBlock = 32;
// While custom words are applied every word inserts and removes entries;
// scanning blocks up to this size then beats rebuilding the index per word.
constexpr int32_t kScanBlockWhileApplying = 4096;

constexpr int kPathUnits = kPathCapacity + 32;

// Texts of the user's language.
constexpr int32_t kBlockedNotUnicodeText = 10180;   // "%s": the file
constexpr int32_t kBlockedFaultyLinesText = 10181;  // the file, how many, the first line
constexpr int32_t kBlockedUnreadableText = 10182;   // the file
constexpr int32_t kBlockedNotSavedText = 10183;     // the file
constexpr int32_t kBlockedListFullText = 10200;     // the word, the capacity
constexpr int32_t kBlockedTooFastText = 10201;      // the word

int BuildPath(Char* out, const Char* name) {
  ProgramFolder(out, kPathCapacity);
  return StrAppend(out, kPathUnits, name);
}

}  // namespace

FreqDictionary::FreqDictionary(int32_t language, int32_t learnMode)
    : matchList_(new int32_t[DictionaryCapacity]) {
  Os().DebugOutput(u"FreqDictionary - Constructor\n");
  SetLanguage(language, learnMode);
}

FreqDictionary::~FreqDictionary() {
  Os().DebugOutput(u"FreqDictionary - Destructor\n");
  if (learnMode_ != 0 && saveOnDestruction_) SaveWordList();
  SaveBlockedWords();
}

bool ListKeepsWrittenCase(int32_t language) {
  return language == kLanguageGerman || language == kLanguageFrench || language == kLanguageItalian;
}

void FreqDictionary::SetPattern(const Char* text) { StrCopy(pattern_, kWordSlotUnits, text); }

// The two orders matching can run over: the list itself with exact
// prefixes, and the base-form order with base-form prefixes. Positions are
// those of the order; the match list holds positions too.
struct FreqDictionary::ExactOrder {
  const BaseDictionary& d;
  const Char* pattern;
  MatchIndex& index;
  const Char* WordAt(int32_t p) const { return d.WordAt(p); }
  int32_t FrequencyAt(int32_t p) const { return d.FrequencyAt(p); }
  bool Blocked(int32_t p) const { return d.IsBlockedAt(p); }
  bool Begins(int32_t p) const { return StartsWith(d.WordAt(p), pattern); }
  int ComparePattern(int32_t p) const { return StrCompare(pattern, d.WordAt(p)); }
};

// The list itself when it keeps the written case, with case-key prefixes.
struct FreqDictionary::CaseKeyOrder {
  const BaseDictionary& d;
  const Char* pattern;  // its case key
  MatchIndex& index;
  const Char* WordAt(int32_t p) const { return d.WordAt(p); }
  int32_t FrequencyAt(int32_t p) const { return d.FrequencyAt(p); }
  bool Blocked(int32_t p) const { return d.IsBlockedAt(p); }
  bool Begins(int32_t p) const { return CaseKeyStartsWith(d.WordAt(p), pattern); }
  int ComparePattern(int32_t p) const { return CompareCaseKey(pattern, d.WordAt(p)); }
};

struct FreqDictionary::BaseFormOrder {
  const BaseDictionary& d;
  const Char* pattern;  // its folded key
  MatchIndex& index;
  const Char* WordAt(int32_t p) const { return d.BaseOrderWordAt(p); }
  int32_t FrequencyAt(int32_t p) const { return d.BaseOrderFrequencyAt(p); }
  bool Blocked(int32_t p) const { return d.BaseOrderBlockedAt(p); }
  bool Begins(int32_t p) const { return FoldedKeyStartsWith(d.BaseOrderWordAt(p), pattern); }
  int ComparePattern(int32_t p) const { return CompareFoldedKey(pattern, d.BaseOrderWordAt(p)); }
};

template <class Order>
void FreqDictionary::CollectMatches(const Order& order) {
  matchCount_ = 0;
  hit_ = -1;
  const int32_t count = Count();
  if (count == 0) return;
  int32_t lo = 0;
  int32_t hi = count - 1;
  for (;;) {
    const int32_t mid = (lo + hi) / 2;
    if (order.Begins(mid)) {
      hit_ = mid;
      break;
    }
    if (order.ComparePattern(mid) < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
    if (lo > hi) return;
  }
  // The whole block lies within lo..hi of the probe that hit; find its ends.
  int32_t a = lo;
  int32_t b = hit_;
  while (a < b) {
    const int32_t m = a + (b - a) / 2;
    if (order.Begins(m)) {
      b = m;
    } else {
      a = m + 1;
    }
  }
  blockLo_ = a;
  a = hit_;
  b = hi;
  while (a < b) {
    const int32_t m = a + (b - a + 1) / 2;
    if (order.Begins(m)) {
      a = m;
    } else {
      b = m - 1;
    }
  }
  blockHi_ = a;
  matchCount_ = blockHi_ - blockLo_ + 1;
}

template <class Order>
int FreqDictionary::SelectInCollectionOrder(const Order& order, int n) {
  // A stable selection: a candidate enters the kept prefix only when it beats
  // an entry strictly, so equal frequencies stay in collection order.
  int kept = 0;
  auto consider = [&](int32_t entry) {
    if (order.Blocked(entry)) return;
    const int32_t f = order.FrequencyAt(entry);
    if (kept == n && f <= order.FrequencyAt(matchList_[n - 1])) return;
    int pos = kept < n ? kept++ : n - 1;
    while (pos > 0 && order.FrequencyAt(matchList_[pos - 1]) < f) {
      matchList_[pos] = matchList_[pos - 1];
      --pos;
    }
    matchList_[pos] = entry;
  };
  consider(hit_);
  for (int32_t i = hit_ - 1; i >= blockLo_; --i) consider(i);
  for (int32_t i = hit_ + 1; i <= blockHi_; ++i) consider(i);
  return kept;
}

template <class Order>
int FreqDictionary::SortMatches(const Order& order, int n) {
  const int32_t size = matchCount_;
  if (n > MatchIndex::kMaxTop || size <= kScanBlock ||
      (applyingCustomWords_ && !order.index.IsBuilt() && size <= kScanBlockWhileApplying)) {
    return SelectInCollectionOrder(order, n);
  }
  order.index.Build(Count());
  // Collection order puts the hit and the matches before it (higher index
  // first) ahead of the matches after it (lower index first).
  int32_t before[MatchIndex::kMaxTop];
  int32_t after[MatchIndex::kMaxTop];
  const int nb = order.index.Top(blockLo_, hit_, true, n, before);
  const int na = order.index.Top(hit_ + 1, blockHi_, false, n, after);
  int ib = 0;
  int ia = 0;
  int out = 0;
  while (out < n && (ib < nb || ia < na)) {
    if (ib < nb && (ia >= na || order.FrequencyAt(before[ib]) >= order.FrequencyAt(after[ia]))) {
      matchList_[out++] = before[ib++];
    } else {
      matchList_[out++] = after[ia++];
    }
  }
  return out;
}

template <class Order>
int FreqDictionary::Match(const Order& order, Char* const* buffers, int maxCount) {
  CollectMatches(order);
  const int n = matchCount_ < maxCount ? matchCount_ : (maxCount < 0 ? 0 : maxCount);
  if (n == 0) return 0;
  const int got = SortMatches(order, n);
  for (int i = 0; i < got; ++i) StrCopy(buffers[i], kWordSlotUnits, order.WordAt(matchList_[i]));
  return got;
}

int FreqDictionary::GetMatches(Char* const* buffers, int maxCount) {
  if (pattern_[0] == 0) {
    Os().MessageBox(u"The matching pattern is empty!", u"Fatal Error", kMbIconError);
    Os().ExitProcess(6);
  }
  if (!withoutDiacritics_) {
    if (!KeepsWrittenCase()) return Match(ExactOrder{*this, pattern_, Index()}, buffers, maxCount);
    Char key[kWordSlotUnits];
    ToCaseKey(key, kWordSlotUnits, pattern_);
    return Match(CaseKeyOrder{*this, key, Index()}, buffers, maxCount);
  }
  Char key[FoldedKeyUnits(kWordSlotUnits)];
  ToFoldedKey(key, FoldedKeyUnits(kWordSlotUnits), pattern_);
  return Match(BaseFormOrder{*this, key, BaseOrderIndex()}, buffers, maxCount);
}

void FreqDictionary::SetLanguage(int32_t language, int32_t learnMode) {
  // Any other value (an edited settings file) is English.
  if (!IsDictionaryLanguage(language)) language = kLanguageEnglish;
  const int32_t learn = learnMode != 0 ? 1 : 0;
  if (language == language_ && learn == learnMode_) return;
  if (learnMode_ != 0) SaveWordList();
  const bool languageChanged = language != language_;
  if (languageChanged) SaveBlockedWords();  // the set of the language being left
  language_ = language;
  learnMode_ = learn;
  Clear();
  SetKeepsWrittenCase(ListKeepsWrittenCase(language_));
  if (languageChanged) ReadBlockedWords();
  if (learnMode_ != 0) {
    LearnedCopyFileName(language_, fileName_, kFileNameUnits);
  } else {
    BaseListFileName(language_, fileName_, kFileNameUnits);
  }
  ReloadWordLists();
}

void FreqDictionary::ReloadWordLists() {
  Char path[kPathUnits];
  BuildPath(path, fileName_);
  Char base[kFileNameUnits];
  BaseListFileName(language_, base, kFileNameUnits);
  learnedCopyUnreadable_ = false;
  baseListStatus_ = WordListStatus::kLoaded;
  if (learnMode_ != 0 && !StrEqual(fileName_, base)) {
    const WordListStatus status = ReadWordList(path);
    if (status == WordListStatus::kCannotOpen && Os().LastOpenError() == FileOpenError::kOther) {
      // It may well be there, with everything learned so far: saving the
      // base list over it at the end would lose that for good.
      learnedCopyUnreadable_ = true;
      Char text[1024];
      FormatText(text, 1024,
                 TranslatedTextOr(kLearnedListUnreadableText,
                                  u"The learned word list '%s' cannot be read now (another program may be using "
                                  u"it). The base word list is used instead, and what is learned until the next "
                                  u"start is not saved."),
                 {path});
      Os().MessageBox(text, u"Quillo!", kMbIconWarning);
    } else if (status == WordListStatus::kDamaged || status == WordListStatus::kWrongVersion) {
      // The learned copy is the program's own derived file: a wrong version
      // there is what a torn write or a disk fault leaves, damage like any
      // other. Refusing it would lock the user out at every start; keep it
      // for inspection and fall back to the base list.
      SetDamagedCopyAside(path);
    } else if (status != WordListStatus::kCannotOpen) {
      ReadCustomWords();
      return;
    }
    // Missing (the first run with learning) or set aside: the base list. The
    // file name stays, so the next save creates the learned copy.
    BuildPath(path, base);
  }
  if (IsEssentialDictionaryLanguage(language_)) {
    Load(path);
  } else {
    baseListStatus_ = ReadWordList(path);
    if (baseListStatus_ != WordListStatus::kLoaded) return;
  }
  ReadCustomWords();
}

void FreqDictionary::EndAddingMany() {
  const int32_t refused = FullRefusals();
  CountFullRefusals(false);
  if (refused > 0) TellListFull();
}

void FreqDictionary::SetDamagedCopyAside(const Char* path) {
  // An earlier damaged copy keeps its name; this one takes the next number.
  Char aside[kPathUnits + 16];
  Char text[1024];
  if (FreeNameBeside(path, u".damaged", aside, kPathUnits + 16) && Os().ReplaceFile(path, aside)) {
    FormatText(text, 1024,
               TranslatedTextOr(kLearnedListKeptAsideText,
                                u"The learned word list '%s' is damaged. It was kept as '%s' and the base word "
                                u"list is used instead."),
               {path, aside});
  } else {
    FormatText(text, 1024,
               TranslatedTextOr(kLearnedListNotKeptText,
                                u"The learned word list '%s' is damaged and could not be kept aside. The base "
                                u"word list is used instead."),
               {path});
  }
  Os().MessageBox(text, u"Quillo!", kMbIconWarning);
}

void FreqDictionary::SaveWordList() {
  // An empty list left by a base list that could not be read is nothing to
  // keep either.
  if (learnedCopyUnreadable_ || baseListStatus_ != WordListStatus::kLoaded) return;
  Char path[kPathUnits];
  BuildPath(path, fileName_);
  Save(path);
}

}  // namespace ql

namespace ql {

void FreqDictionary::ReadBlockedWords() {
  Char path[kPathUnits];
  BuildPath(path, BlockedFileName(language_));
  BlockedWords words;
  const BlockedFileResult result = ReadBlockedFile(path, &words);
  ReplaceBlocked(std::move(words));
  blockedChanged_ = false;
  blockedFileUnreadable_ = result.state == BlockedFileResult::State::kUnreadable;
  blockedKeepAside_ = std::make_shared<std::atomic<bool>>(false);
  Char text[1024];
  switch (result.state) {
    case BlockedFileResult::State::kMissing:
    case BlockedFileResult::State::kRead:
      if (result.faultyLines == 0) return;
      blockedKeepAside_->store(true);
      FormatText(text, 1024, TranslatedText(kBlockedFaultyLinesText),
                 {path, static_cast<int>(result.faultyLines), static_cast<int>(result.firstFaultyLine)});
      break;
    case BlockedFileResult::State::kNotUnicode:
      blockedKeepAside_->store(true);
      FormatText(text, 1024, TranslatedText(kBlockedNotUnicodeText), {path});
      break;
    case BlockedFileResult::State::kUnreadable:
      FormatText(text, 1024, TranslatedText(kBlockedUnreadableText), {path});
      break;
  }
  Os().MessageBox(text, u"Quillo!", kMbIconWarning);
}

void FreqDictionary::TellNotBlocked(const Char* word, BlockedAdd why) {
  Char text[1024];
  if (why == BlockedAdd::kFull) {
    FormatText(text, 1024, TranslatedText(kBlockedListFullText), {word, static_cast<int>(kBlockedCapacity)});
  } else {
    FormatText(text, 1024, TranslatedText(kBlockedTooFastText), {word});
  }
  Os().MessageBox(text, u"Quillo!", kMbIconWarning);
}

void FreqDictionary::SaveBlockedWords() {
  if (!blockedChanged_ || language_ == 0) return;
  blockedChanged_ = false;
  if (blockedFileUnreadable_) return;
  Char built[kPathUnits];
  BuildPath(built, BlockedFileName(language_));
  std::u16string path(built);
  PostFileJob([path = std::move(path), words = Blocked().Words(), keepAside = blockedKeepAside_] {
    Char text[1024];
    if (keepAside->load()) {
      // The file read at the start had lines that were left out (or none
      // at all was taken): it is kept as it was before it is replaced.
      Char aside[kPathUnits + 16];
      if (!FreeNameBeside(path.c_str(), u".bak", aside, kPathUnits + 16) || !CopyFileBytes(path.c_str(), aside)) {
        FormatText(text, 1024, TranslatedText(kBlockedNotSavedText), {path.c_str()});
        Os().MessageBox(text, u"Quillo!", kMbIconWarning);
        return;
      }
      keepAside->store(false);
    }
    if (!WriteBlockedFile(path.c_str(), words)) {
      FormatText(text, 1024, TranslatedText(kBlockedNotSavedText), {path.c_str()});
      Os().MessageBox(text, u"Quillo!", kMbIconWarning);
    }
  });
}

}  // namespace ql
