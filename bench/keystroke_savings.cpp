// keystroke_savings: how many keys the suggestions save a user who types a
// held-out text (texts never used to build the language's model or pair
// table). The corpus's tokenized lines are first put back as a person
// writes them (no blank before punctuation, quotes as typed), and a word
// of the list that holds an apostrophe ("don't") is typed as one word.
//
// For each word the simulated user, when "predict" is on and the word
// follows the one before after a single blank, first looks at the
// predictions: a word among them is taken with Down as often as needed and
// Tab, which types the word and a blank (a blank the text does not have
// costs a Backspace). Otherwise the user types letters until the word is
// among the three suggestions (once it is as long as the show condition),
// then presses Down as often as needed and the accept key: Space where a
// blank follows (it types the blank), Enter elsewhere. A word is accepted
// only when that saves keys; otherwise it is typed out.
// Savings = 1 - keys pressed / keys of typing everything (every character
// of the text, a line end counted as one key).
//
//   keystroke_savings [LANGUAGE]   (en, ro, de, fr, it; all by default)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/utf.h"
#include "dictionary/context_ranking.h"
#include "dictionary/freq_dictionary.h"
#include "dictionary/language_model.h"
#include "dictionary/next_word.h"
#include "file_platform.h"

namespace ql::bench {
namespace {

// The characters that end a word while typing (the key classification's
// separators).
bool IsSeparator(Char c) {
  static const std::u16string kSeparators = u"~!@#$%^&*()_+|-=\\,./;'`[]<>?{}\"\t \r\n";
  return kSeparators.find(c) != std::u16string::npos;
}

// A tokenized corpus line as a person types it.
std::string Detokenize(const std::string& line) {
  std::vector<std::string> tokens;
  std::istringstream in(line);
  for (std::string t; in >> t;) tokens.push_back(t);
  std::string out;
  bool glue = true;      // no blank before the next token
  bool quoteOpen = false;
  for (const std::string& raw : tokens) {
    std::string t = raw;
    bool closes = false;  // sticks to what comes before
    bool opens = false;   // what comes after sticks to it
    if (t == "``") {
      t = "\"";
      opens = true;
      quoteOpen = true;
    } else if (t == "''") {
      t = "\"";
      closes = true;
      quoteOpen = false;
    } else if (t == "\"") {
      closes = quoteOpen;
      opens = !quoteOpen;
      quoteOpen = !quoteOpen;
    } else if (t == "," || t == "." || t == ";" || t == ":" || t == "!" || t == "?" || t == ")" || t == "]" ||
               t == "}" || t == "%" || t == "'" || t == "n't" || t == "'s" || t == "'re" || t == "'ve" ||
               t == "'d" || t == "'ll" || t == "'m") {
      closes = true;
    } else if (t == "(" || t == "[" || t == "{" || t == "$") {
      opens = true;
    }
    if (!out.empty() && !glue && !closes) out += ' ';
    out += t;
    glue = opens;
  }
  return out;
}

// A word as the text's words are kept: folded A-Z (a list may keep its
// words' written case; the typed capital is kept when accepting anyway).
std::u16string Folded(const Char* word) {
  std::u16string w(word);
  for (Char& c : w) c = FoldChar(c);
  return w;
}

struct Word {
  std::u16string text;     // folded A-Z, as the engine sees it
  bool blankAfter = false;  // a blank follows it
  bool afterBlank = false;  // it follows the word before after one blank
};

struct Line {
  std::vector<Word> words;
  size_t keys = 0;  // characters of the line and its end
};

std::vector<Word> SplitWords(const std::u16string& line, FreqDictionary& d) {
  std::vector<Word> words;
  size_t i = 0;
  bool blankBefore = false;
  while (i < line.size()) {
    if (IsSeparator(line[i])) {
      blankBefore = line[i] == u' ' && !words.empty() && i > 0 && !IsSeparator(line[i - 1]);
      ++i;
      continue;
    }
    size_t j = i;
    while (j < line.size() && !IsSeparator(line[j])) ++j;
    std::u16string w = line.substr(i, j - i);
    // A word of the list with an apostrophe in it stays whole.
    while (j + 1 < line.size() && line[j] == u'\'' && !IsSeparator(line[j + 1])) {
      size_t k = j + 1;
      while (k < line.size() && !IsSeparator(line[k])) ++k;
      std::u16string longer = w + u"'" + line.substr(j + 1, k - j - 1);
      for (Char& c : longer) c = FoldChar(c);
      if (longer.size() >= static_cast<size_t>(kWordSlotUnits) || d.Search(longer.c_str()) < 0) break;
      w = line.substr(i, k - i);
      j = k;
    }
    for (Char& c : w) c = FoldChar(c);
    Word word;
    word.text = w;
    word.afterBlank = blankBefore && i > 0 && line[i - 1] == u' ';
    word.blankAfter = j < line.size() && line[j] == u' ';
    words.push_back(word);
    blankBefore = false;
    i = j;
  }
  return words;
}

std::vector<Line> ReadText(const std::string& path, FreqDictionary& d, bool tokenized, size_t maxLines = 0) {
  std::ifstream in(path, std::ios::binary);
  std::vector<Line> lines;
  std::string text;
  while (std::getline(in, text)) {
    if (maxLines != 0 && lines.size() >= maxLines) break;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::u16string u;
    Utf8ToUtf16(tokenized ? Detokenize(text) : text, &u);
    Line line;
    line.words = SplitWords(u, d);
    line.keys = u.size() + 1;
    lines.push_back(std::move(line));
  }
  return lines;
}

struct Run {
  int showLength;  // letters before the popup shows (ShowCondition 1003: 3)
  bool byContext;
  bool predict;
  bool learning;
};

struct Tally {
  size_t keys = 0;
  size_t saved = 0;
  size_t predicted = 0;  // keys saved by predictions
  double Savings() const { return keys == 0 ? 0 : static_cast<double>(saved) / static_cast<double>(keys); }
};

struct Language {
  const char* name;
  int32_t id;
  std::string list;      // the compiled word list
  std::string model;     // its language model, or empty
  std::string pairs;     // its word-pair table, or empty
  std::string heldout;   // the held-out text
  std::string other;     // other texts of the corpus, for learning
  bool tokenized;        // the corpus's tokens stand between blanks
};

class Simulation {
 public:
  Simulation(const Language& language, const ContextTable* pairs, const LanguageModel* model)
      : language_(language), pairs_(pairs), model_(model) {}

  Tally Type(FreqDictionary& d, WordContext& context, const std::vector<Line>& lines, const Run& run) const {
    d.SetMatchWithoutDiacritics(true);  // the program's default
    Char storage[3][kWordSlotUnits];
    Char* slots[3] = {storage[0], storage[1], storage[2]};
    Tally t;
    for (const Line& line : lines) {
      t.keys += line.keys;
      context.previous = 0;  // a line starts a sentence
      context.previous2 = 0;
      for (const Word& w : line.words) {
        if (!w.afterBlank) {
          context.previous = 0;
          context.previous2 = 0;
        }
        const int length = static_cast<int>(w.text.size());
        const int full = length + (w.blankAfter ? 1 : 0);
        bool done = false;
        if (run.predict && context.previous != 0 && length < kWordSlotUnits) {
          const int n = model_ != nullptr ? PredictNextWordsByModel(d, *model_, context, slots, 3)
                                          : PredictNextWordsFrom(d, pairs_, context, slots, 3);
          for (int i = 0; i < n && !done; ++i) {
            if (w.text != Folded(slots[i])) continue;
            // Down i times and Tab; a blank the text lacks is taken back.
            const int cost = i + 1 + (w.blankAfter ? 0 : 1);
            if (cost < full) {
              t.saved += static_cast<size_t>(full - cost);
              t.predicted += static_cast<size_t>(full - cost);
              Learn(d, w, run);
            }
            done = true;
          }
        }
        for (int typed = run.showLength; !done && typed < length && typed < kWordSlotUnits - 1; ++typed) {
          const std::u16string prefix = w.text.substr(0, static_cast<size_t>(typed));
          d.SetPattern(prefix.c_str());
          const int n = run.byContext ? RankByContext(d, pairs_, context, slots, 3, model_) : d.GetMatches(slots, 3);
          int at = -1;
          for (int i = 0; i < n; ++i) {
            if (w.text == Folded(slots[i])) at = i;
          }
          if (at < 0) continue;
          const int cost = typed + at + 1;
          if (cost < full) {
            t.saved += static_cast<size_t>(full - cost);
            Learn(d, w, run);
          }
          done = true;
        }
        const uint32_t hash = length < kWordSlotUnits ? WordHash(w.text.c_str()) : 0;
        NoteRecentWord(context, context.previous, hash);
        context.previous2 = w.blankAfter ? context.previous : 0;
        context.previous = w.blankAfter ? hash : 0;
      }
    }
    return t;
  }

 private:
  static void Learn(FreqDictionary& d, const Word& w, const Run& run) {
    if (!run.learning) return;
    Char word[kWordSlotUnits];
    StrCopy(word, kWordSlotUnits, w.text.c_str());
    d.InsertWord(word, +1);
  }

  const Language& language_;
  const ContextTable* pairs_;
  const LanguageModel* model_;
};

// Every word longer than `letters` offered first once they are typed.
Tally Ceiling(const std::vector<Line>& lines, int letters) {
  Tally t;
  for (const Line& line : lines) {
    t.keys += line.keys;
    for (const Word& w : line.words) {
      const int full = static_cast<int>(w.text.size()) + (w.blankAfter ? 1 : 0);
      if (letters + 1 < full) t.saved += static_cast<size_t>(full - letters - 1);
    }
  }
  return t;
}

std::u16string U16(const std::string& s) {
  std::u16string u;
  Utf8ToUtf16(s, &u);
  return u;
}

int Report(const Language& language, FilePlatform& os) {
  if (!std::filesystem::exists(language.heldout) || !std::filesystem::exists(language.list)) {
    std::printf("%s: no held-out text or word list; skipped\n\n", language.name);
    return 0;
  }
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("ql_keystroke_savings_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string listName = std::string(language.name) + ".bin";
  std::filesystem::copy_file(language.list, folder / listName, std::filesystem::copy_options::overwrite_existing);
  std::ofstream(folder / "custom_words.txt", std::ios::binary).write("\xFF\xFE", 2);
  os.folder = folder.string() + "/";
  // A list that keeps the written case is read into a dictionary of that
  // kind; where the dictionary does not offer its language, one that starts
  // from an empty English list is turned into that kind first.
  const bool writtenCase = ListKeepsWrittenCase(language.id);
  if (writtenCase && !std::filesystem::exists(folder / "en.bin")) {
    const char empty[8] = {2, 1, 0, 0, 0, 0, 0, 0};
    std::ofstream(folder / "en.bin", std::ios::binary).write(empty, 8);
  }

  ContextTable pairs;
  LanguageModel model;
  const bool withPairs = !language.pairs.empty() && pairs.Load(U16(language.pairs).c_str());
  const bool withModel = !language.model.empty() && model.Load(U16(language.model).c_str());
  auto fresh = [&language, &folder, &listName, writtenCase] {
    auto d = std::make_unique<FreqDictionary>(language.id, 0);
    if (writtenCase && !d->KeepsWrittenCase()) {
      d->SetKeepsWrittenCase(true);
      d->Load(U16((folder / listName).string()).c_str());
      d->ReadCustomWords();
    }
    return d;
  };
  auto reader = fresh();
  const std::vector<Line> lines = ReadText(language.heldout, *reader, language.tokenized);
  size_t words = 0;
  for (const Line& l : lines) words += l.words.size();
  std::printf("%s: held-out text %zu lines, %zu words; ", language.name, lines.size(), words);
  if (withModel) {
    std::printf("language model %d words, %d bigrams, %d trigrams, %.1f MB\n", model.WordCount(),
                model.BigramCount(), model.TrigramCount(), static_cast<double>(model.MemoryBytes()) / 1e6);
  } else if (withPairs) {
    std::printf("word-pair table %d pairs\n", pairs.PairCount());
  } else {
    std::printf("no model or pair table: recent words only\n");
  }
  const Simulation sim(language, withPairs ? &pairs : nullptr, withModel ? &model : nullptr);
  std::printf("  %-12s %10s %10s %20s %10s\n", "", "off", "context", "context+prediction", "ceiling");
  for (int show : {3, 2}) {
    double result[3];
    double predicted = 0;
    for (int mode = 0; mode < 3; ++mode) {
      auto d = fresh();
      WordContext context;
      const Tally t = sim.Type(*d, context, lines, Run{show, mode >= 1, mode == 2, false});
      result[mode] = t.Savings();
      if (mode == 2) predicted = static_cast<double>(t.predicted) / static_cast<double>(t.keys);
    }
    std::printf("  %d letters    %9.1f%% %9.1f%% %11.1f%% (%.1f%% by predictions) %6.1f%%\n", show, 100 * result[0],
                100 * result[1], 100 * result[2], 100 * predicted, 100 * Ceiling(lines, show).Savings());
  }
  // Learning, measured on the held-out text after other texts of the
  // corpus were typed first (with learning on throughout).
  if (std::filesystem::exists(language.other)) {
    auto otherReader = fresh();
    const std::vector<Line> other = ReadText(language.other, *otherReader, language.tokenized, 4000);
    double result[3];
    for (int mode = 0; mode < 3; ++mode) {
      auto d = fresh();
      WordContext context;
      const Run run{3, mode >= 1, mode == 2, true};
      sim.Type(*d, context, other, run);
      result[mode] = sim.Type(*d, context, lines, run).Savings();
    }
    std::printf("  3, learning %9.1f%% %9.1f%% %19.1f%%   (after %zu lines of other texts)\n", 100 * result[0],
                100 * result[1], 100 * result[2], other.size());
  }
  std::printf("\n");
  std::filesystem::remove_all(folder);
  return 0;
}

int Main(int argc, char** argv) {
  const std::string only = argc > 1 ? argv[1] : "";
  const Language languages[] = {
      {"en", 9, QL_SAVINGS_EN_BIN, QL_SAVINGS_EN_MODEL, QL_SAVINGS_EN_PAIRS, QL_SAVINGS_EN_HELDOUT,
       QL_SAVINGS_EN_OTHER, true},
      {"ro", 24, QL_SAVINGS_RO_BIN, "", QL_SAVINGS_RO_PAIRS, QL_SAVINGS_RO_HELDOUT, QL_SAVINGS_RO_OTHER, false},
      {"de", kLanguageGerman, QL_SAVINGS_DE_BIN, "", "", QL_SAVINGS_DE_HELDOUT, "", false},
      {"fr", kLanguageFrench, QL_SAVINGS_FR_BIN, "", "", QL_SAVINGS_FR_HELDOUT, "", false},
      {"it", kLanguageItalian, QL_SAVINGS_IT_BIN, "", "", QL_SAVINGS_IT_HELDOUT, "", false},
  };
  FilePlatform os;
  for (const Language& l : languages) {
    if (!only.empty() && only != l.name) continue;
    if (Report(l, os) != 0) return 1;
  }
  return 0;
}

}  // namespace
}  // namespace ql::bench

int main(int argc, char** argv) { return ql::bench::Main(argc, argv); }
