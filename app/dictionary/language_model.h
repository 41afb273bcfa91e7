// A word-trigram language model with backoff, compiled at build time from a
// standard ARPA model into "en_lm.bin" beside the word list, for ranking
// suggestions and predicting the next word.
//
// File (little-endian; every section follows the one before):
//   header: "QLLM", version (1), then the word count W, unit count U (of the
//     texts), bigram count B, trigram count T and the count K of contexts with
//     their own prediction list, each 32 bits;
//   5 x 256 32-bit floats: the log10 values that the 8-bit codes of unigram
//     probabilities, unigram backoffs, bigram probabilities, bigram backoffs
//     and trigram probabilities stand for;
//   the word texts (word_texts.h): W hashes, then U units; a word's id is its
//     position;
//   W + 1 32-bit starts: the bigrams of word i are [start i, start i+1), the
//     last start B;
//   B + 1 32-bit starts of each bigram's trigrams, the last T;
//   K 32-bit bigram indices in ascending order, the contexts with a list;
//   B 16-bit following word ids, strictly ascending within each word;
//   T 16-bit third word ids, strictly ascending within each bigram;
//   W x kModelPredictions 16-bit ids: the likeliest followers of each word;
//   K x kModelPredictions 16-bit ids: those of each listed context (the
//     other contexts have at most kModelPredictions trigrams: all of them);
//     in a list, kNoWord ends it and fills the rest;
//   W unigram probability codes, W unigram backoff codes, B bigram
//   probability codes, B bigram backoff codes, T trigram probability codes.
// Loading checks every bound, order and id; a damaged or missing file leaves
// the model empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/text.h"
#include "dictionary/word_texts.h"

namespace ql {

inline constexpr uint8_t kModelMagic[4] = {'Q', 'L', 'L', 'M'};
inline constexpr uint32_t kModelVersion = 1;
inline constexpr int kModelPredictions = 8;
inline constexpr uint16_t kNoWord = 0xFFFF;
// Bounds beyond any model the build makes: larger counts are damage.
inline constexpr uint32_t kModelMaxWords = 65535;
inline constexpr uint32_t kModelMaxNgrams = 8000000;
inline constexpr int kModelCodebooks = 5;
inline constexpr int kModelHeaderBytes = 4 + 4 * 6;

class LanguageModel {
 public:
  // Replaces the model by a file; false (and empty) when it is missing or
  // damaged. Nothing is reported to the user here.
  bool Load(const Char* path);
  bool IsLoaded() const { return words_.Count() > 0; }
  void Clear();

  int32_t WordCount() const { return words_.Count(); }
  int32_t BigramCount() const { return static_cast<int32_t>(bigrams_); }
  int32_t TrigramCount() const { return static_cast<int32_t>(trigrams_); }
  // Bytes held in memory.
  size_t MemoryBytes() const;
  const WordTexts& Words() const { return words_; }

  // What a lookup needs to know of the words before the one scored, found
  // once for all the candidates at one place.
  struct Context {
    int32_t previous = -1;   // id of the previous word, -1 none or unknown
    int32_t bigram = -1;     // index of the bigram (word before, previous), -1 none
    float previousBackoff = 0;  // log10 backoff of the previous word
    float bigramBackoff = 0;    // log10 backoff of that bigram
  };
  Context ContextOf(uint32_t previous2Hash, uint32_t previousHash) const;
  // log10 P(word | context) with backoff; word an id of the model.
  float LogProb(const Context& context, int32_t word) const;
  // The likeliest followers for the context (its trigrams first when listed
  // or few, then the previous word's list), kNoWord-free, into ids; returns
  // how many (at most 2 x kModelPredictions, no id twice).
  int Candidates(const Context& context, int32_t* ids) const;

 private:
  static uint32_t U32At(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
  }
  static uint16_t U16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
  uint32_t BigramStart(int32_t w) const { return U32At(bigramStarts_ + 4 * static_cast<size_t>(w)); }
  uint32_t TrigramStart(int32_t b) const { return U32At(trigramStarts_ + 4 * static_cast<size_t>(b)); }
  uint16_t BigramWord(uint32_t i) const { return U16At(bigramWords_ + 2 * static_cast<size_t>(i)); }
  uint16_t TrigramWord(uint32_t i) const { return U16At(trigramWords_ + 2 * static_cast<size_t>(i)); }
  // The index of `word` among [lo, hi) of an ascending id array, or -1.
  static int32_t FindId(const uint8_t* ids, uint32_t lo, uint32_t hi, int32_t word);
  int32_t FindBigram(int32_t first, int32_t next) const;
  bool Validate() const;

  std::unique_ptr<uint8_t[]> data_;
  size_t size_ = 0;
  WordTexts words_;
  uint32_t bigrams_ = 0;
  uint32_t trigrams_ = 0;
  uint32_t listed_ = 0;
  float codebook_[kModelCodebooks][256] = {};
  const uint8_t* bigramStarts_ = nullptr;
  const uint8_t* trigramStarts_ = nullptr;
  const uint8_t* listedContexts_ = nullptr;
  const uint8_t* bigramWords_ = nullptr;
  const uint8_t* trigramWords_ = nullptr;
  const uint8_t* wordLists_ = nullptr;
  const uint8_t* contextLists_ = nullptr;
  const uint8_t* unigramProb_ = nullptr;
  const uint8_t* unigramBackoff_ = nullptr;
  const uint8_t* bigramProb_ = nullptr;
  const uint8_t* bigramBackoff_ = nullptr;
  const uint8_t* trigramProb_ = nullptr;
};

// The program-wide models, loaded at start-up ("en_lm.bin" for English) and
// freed at shutdown; ModelFor is null for a language without a loaded model.
// Never loaded on the keystroke path.
extern LanguageModel* EnglishModel;
void LoadLanguageModels();
void FreeLanguageModels();
const LanguageModel* ModelFor(int32_t language);

}  // namespace ql
