// The smallest valid language model file: the one word "a", no bigrams and
// no trigrams, every code standing for 0. For tests that need a model to
// be loaded and care nothing for its numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "dictionary/context_table.h"
#include "dictionary/language_model.h"

namespace ql::test {

inline std::vector<uint8_t> OneWordModel() {
  std::vector<uint8_t> out(kModelMagic, kModelMagic + 4);
  auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  for (uint32_t v : {kModelVersion, 1u, 2u, 0u, 0u, 0u}) u32(v);  // W, U, B, T, K
  out.insert(out.end(), kModelCodebooks * 256 * 4, 0);              // codebooks: 0.0f
  u32(WordHash(u"a"));
  for (int b : {int{'a'}, 0, 0, 0}) out.push_back(static_cast<uint8_t>(b));  // "a" and its terminator
  out.insert(out.end(), 2 * 4 + 1 * 4, 0);                          // bigram and trigram starts
  out.insert(out.end(), kModelPredictions * 2, 0xFF);               // an empty prediction list
  out.insert(out.end(), 2, 0);                                      // unigram codes
  return out;
}

}  // namespace ql::test
