// Suggestion matching and word-list loading, on the real English list and on
// a list filled to the dictionary's capacity (every English word, then the
// most frequent Romanian words not already present, up to 100,000 entries).
//
// The matching benchmarks time GetMatches (three suggestions, as the popup
// asks) for every 2- and 3-letter prefix that occurs in the list and report
// the median, the worst and the worst prefix; the literal exchange sort is
// timed on the same prefixes for comparison. Matching without diacritics is
// timed for the base forms of the same prefixes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "common/base_letters.h"
#include "dictionary/context_ranking.h"
#include "dictionary/freq_dictionary.h"
#include "dictionary/match_orders.h"
#include "dictionary/language_model.h"
#include "dictionary/next_word.h"
#include "dictionary/user_words.h"
#include "file_platform.h"
#include "reference_matching.h"
#include "word_tables.h"
#include "wordlist_source.h"

namespace ql::bench {
namespace {

struct Fixture {
  FilePlatform os;
  std::string enFolder;    // holds the built en.bin
  std::string fullFolder;  // holds the 100,000-entry list as en.bin
  std::string fullList;   // as the compiler writes it
  std::string plainList;  // the same without the folded order

  std::filesystem::path root = std::filesystem::temp_directory_path() / ("ql_dictionary_bench_" + std::to_string(getpid()));

  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  Fixture() {
    enFolder = (root / "en").string() + "/";
    fullFolder = (root / "full").string() + "/";
    std::filesystem::create_directories(enFolder);
    std::filesystem::create_directories(fullFolder);
    std::filesystem::copy_file(std::string(QL_NATIVE_WORDLISTS) + "/en.bin", enFolder + "en.bin",
                               std::filesystem::copy_options::overwrite_existing);

    const std::vector<tools::SourceEntry> romanian = ParseTable("ro.tsv");
    std::vector<tools::SourceEntry> entries = FillToCapacity(ParseTable("en.tsv"), {&romanian});
    const std::vector<uint8_t> plain = tools::EncodeWordList(entries);
    const std::vector<uint8_t> bytes = tools::EncodeBaseList(std::move(entries));
    fullList = fullFolder + "en.bin";
    plainList = (root / "full100k_plain.bin").string();
    WriteBytes(fullList, bytes);
    WriteBytes(plainList, plain);
    for (const std::string& folder : {enFolder, fullFolder}) WriteNoCustomWords(folder);
  }

  std::unique_ptr<FreqDictionary> Open(const std::string& folder) {
    os.folder = folder;
    return std::make_unique<FreqDictionary>(9, 0);
  }

  // The compiled list of a language that keeps the written case, in a
  // dictionary of that kind (one that starts from an empty English list
  // where the dictionary does not offer the language itself).
  std::unique_ptr<FreqDictionary> OpenWrittenCase(const std::string& name, int32_t language) {
    const std::string folder = (root / name).string() + "/";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(QL_NATIVE_WORDLISTS) + "/" + name + ".bin", folder + name + ".bin",
                               std::filesystem::copy_options::overwrite_existing);
    const char empty[8] = {2, 1, 0, 0, 0, 0, 0, 0};
    std::ofstream(folder + "en.bin", std::ios::binary).write(empty, 8);
    WriteNoCustomWords(folder);
    os.folder = folder;
    auto d = std::make_unique<FreqDictionary>(language, 0);
    if (!d->KeepsWrittenCase()) {
      d->SetKeepsWrittenCase(true);
      std::u16string path;
      Utf8ToUtf16(folder + name + ".bin", &path);
      d->Load(path.c_str());
    }
    return d;
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

// The 2- and 3-letter prefixes of the list's words; in base form for
// matching without diacritics, as a user types them without the marks.
std::vector<std::u16string> Prefixes(const FreqDictionary& d, bool baseForm = false) {
  std::set<std::u16string> out;
  for (int32_t i = 0; i < d.Count(); ++i) {
    std::u16string w(d.WordAt(i));
    for (Char& c : w) c = baseForm ? BaseLetterOf(c) : LowerOf(c);
    if (w.size() >= 2) out.insert(w.substr(0, 2));
    if (w.size() >= 3) out.insert(w.substr(0, 3));
  }
  return {out.begin(), out.end()};
}

using Clock = std::chrono::steady_clock;

// Seconds per call of fn, the best of several batches.
template <typename Fn>
double TimePerCall(Fn fn, int batch) {
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < batch; ++i) fn();
    const double s = std::chrono::duration<double>(Clock::now() - start).count() / batch;
    best = std::min(best, s);
  }
  return best;
}

void Report(benchmark::State& state, const std::vector<std::u16string>& prefixes, std::vector<double> times) {
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const size_t worst = static_cast<size_t>(std::max_element(times.begin(), times.end()) - times.begin());
  state.counters["prefixes"] = static_cast<double>(prefixes.size());
  state.counters["median_us"] = sorted[sorted.size() / 2] * 1e6;
  state.counters["worst_us"] = sorted.back() * 1e6;
  state.SetLabel("worst prefix '" + ToUtf8(prefixes[worst]) + "'");
}

void MatchEveryPrefix(benchmark::State& state, FreqDictionary* d, bool withoutDiacritics) {
  d->SetMatchWithoutDiacritics(withoutDiacritics);
  const std::vector<std::u16string> prefixes = Prefixes(*d, withoutDiacritics);
  Char slots[3][50];
  Char* buffers[3] = {slots[0], slots[1], slots[2]};
  std::vector<double> times(prefixes.size());
  for (auto _ : state) {
    for (size_t i = 0; i < prefixes.size(); ++i) {
      d->SetPattern(prefixes[i].c_str());
      times[i] = TimePerCall([&] { benchmark::DoNotOptimize(d->GetMatches(buffers, 3)); }, 40);
    }
  }
  Report(state, prefixes, times);
}

void MatchAllPrefixes(benchmark::State& state, const std::string& folder, bool withoutDiacritics = false) {
  auto d = TheFixture().Open(folder);
  MatchEveryPrefix(state, d.get(), withoutDiacritics);
}

// The German, French and Italian lists, their words in the written case;
// the prefixes are typed in small letters, as the engine hands them over.
void BM_GetMatches_WrittenCase(benchmark::State& state, const std::string& name, int32_t language,
                               bool withoutDiacritics) {
  auto d = TheFixture().OpenWrittenCase(name, language);
  MatchEveryPrefix(state, d.get(), withoutDiacritics);
}

void ExchangeSortAllPrefixes(benchmark::State& state, const std::string& folder) {
  auto d = TheFixture().Open(folder);
  const std::vector<std::u16string> prefixes = Prefixes(*d);
  std::vector<int32_t> list(static_cast<size_t>(d->Count()));
  std::vector<double> times(prefixes.size());
  for (auto _ : state) {
    for (size_t i = 0; i < prefixes.size(); ++i) {
      const auto start = Clock::now();
      benchmark::DoNotOptimize(test::ReferenceMatches(*d, prefixes[i].c_str(), 3, list.data()));
      times[i] = std::chrono::duration<double>(Clock::now() - start).count();
    }
  }
  Report(state, prefixes, times);
}

void BM_GetMatches_English(benchmark::State& state) { MatchAllPrefixes(state, TheFixture().enFolder); }
void BM_GetMatches_Full100k(benchmark::State& state) { MatchAllPrefixes(state, TheFixture().fullFolder); }
// The words window's search box with 100,000 rows (every word of the full
// list shown as learned): one key typed into the box filters them all.
void BM_WordsWindowSearch_Full100k(benchmark::State& state) {
  auto d = TheFixture().Open(TheFixture().fullFolder);
  auto files = std::make_shared<UserWordFiles>();
  files->language = 9;
  files->learnedCopy = DictionaryWords(*d);
  UserWordsSession session(*d, files);
  const Char* const typed[] = {u"c", u"co", u"con", u"cons", u"con", u"co", u"c", u""};
  size_t shown = 0;
  for (auto _ : state) {
    for (const Char* t : typed) {
      session.Search(t);
      shown += session.Shown().size();
    }
  }
  benchmark::DoNotOptimize(shown);
  state.counters["rows"] = static_cast<double>(session.Rows().size());
  state.counters["searches_per_iteration"] = 8;
}
void BM_GetMatchesWithoutDiacritics_English(benchmark::State& state) {
  MatchAllPrefixes(state, TheFixture().enFolder, true);
}
void BM_GetMatchesWithoutDiacritics_Full100k(benchmark::State& state) {
  MatchAllPrefixes(state, TheFixture().fullFolder, true);
}
// The ranking by context (the best candidates by frequency re-scored) on the
// 100,000 list, for every prefix, after a previous word with many followers
// in the word-pair table and with the recency ring full.
void BM_RankByContext_Full100k(benchmark::State& state) {
  auto d = TheFixture().Open(TheFixture().fullFolder);
  d->SetMatchWithoutDiacritics(state.range(0) != 0);  // 1: the program's default
  const std::vector<std::u16string> prefixes = Prefixes(*d);
  ContextTable pairs;
  std::u16string path;
  Utf8ToUtf16(QL_CONTEXT_TABLE, &path);
  if (!pairs.Load(path.c_str())) {
    state.SkipWithError("the word-pair table is missing");
    return;
  }
  WordContext context;
  context.previous = WordHash(u"the");
  for (int i = 0; i < 2 * kRecentWordCount; ++i) context.recent.Add(WordHash(d->WordAt(i * 37 % d->Count())));
  Char slots[3][50];
  Char* buffers[3] = {slots[0], slots[1], slots[2]};
  std::vector<double> times(prefixes.size());
  for (auto _ : state) {
    for (size_t i = 0; i < prefixes.size(); ++i) {
      d->SetPattern(prefixes[i].c_str());
      times[i] = TimePerCall([&] { benchmark::DoNotOptimize(RankByContext(*d, &pairs, context, buffers, 3)); }, 40);
    }
    // On a busy machine one batch in five is not enough to see past the
    // other processes: the slowest prefixes are timed again, many times.
    std::vector<size_t> slowest(prefixes.size());
    for (size_t i = 0; i < slowest.size(); ++i) slowest[i] = i;
    std::sort(slowest.begin(), slowest.end(), [&](size_t a, size_t b) { return times[a] > times[b]; });
    slowest.resize(std::min<size_t>(slowest.size(), 50));
    for (int again = 0; again < 10; ++again) {
      for (size_t i : slowest) {
        d->SetPattern(prefixes[i].c_str());
        times[i] = std::min(
            times[i],
            TimePerCall([&] { benchmark::DoNotOptimize(RankByContext(*d, &pairs, context, buffers, 3)); }, 40));
      }
    }
  }
  Report(state, prefixes, times);
  state.counters["pairs"] = pairs.PairCount();
}

// The ranking by the language model on the English list, for every prefix,
// after "of the" (a context with many trigrams), with the recent words and
// pairs full.
void BM_RankByModel_English(benchmark::State& state) {
  auto d = TheFixture().Open(TheFixture().enFolder);
  d->SetMatchWithoutDiacritics(true);
  const std::vector<std::u16string> prefixes = Prefixes(*d);
  LanguageModel model;
  std::u16string path;
  Utf8ToUtf16(QL_LANGUAGE_MODEL, &path);
  if (!model.Load(path.c_str())) {
    state.SkipWithError("the language model is missing");
    return;
  }
  WordContext context;
  for (int i = 0; i < 2 * kRecentWordCount; ++i) {
    const uint32_t word = WordHash(d->WordAt(i * 37 % d->Count()));
    NoteRecentWord(context, context.previous, word);
    context.previous = word;
  }
  context.previous2 = WordHash(u"of");
  context.previous = WordHash(u"the");
  Char slots[3][50];
  Char* buffers[3] = {slots[0], slots[1], slots[2]};
  std::vector<double> times(prefixes.size());
  auto rank = [&] { benchmark::DoNotOptimize(RankByContext(*d, nullptr, context, buffers, 3, &model)); };
  for (auto _ : state) {
    for (size_t i = 0; i < prefixes.size(); ++i) {
      d->SetPattern(prefixes[i].c_str());
      times[i] = TimePerCall(rank, 40);
    }
    std::vector<size_t> slowest(prefixes.size());
    for (size_t i = 0; i < slowest.size(); ++i) slowest[i] = i;
    std::sort(slowest.begin(), slowest.end(), [&](size_t a, size_t b) { return times[a] > times[b]; });
    slowest.resize(std::min<size_t>(slowest.size(), 50));
    for (int again = 0; again < 10; ++again) {
      for (size_t i : slowest) {
        d->SetPattern(prefixes[i].c_str());
        times[i] = std::min(times[i], TimePerCall(rank, 40));
      }
    }
  }
  Report(state, prefixes, times);
}

// Predicting the next word after each of the list's 2,000 commonest words.
void BM_PredictByModel_English(benchmark::State& state) {
  auto d = TheFixture().Open(TheFixture().enFolder);
  LanguageModel model;
  std::u16string path;
  Utf8ToUtf16(QL_LANGUAGE_MODEL, &path);
  if (!model.Load(path.c_str())) {
    state.SkipWithError("the language model is missing");
    return;
  }
  std::vector<std::u16string> previous;
  for (int32_t i = 0; i < d->Count() && previous.size() < 2000; ++i) previous.push_back(d->WordAt(i));
  Char slots[3][50];
  Char* buffers[3] = {slots[0], slots[1], slots[2]};
  WordContext context;
  std::vector<double> times(previous.size());
  for (auto _ : state) {
    for (size_t i = 0; i < previous.size(); ++i) {
      context.previous = WordHash(previous[i].c_str());
      times[i] = TimePerCall(
          [&] { benchmark::DoNotOptimize(PredictNextWordsByModel(*d, model, context, buffers, 3)); }, 20);
    }
  }
  Report(state, previous, times);
}

// One backoff lookup, over random contexts of common words and any word.
void BM_ModelLookup(benchmark::State& state) {
  TheFixture();  // the platform the model is read through
  LanguageModel model;
  std::u16string path;
  Utf8ToUtf16(QL_LANGUAGE_MODEL, &path);
  if (!model.Load(path.c_str())) {
    state.SkipWithError("the language model is missing");
    return;
  }
  std::vector<LanguageModel::Context> contexts;
  uint32_t seed = 1;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int i = 0; i < 4096; ++i) {
    contexts.push_back(model.ContextOf(model.Words().Hash(static_cast<int32_t>(next() % 3000)),
                                       model.Words().Hash(static_cast<int32_t>(next() % 3000))));
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        model.LogProb(contexts[i++ & 4095], static_cast<int32_t>(next() % static_cast<uint32_t>(model.WordCount()))));
  }
}

// Loading the language model as start-up does.
void BM_LoadLanguageModel(benchmark::State& state) {
  TheFixture();  // the platform the model is read through
  std::u16string path;
  Utf8ToUtf16(QL_LANGUAGE_MODEL, &path);
  LanguageModel model;
  for (auto _ : state) benchmark::DoNotOptimize(model.Load(path.c_str()));
  state.counters["words"] = model.WordCount();
  state.counters["bigrams"] = model.BigramCount();
  state.counters["trigrams"] = model.TrigramCount();
  state.counters["memory_MB"] = static_cast<double>(model.MemoryBytes()) / 1e6;
}

// Loading the word-pair table as start-up does.
void BM_LoadContextTable(benchmark::State& state) {
  TheFixture();  // the platform the table is read through
  std::u16string path;
  Utf8ToUtf16(QL_CONTEXT_TABLE, &path);
  ContextTable pairs;
  for (auto _ : state) benchmark::DoNotOptimize(pairs.Load(path.c_str()));
  state.counters["pairs"] = pairs.PairCount();
}

void BM_ExchangeSort_English(benchmark::State& state) { ExchangeSortAllPrefixes(state, TheFixture().enFolder); }
void BM_ExchangeSort_Full100k(benchmark::State& state) { ExchangeSortAllPrefixes(state, TheFixture().fullFolder); }

// Load (read, fold, check order, sort when needed, take or build the folded
// order, build the indexes) of each compiled list, against reading its bytes
// through the same platform. The 100,000-entry list is timed as the compiler
// writes it (with its folded order) and without the folded order, which the
// load then builds.
std::string ListPath(const std::string& name) {
  Fixture& f = TheFixture();
  if (name == "full100k") return f.fullList;
  if (name == "full100k_plain") return f.plainList;
  return std::string(QL_NATIVE_WORDLISTS) + "/" + name + ".bin";
}

void BM_Load(benchmark::State& state, const std::string& name, bool writtenCase) {
  TheFixture();
  BaseDictionary d;
  d.SetKeepsWrittenCase(writtenCase);
  std::u16string path;
  Utf8ToUtf16(ListPath(name), &path);
  for (auto _ : state) {
    d.Load(path.c_str());
    benchmark::DoNotOptimize(d.Count());
  }
  state.counters["words"] = d.Count();
  state.SetLabel(d.LastFoldedOrderSource() == FoldedOrderSource::kAdopted ? "folded order taken from the file"
                                                                          : "folded order built");
}

void BM_ReadBytes(benchmark::State& state, const std::string& name) {
  Fixture& f = TheFixture();
  const std::string file = ListPath(name);
  std::u16string path;
  Utf8ToUtf16(file, &path);
  std::vector<uint8_t> buffer(std::filesystem::file_size(file));
  for (auto _ : state) {
    FileHandle handle = f.os.OpenFile(path.c_str(), FileMode::kRead);
    // In blocks of the size Load uses.
    size_t done = 0;
    while (done < buffer.size()) {
      const size_t n = f.os.ReadFile(handle, buffer.data() + done, std::min<size_t>(4096 * 104, buffer.size() - done));
      if (n == 0) break;
      done += n;
    }
    f.os.CloseFile(handle);
    benchmark::DoNotOptimize(buffer.data());
  }
}

// A language switch: the English list loaded again with 500 custom words
// applied on top (each removes, ranks its neighbours and inserts).
void BM_ReloadWithCustomWords_English(benchmark::State& state) {
  Fixture& f = TheFixture();
  const std::string folder = f.enFolder + "custom/";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(f.enFolder + "en.bin", folder + "en.bin", std::filesystem::copy_options::overwrite_existing);
  std::u16string text = u"\uFEFF";
  for (int i = 0; i < 500; ++i) {
    std::u16string word = u"co";
    for (int v = i; v > 0 || word.size() == 2; v /= 26) word += static_cast<Char>(u'a' + v % 26);
    text += word + u"x," + static_cast<Char>(u'1' + i % 3) + u"\r\n";
  }
  std::ofstream(folder + "custom_words.txt", std::ios::binary)
      .write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(2 * text.size()));
  auto d = f.Open(folder);
  for (auto _ : state) {
    d->ReloadWordLists();
    benchmark::DoNotOptimize(d->Count());
  }
}

BENCHMARK(BM_GetMatches_English)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetMatches_Full100k)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordsWindowSearch_Full100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetMatchesWithoutDiacritics_English)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetMatchesWithoutDiacritics_Full100k)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetMatches_WrittenCase, de, std::string("de"), kLanguageGerman, false)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetMatches_WrittenCase, fr, std::string("fr"), kLanguageFrench, false)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetMatches_WrittenCase, it, std::string("it"), kLanguageItalian, false)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetMatches_WrittenCase, de_without_diacritics, std::string("de"), kLanguageGerman, true)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetMatches_WrittenCase, fr_without_diacritics, std::string("fr"), kLanguageFrench, true)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GetMatches_WrittenCase, it_without_diacritics, std::string("it"), kLanguageItalian, true)
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankByContext_Full100k)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadContextTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankByModel_English)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PredictByModel_English)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelLookup)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_LoadLanguageModel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangeSort_English)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangeSort_Full100k)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, full100k, std::string("full100k"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, full100k_plain, std::string("full100k_plain"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBytes, full100k, std::string("full100k"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, en, std::string("en"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBytes, en, std::string("en"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, ro, std::string("ro"), false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBytes, ro, std::string("ro"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, de, std::string("de"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBytes, de, std::string("de"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, fr, std::string("fr"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBytes, fr, std::string("fr"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Load, it, std::string("it"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBytes, it, std::string("it"))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReloadWithCustomWords_English)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ql::bench

BENCHMARK_MAIN();
