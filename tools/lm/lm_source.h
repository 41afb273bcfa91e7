// Compiling a standard ARPA word-trigram model into the program's model file
// (dictionary/language_model.h), pruned by relative entropy when asked.
// Host-side only: this allocates freely.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ql::tools {

struct ModelReport {
  size_t words = 0;
  size_t bigrams = 0;   // kept
  size_t trigrams = 0;  // kept
  size_t prunedBigrams = 0;
  size_t prunedTrigrams = 0;
};

// The model file for an ARPA text. N-grams of the sentence marks <s> and
// </s>, and of words of 50 units or more, are left out. threshold > 0 prunes
// every n-gram whose removal raises the model's relative entropy by less
// than threshold (trigrams first, then the bigrams no kept trigram extends),
// recomputing the backoff weights. On malformed text, error says where and
// the result is empty.
std::vector<uint8_t> CompileModel(std::string_view arpa, double threshold, ModelReport* report, std::string* error);

}  // namespace ql::tools
