// Reading the corpus text (one sentence a line, tokens between blanks) into
// the words a user would type, and counting which word follows which.
// Host-side only: this allocates freely.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ql::tools {

// One word of the text as the typing engine sees it: a run of characters
// between separators, folded A-Z only.
struct TextWord {
  std::u16string word;
  bool blankBefore = false;  // only a blank separates it from the word before
  bool blankAfter = false;   // only a blank separates it from the word after
};

// The words of one line of the corpus. The separators are those that end a
// word while typing (punctuation, the apostrophe, the hyphen, blanks), so
// "Atlanta's" is two words with an apostrophe between them.
std::vector<TextWord> SplitLine(std::string_view line);

// The word-pair table file for a corpus text: pairs seen at least minCount
// times, counts capped at 65535. pairCount receives the number of pairs kept.
std::vector<uint8_t> CompileWordPairs(std::string_view text, int minCount, size_t* pairCount);

}  // namespace ql::tools
