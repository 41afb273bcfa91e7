// The word lists the dictionary benchmarks load: the frequency tables of
// data/wordlists (QL_WORDLIST_SOURCES) parsed as the compiler parses them,
// lists filled to the dictionary's capacity from them, and the files of a
// program folder written from them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "dictionary/base_dictionary.h"
#include "wordlist_source.h"

namespace ql::bench {

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The table of that name (most frequent first); a table that does not parse
// ends the benchmark with the compiler's error.
inline std::vector<tools::SourceEntry> ParseTable(const std::string& name) {
  std::vector<tools::SourceEntry> entries;
  std::string error;
  if (!tools::ParseFrequencyTable(ReadText(std::string(QL_WORDLIST_SOURCES) + "/" + name), name, &entries, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  return entries;
}

// The entries, then the words of the other tables that are not among them
// yet (table by table, each most frequent first), up to the dictionary's
// capacity.
using SourceTable = std::vector<tools::SourceEntry>;
inline SourceTable FillToCapacity(SourceTable entries, const std::vector<const SourceTable*>& others) {
  std::unordered_set<std::u16string> present;
  for (const auto& e : entries) present.insert(e.word);
  for (const auto* table : others) {
    for (const auto& e : *table) {
      if (entries.size() >= static_cast<size_t>(DictionaryCapacity)) return entries;
      if (present.insert(e.word).second) entries.push_back(e);
    }
  }
  return entries;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A custom-words file with no words (just the byte-order mark), so that a
// list is measured as it is.
inline void WriteNoCustomWords(const std::string& folder) {
  std::ofstream(folder + "custom_words.txt", std::ios::binary).write("\xFF\xFE", 2);
}

}  // namespace ql::bench
