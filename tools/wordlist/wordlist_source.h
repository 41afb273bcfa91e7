// Turning a word-frequency table (UTF-8, "word<TAB>count" a line) into the
// binary word-list file. Host-side only: this allocates freely.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ql::tools {

struct SourceEntry {
  std::u16string word;  // as written, case included
  int32_t frequency;    // on the learning scale, see ScaledFrequency
};

// Raw corpus counts reach millions, where learning's +1 and -1 would never
// change a ranking; round(10 x ln(count + 1)) keeps the order and puts the
// most frequent words near 150.
int32_t ScaledFrequency(uint64_t count);

// Parses the table. On a fault returns false with *error naming the source
// and line ("en.tsv:12: ..."). Words longer than 49 UTF-16 units, counts that
// are not positive integers, malformed UTF-8, words that repeat exactly and
// more entries than a word list holds are faults. Words keep their written
// case: "Essen" and "essen" are two entries.
bool ParseFrequencyTable(std::string_view text, const std::string& sourceName, std::vector<SourceEntry>* out,
                         std::string* error);

// The word-list file for the entries, sorted in the order of a list that
// keeps the written case (CompareListOrder), which for words without
// capitals is the order of their UTF-16 code units.
std::vector<uint8_t> EncodeWordList(std::vector<SourceEntry> entries);

// The same file with the folded order a compiled base list carries in the
// units after its words (see base_dictionary.h), so that loading it need not
// sort; without it when a word has more than 47 units.
std::vector<uint8_t> EncodeBaseList(std::vector<SourceEntry> entries);

}  // namespace ql::tools
