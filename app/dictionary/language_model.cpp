/*
 * Reads a packed trigram model into one block of memory, checks it, and answers lookups straight
 * from those bytes. Load derives the section sizes from the header counts, points into the block
 * and lets Validate refuse anything inconsistent; the lookups rely on that and check no bounds
 * themselves. A caller turns the hashes of the preceding words into a Context with ContextOf, then
 * passes it to Candidates for likely followers and to LogProb for scores. Ids and bigram indices
 * belong to the loaded model, so a Context must not be used after another Load or a Clear.
 */
#include "dictionary/language_model.h"

#include <cmath>
#include <cstring>
#include <new>

#include "common/file_io.h"
#include "common/platform.h"
#include "dictionary/base_dictionary.h"
#include "dictionary/context_table.h"

namespace ql {

LanguageModel* EnglishModel = nullptr;

namespace {

// Every start of [at, at + 4 * (count + 1)) from 0, never falling, the last
// one `last`.
bool StartsValid(const uint8_t* at, uint32_t count, uint32_t last) {
  // Equal neighbours are allowed and mean an empty range: starts 0, 2, 2, 5 with last 5 give [0,
  // 2), [2, 2) and [2, 5). Since the values never fall and end at last, no range reaches past its
  // array.
  uint32_t before = 0;
  for (uint32_t i = 0; i <= count; ++i) {
    const uint8_t* p = at + 4 * size_t{i};
    const uint32_t s = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    if ((i == 0 && s != 0) || s < before) return false;
    before = s;
  }
  return before == last;
}

// Copies bytes because the section may not be aligned for a direct 16-bit read; the caller keeps i
// in range.
uint16_t Id(const uint8_t* ids, uint32_t i) {
  uint16_t v;
  std::memcpy(&v, ids + 2 * size_t{i}, 2);  // both targets are little-endian
  return v;
}

uint32_t Start(const uint8_t* starts, uint32_t i) {
  uint32_t v;
  std::memcpy(&v, starts + 4 * size_t{i}, 4);
  return v;
}

// Ids in each of the ranges given by starts (already checked) strictly
// ascending and below words. In flat passes without early exits, so that
// the millions of ids of a model check in a few milliseconds: every id
// below words, every fall from one id to the next at the start of a range.
bool IdsValid(const uint8_t* ids, const uint8_t* starts, uint32_t ranges, uint32_t count, uint32_t words) {
  if (count == 0) return true;
  uint32_t highest = Id(ids, 0);
  // Falls are counted everywhere first, then only at range starts. The second set is part of the
  // first, so equal counts mean that no range has a fall inside it. Ids 3, 7, 2 with starts 0, 2,
  // 3 give 1 and 1; ids 7, 3, 2 give 2 and 1 and are refused.
  uint32_t falls = 0;
  for (uint32_t i = 1; i < count; ++i) {
    const uint32_t id = Id(ids, i);
    highest = id > highest ? id : highest;
    falls += id <= Id(ids, i - 1) ? 1u : 0u;
  }
  if (highest >= words) return false;
  uint32_t fallsAtStarts = 0;
  for (uint32_t r = 1; r < ranges; ++r) {
    // Empty ranges are skipped below: they would count one start twice, and an empty range at the
    // end has s equal to count, past the last id.
    const uint32_t s = Start(starts, r);
    // A range's first id may be below the last one of the range before.
    if (s > 0 && s < Start(starts, r + 1)) fallsAtStarts += Id(ids, s) <= Id(ids, s - 1) ? 1u : 0u;
  }
  return falls == fallsAtStarts;
}

// Prediction lists of kModelPredictions ids: each below words, and once a
// kNoWord ends a list, nothing else follows in it.
bool ListsValid(const uint8_t* ids, uint32_t lists, uint32_t words) {
  for (uint32_t l = 0; l < lists; ++l) {
    bool ended = false;
    for (int k = 0; k < kModelPredictions; ++k) {
      const size_t i = size_t{l} * kModelPredictions + static_cast<size_t>(k);
      const uint32_t id = static_cast<uint32_t>(ids[2 * i] | (ids[2 * i + 1] << 8));
      // The marker cannot collide with a word: at most 65535 words make 65534 the highest id.
      if (id == kNoWord) {
        ended = true;
      } else if (ended || id >= words) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// The section pointers keep their old values here; it is the emptied word list, through IsLoaded,
// that stops ContextOf from following them.
void LanguageModel::Clear() {
  data_.reset();
  size_ = 0;
  words_.Clear();
  bigrams_ = 0;
  trigrams_ = 0;
  listed_ = 0;
}

bool LanguageModel::Load(const Char* path) {
  // The previous model goes first, so a failed load does not bring it back.
  Clear();
  FileForReading file(path);
  if (file.get() == nullptr) return false;
  uint8_t header[kModelHeaderBytes];
  if (!ReadExact(file.get(), header, sizeof header)) return false;
  if (std::memcmp(header, kModelMagic, 4) != 0 || U32At(header + 4) != kModelVersion) return false;
  const uint32_t w = U32At(header + 8);
  const uint32_t u = U32At(header + 12);
  const uint32_t b = U32At(header + 16);
  const uint32_t t = U32At(header + 20);
  const uint32_t k = U32At(header + 24);
  // These limits also keep the size sums below within a 32-bit size_t. K cannot exceed B because
  // each listed context is a different bigram.
  if (w == 0 || w > kModelMaxWords || u > uint64_t{w} * kWordSlotUnits) return false;
  if (b > kModelMaxNgrams || t > kModelMaxNgrams || k > b) return false;

  // The sizes of the sections after the header, in file order.
  const size_t codebooks = size_t{kModelCodebooks} * 256 * 4;
  const size_t texts = WordTexts::SectionBytes(w, u);
  const size_t bigramStarts = (size_t{w} + 1) * 4;
  const size_t trigramStarts = (size_t{b} + 1) * 4;
  const size_t listed = size_t{k} * 4;
  const size_t bigramWords = size_t{b} * 2;
  const size_t trigramWords = size_t{t} * 2;
  const size_t wordLists = size_t{w} * kModelPredictions * 2;
  const size_t contextLists = size_t{k} * kModelPredictions * 2;
  const size_t codes = size_t{w} * 2 + size_t{b} * 2 + t;
  const size_t size = codebooks + texts + bigramStarts + trigramStarts + listed + bigramWords + trigramWords +
                      wordLists + contextLists + codes;
  // The size comes from the file, so a failed allocation is treated like a damaged file instead of
  // throwing.
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size]);
  if (data == nullptr || !ReadExact(file.get(), data.get(), size)) return false;
  uint8_t extra;
  if (Os().ReadFile(file.get(), &extra, 1) != 0) return false;  // trailing bytes: not this format

  const uint8_t* at = data.get();
  for (int c = 0; c < kModelCodebooks; ++c) {
    for (int i = 0; i < 256; ++i) {
      const uint32_t bits = U32At(at);
      float f;
      std::memcpy(&f, &bits, 4);
      // A NaN or infinity would spoil every comparison of scores. LogProb adds at most three of
      // these values, so its results stay within 300 of zero.
      if (!std::isfinite(f) || f > 100.0f || f < -100.0f) return false;
      codebook_[c][i] = f;
      at += 4;
    }
  }
  if (!words_.Parse(at, w, u)) return false;
  at += texts;
  bigramStarts_ = at;
  at += bigramStarts;
  trigramStarts_ = at;
  at += trigramStarts;
  listedContexts_ = at;
  at += listed;
  bigramWords_ = at;
  at += bigramWords;
  trigramWords_ = at;
  at += trigramWords;
  wordLists_ = at;
  at += wordLists;
  contextLists_ = at;
  at += contextLists;
  // Codes are single bytes, so these last five sections need no alignment and are indexed directly
  // by word id, bigram index or trigram index.
  unigramProb_ = at;
  unigramBackoff_ = at + w;
  bigramProb_ = at + 2 * size_t{w};
  bigramBackoff_ = bigramProb_ + b;
  trigramProb_ = bigramBackoff_ + b;
  bigrams_ = b;
  trigrams_ = t;
  listed_ = k;
  // Moving the owner leaves the block at its address, so the section pointers set above remain
  // good.
  data_ = std::move(data);
  size_ = size;
  // Validate reads the members, so counts and pointers must be in place before it runs.
  if (!Validate()) {
    Clear();
    return false;
  }
  return true;
}

bool LanguageModel::Validate() const {
  const uint32_t w = static_cast<uint32_t>(words_.Count());
  // Starts are checked before ids because IdsValid uses them as indices into the id arrays.
  if (!StartsValid(bigramStarts_, w, bigrams_) || !StartsValid(trigramStarts_, bigrams_, trigrams_)) return false;
  if (!IdsValid(bigramWords_, bigramStarts_, w, bigrams_, w) || !IdsValid(trigramWords_, trigramStarts_, bigrams_, trigrams_, w)) {
    return false;
  }
  // Listed contexts: ascending bigram indices, each with more trigrams than
  // a list holds; every other context has no more than a list holds.
  uint32_t next = 0;
  // With lists of 8, a bigram with 9 trigrams must be listed and one with 8 must not; Candidates
  // later chooses by that count alone. An index out of order or too large is never matched, so
  // next stops there and the test after the loop fails: for 4, 2 it ends at 1 instead of 2.
  for (uint32_t i = 0; i < bigrams_; ++i) {
    const bool isListed = next < listed_ && U32At(listedContexts_ + 4 * size_t{next}) == i;
    const uint32_t n = TrigramStart(static_cast<int32_t>(i) + 1) - TrigramStart(static_cast<int32_t>(i));
    if (isListed != (n > static_cast<uint32_t>(kModelPredictions))) return false;
    if (isListed) ++next;
  }
  if (next != listed_) return false;
  return ListsValid(wordLists_, w, w) && ListsValid(contextLists_, listed_, w);
}

size_t LanguageModel::MemoryBytes() const {
  const size_t w = static_cast<size_t>(words_.Count());
  if (w == 0) return 0;
  // The file's bytes, and the word texts' own copy with its offsets.
  size_t units = 0;
  for (int32_t i = 0; i < words_.Count(); ++i) units += static_cast<size_t>(StrLen(words_.Text(i))) + 1;
  return size_ + w * 8 + units * 2 + sizeof(*this);
}

// The result is a position in the whole array, not within the range, so it also indexes the
// matching code sections. With ids 3, 7, 9 at 10 to 12, looking for 9 probes 11, then 12, and
// returns 12.
int32_t LanguageModel::FindId(const uint8_t* ids, uint32_t lo, uint32_t hi, int32_t word) {
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    const int32_t id = U16At(ids + 2 * size_t{mid});
    if (id < word) {
      lo = mid + 1;
    } else if (id > word) {
      hi = mid;
    } else {
      return static_cast<int32_t>(mid);
    }
  }
  return -1;
}

int32_t LanguageModel::FindBigram(int32_t first, int32_t next) const {
  return FindId(bigramWords_, BigramStart(first), BigramStart(first + 1), next);
}

LanguageModel::Context LanguageModel::ContextOf(uint32_t previous2Hash, uint32_t previousHash) const {
  Context c;
  // A zero hash stands for no word. Without a known previous word the context stays empty, even if
  // the word before it is known, because both lookups need the previous word.
  if (!IsLoaded() || previousHash == 0) return c;
  c.previous = words_.Find(previousHash);
  if (c.previous < 0) return c;
  c.previousBackoff = codebook_[1][unigramBackoff_[c.previous]];
  if (previous2Hash == 0) return c;
  const int32_t before = words_.Find(previous2Hash);
  if (before < 0) return c;
  c.bigram = FindBigram(before, c.previous);
  if (c.bigram >= 0) c.bigramBackoff = codebook_[3][bigramBackoff_[c.bigram]];
  return c;
}

// Uses the longest match and adds a backoff for each level given up. With a bigram backoff of
// -0.3, a previous word backoff of -0.5 and a unigram value of -3.0, a word found in neither table
// scores -3.8. An empty context gives the plain unigram value.
float LanguageModel::LogProb(const Context& context, int32_t word) const {
  float backoff = 0;
  if (context.bigram >= 0) {
    const int32_t i =
        FindId(trigramWords_, TrigramStart(context.bigram), TrigramStart(context.bigram + 1), word);
    if (i >= 0) return codebook_[4][trigramProb_[i]];
    backoff = context.bigramBackoff;
  }
  if (context.previous >= 0) {
    const int32_t i = FindBigram(context.previous, word);
    if (i >= 0) return backoff + codebook_[2][bigramProb_[i]];
    backoff += context.previousBackoff;
  }
  return backoff + codebook_[0][unigramProb_[word]];
}

// The caller's array needs room for 2 x kModelPredictions ids; add drops repeats, so the trigram
// position of a word found in both sources wins.
int LanguageModel::Candidates(const Context& context, int32_t* ids) const {
  int n = 0;
  auto add = [&](int32_t id) {
    if (id == kNoWord) return;
    for (int i = 0; i < n; ++i) {
      if (ids[i] == id) return;
    }
    ids[n++] = id;
  };
  if (context.bigram >= 0) {
    const uint32_t begin = TrigramStart(context.bigram);
    const uint32_t end = TrigramStart(context.bigram + 1);
    if (end - begin > static_cast<uint32_t>(kModelPredictions)) {
      // A listed context: its list, found among the listed ones.
      uint32_t lo = 0;
      // Finds the first listed index not below the bigram. No test for equality is needed, since
      // Validate made sure that a context this large is listed.
      uint32_t hi = listed_;
      while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (U32At(listedContexts_ + 4 * size_t{mid}) < static_cast<uint32_t>(context.bigram)) {
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      for (int k = 0; k < kModelPredictions; ++k) {
        add(U16At(contextLists_ + 2 * (size_t{lo} * kModelPredictions + static_cast<size_t>(k))));
      }
    } else {
      // These come in ascending id order, not by likelihood, so ranking them is left to LogProb.
      for (uint32_t i = begin; i < end; ++i) add(TrigramWord(i));
    }
  }
  if (context.previous >= 0) {
    for (int k = 0; k < kModelPredictions; ++k) {
      add(U16At(wordLists_ + 2 * (static_cast<size_t>(context.previous) * kModelPredictions + static_cast<size_t>(k))));
    }
  }
  return n;
}

void LoadLanguageModels() {
  if (EnglishModel == nullptr) EnglishModel = new LanguageModel;
  Char path[kPathCapacity + 32];
  ProgramFolder(path, kPathCapacity);
  StrAppend(path, kPathCapacity + 32, u"en_lm.bin");
  // The result can be ignored: after a failure the object stays but is not loaded, and ModelFor
  // returns null.
  EnglishModel->Load(path);
}

void FreeLanguageModels() {
  delete EnglishModel;
  // Null again, so ModelFor finds no model and a later load can create one.
  EnglishModel = nullptr;
}

const LanguageModel* ModelFor(int32_t language) {
  if (language == 9 && EnglishModel != nullptr && EnglishModel->IsLoaded()) return EnglishModel;
  return nullptr;
}

}  // namespace ql
