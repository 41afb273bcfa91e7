// keystroke_savings: how many keys the suggestions save a user who types the
// held-out part of the corpus (texts never used to build the word-pair
// table). For each word the simulated user types letters until the word is
// among the three suggestions (once the word is long enough for the show
// condition), then presses Down as often as needed and the accept key: Space
// when a blank follows the word (it types the blank), Enter otherwise. A
// word is accepted only when that saves keys; otherwise it is typed out.
// Savings = 1 - keys pressed / keys of typing everything (every character of
// the text, a line end counted as one key).
//
//   keystroke_savings [EN.BIN EN_CTX.BIN HELDOUT.TXT]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "context_source.h"
#include "dictionary/context_ranking.h"
#include "dictionary/freq_dictionary.h"
#include "file_platform.h"

namespace ql::bench {
namespace {

struct Line {
  std::vector<tools::TextWord> words;
  size_t keys = 0;  // characters of the line and its end
};

std::vector<Line> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Line> lines;
  std::string text;
  while (std::getline(in, text)) lines.push_back({tools::SplitLine(text), text.size() + 1});
  return lines;
}

struct Run {
  int showLength;  // letters before the popup shows (ShowCondition 1003: 3)
  bool byContext;
  bool learning;
};

struct Tally {
  size_t keys = 0;
  size_t saved = 0;
  size_t accepted = 0;
  double Savings() const { return keys == 0 ? 0 : static_cast<double>(saved) / static_cast<double>(keys); }
};

Tally TypeText(FreqDictionary& d, const ContextTable& pairs, WordContext& context, const std::vector<Line>& lines,
               const Run& run) {
  d.SetMatchWithoutDiacritics(true);  // the program's default
  Char storage[3][kWordSlotUnits];
  Char* slots[3] = {storage[0], storage[1], storage[2]};
  Tally t;
  for (const Line& line : lines) {
    t.keys += line.keys;
    for (const tools::TextWord& w : line.words) {
      const int length = static_cast<int>(w.word.size());
      const int full = length + (w.blankAfter ? 1 : 0);
      for (int typed = run.showLength; typed < length && typed < kWordSlotUnits - 1; ++typed) {
        const std::u16string prefix = w.word.substr(0, static_cast<size_t>(typed));
        d.SetPattern(prefix.c_str());
        const int n = run.byContext ? RankByContext(d, &pairs, context, slots, 3) : d.GetMatches(slots, 3);
        int at = -1;
        for (int i = 0; i < n; ++i) {
          if (w.word == slots[i]) at = i;
        }
        if (at < 0) continue;
        const int cost = typed + at + 1;
        if (cost < full) {
          t.saved += static_cast<size_t>(full - cost);
          ++t.accepted;
          if (run.learning) {
            Char word[kWordSlotUnits];
            StrCopy(word, kWordSlotUnits, w.word.c_str());
            d.InsertWord(word, +1);
          }
        }
        break;
      }
      const uint32_t hash = length < kWordSlotUnits ? WordHash(w.word.c_str()) : 0;
      context.recent.Add(hash);
      context.previous = w.blankAfter ? hash : 0;
    }
    context.previous = 0;  // a line ends a sentence
  }
  return t;
}

// Every word of more than three letters offered first at its third letter.
Tally Ceiling(const std::vector<Line>& lines) {
  Tally t;
  for (const Line& line : lines) {
    t.keys += line.keys;
    for (const tools::TextWord& w : line.words) {
      const int length = static_cast<int>(w.word.size());
      const int full = length + (w.blankAfter ? 1 : 0);
      if (3 + 1 < full) t.saved += static_cast<size_t>(full - 4);
    }
  }
  return t;
}

int Main(int argc, char** argv) {
  const std::string enBin = argc > 1 ? argv[1] : QL_SAVINGS_EN_BIN;
  const std::string ctxBin = argc > 2 ? argv[2] : QL_SAVINGS_CONTEXT_BIN;
  const std::string heldout = argc > 3 ? argv[3] : QL_SAVINGS_HELDOUT;
  const std::vector<Line> lines = ReadText(heldout);
  size_t words = 0;
  for (const Line& l : lines) words += l.words.size();
  if (words == 0) {
    std::fprintf(stderr, "%s: no words\n", heldout.c_str());
    return 1;
  }
  FilePlatform os;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ql_keystroke_savings";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(enBin, folder / "en.bin", std::filesystem::copy_options::overwrite_existing);
  std::ofstream(folder / "custom_words.txt", std::ios::binary).write("\xFF\xFE", 2);
  os.folder = folder.string() + "/";
  ContextTable pairs;
  std::u16string ctxPath;
  Utf8ToUtf16(ctxBin, &ctxPath);
  if (!pairs.Load(ctxPath.c_str())) {
    std::fprintf(stderr, "%s: missing or damaged\n", ctxBin.c_str());
    return 1;
  }
  std::printf("held-out text: %zu lines, %zu words; word-pair table: %d pairs\n\n", lines.size(), words,
              pairs.PairCount());
  std::printf("%-34s %10s %10s\n", "", "option off", "option on");
  for (int show : {3, 2}) {
    double result[2];
    for (int on = 0; on < 2; ++on) {
      auto d = std::make_unique<FreqDictionary>(9, 0);
      WordContext context;
      result[on] = TypeText(*d, pairs, context, lines, Run{show, on == 1, false}).Savings();
    }
    std::printf("%-34s %9.1f%% %9.1f%%\n", (std::to_string(show) + " letters").c_str(), 100 * result[0],
                100 * result[1]);
  }
  double first[2];
  double second[2];
  for (int on = 0; on < 2; ++on) {
    auto d = std::make_unique<FreqDictionary>(9, 0);
    WordContext context;
    const Run run{3, on == 1, true};
    first[on] = TypeText(*d, pairs, context, lines, run).Savings();
    second[on] = TypeText(*d, pairs, context, lines, run).Savings();
  }
  std::printf("%-34s %9.1f%% %9.1f%%\n", "3 letters, learning, first pass", 100 * first[0], 100 * first[1]);
  std::printf("%-34s %9.1f%% %9.1f%%\n", "3 letters, learning, second pass", 100 * second[0], 100 * second[1]);
  std::printf("\nceiling (every longer word first at its third letter): %.1f%%\n", 100 * Ceiling(lines).Savings());
  std::filesystem::remove_all(folder);
  return 0;
}

}  // namespace
}  // namespace ql::bench

int main(int argc, char** argv) { return ql::bench::Main(argc, argv); }
