/*
 * Turns corpus text into the bytes of a word-pair table. Each line is split into folded words, and
 * two neighbours joined by exactly one blank count as a pair, keyed by the hashes of both. Pairs
 * seen too seldom are dropped; the rest are written as a header, sorted keys, counts, and then the
 * hashes and texts of the following words.
 */
#include "context_source.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>

#include "common/text.h"
#include "common/utf.h"
#include "dictionary/base_dictionary.h"
#include "dictionary/context_table.h"

namespace ql::tools {

namespace {

// The characters that end a word while typing (the key classification's
// separators).
bool IsSeparator(char c) {
  static const std::string_view kSeparators = "~!@#$%^&*()_+|-=\\,./;'`[]<>?{}\"\t \r\n";
  return kSeparators.find(c) != std::string_view::npos;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Low byte first: 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<TextWord> SplitLine(std::string_view line) {
  std::vector<TextWord> words;
  size_t i = 0;
  // What came right before the current position: 0 start of line, 1 a word,
  // 2 a single blank after a word, 3 anything else.
  int before = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (!IsSeparator(c)) {
      size_t j = i;
      while (j < line.size() && !IsSeparator(line[j])) ++j;
      TextWord w;
      Utf8ToUtf16(line.substr(i, j - i), &w.word);
      for (Char& u : w.word) u = FoldChar(u);
      w.blankBefore = before == 2;
      // State 2 is reached only after a word, so words is not empty here.
      if (w.blankBefore) words.back().blankAfter = true;
      words.push_back(std::move(w));
      before = 1;
      i = j;
      continue;
    }
    // In "a b, c" the word b has a blank before it, but c does not: the comma sets 3, and the
    // blank after it keeps 3. A second blank in a row also gives 3.
    before = (c == ' ' && before == 1) ? 2 : 3;
    ++i;
  }
  return words;
}

std::vector<uint8_t> CompileWordPairs(std::string_view text, int minCount, size_t* pairCount) {
  std::unordered_map<uint64_t, uint32_t> counts;
  std::map<uint32_t, std::u16string> texts;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<TextWord> words = SplitLine(text.substr(at, end - at));
    for (size_t i = 1; i < words.size(); ++i) {
      if (!words[i].blankBefore) continue;
      const uint32_t next = WordHash(words[i].word.c_str());
      ++counts[PairKey(WordHash(words[i - 1].word.c_str()), next)];
      // A longer word still counts in its pair but leaves no text.
      if (words[i].word.size() < static_cast<size_t>(kWordSlotUnits)) texts.emplace(next, words[i].word);
    }
    at = end + 1;
  }
  std::vector<std::pair<uint64_t, uint32_t>> kept;
  for (const auto& [key, n] : counts) {
    // Counts are stored in two bytes, so larger ones are capped rather than wrapped.
    if (n >= static_cast<uint32_t>(minCount)) kept.emplace_back(key, std::min<uint32_t>(n, 65535));
  }
  // The hash map has no fixed order; sorting makes the output order depend on the keys alone.
  std::sort(kept.begin(), kept.end());
  // The texts of the following words kept; two words of one hash keep the
  // first seen, as a lookup by hash cannot tell them apart anyway.
  std::vector<std::pair<uint32_t, std::u16string>> followers;
  for (size_t i = 0; i < kept.size(); ++i) {
    // The cast keeps the key's low 32 bits, so PairKey must put the following word's hash there.
    const uint32_t next = static_cast<uint32_t>(kept[i].first);
    const auto t = texts.find(next);
    if (t != texts.end()) followers.emplace_back(next, t->second);
  }
  std::sort(followers.begin(), followers.end());
  // Unique drops only adjacent repeats, hence the sort by hash first.
  followers.erase(std::unique(followers.begin(), followers.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  followers.end());
  uint32_t units = 0;
  // The extra unit is the closing zero: "ab" and "c" take 3 + 2 = 5.
  for (const auto& f : followers) units += static_cast<uint32_t>(f.second.size() + 1);
  std::vector<uint8_t> out(kContextTableMagic, kContextTableMagic + 4);
  PutU32(out, kContextTableVersion);
  PutU32(out, static_cast<uint32_t>(kept.size()));
  PutU32(out, static_cast<uint32_t>(followers.size()));
  PutU32(out, units);
  for (const auto& e : kept) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(e.first >> (8 * i)));
  }
  // Counts follow the order of the keys, so position alone links the two.
  for (const auto& e : kept) {
    out.push_back(static_cast<uint8_t>(e.second));
    out.push_back(static_cast<uint8_t>(e.second >> 8));
  }
  for (const auto& f : followers) PutU32(out, f.first);
  for (const auto& f : followers) {
    for (Char u : f.second) {
      out.push_back(static_cast<uint8_t>(u));
      out.push_back(static_cast<uint8_t>(u >> 8));
    }
    out.push_back(0);
    out.push_back(0);
  }
  *pairCount = kept.size();
  return out;
}

}  // namespace ql::tools
