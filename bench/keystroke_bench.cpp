// The whole keystroke path, from the handler through the scheduler to the
// dictionary's matching, on a list of 100,000 words with the fake platform:
// the time of every key of a realistic typing script, and of the keys that
// cost most on their own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../tests/unit/engine/handler_fixture.h"
#include "dictionary/language_model.h"
#include "store/settings.h"

namespace ql {
namespace {

using test::HandlerFixture;
using test::Key;
using test::KeyOf;
using test::Word;

constexpr size_t kListSize = 100000;

// The English list of the program folder, filled up to the dictionary's
// capacity with made-up words that share its prefixes (so that the matching
// works on dense blocks, as on a full list).
const std::vector<Word>& HundredThousandWords() {
  static std::vector<std::u16string> texts;
  static std::vector<Word> words;
  if (!words.empty()) return words;
  std::ifstream in(QL_EN_BIN, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::pair<std::u16string, int32_t>> entries;
  for (size_t at = 8; at + 104 <= bytes.size(); at += 104) {
    const int32_t f = static_cast<int32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                           (static_cast<uint32_t>(bytes[at + 3]) << 24));
    std::u16string w;
    for (size_t i = 0; i < 50; ++i) {
      const char16_t c = static_cast<char16_t>(bytes[at + 4 + 2 * i] | (bytes[at + 5 + 2 * i] << 8));
      if (c == 0) break;
      w += c;
    }
    entries.emplace_back(w, f);
  }
  if (entries.empty()) {
    std::fprintf(stderr, "cannot read %s\n", QL_EN_BIN);
    std::abort();
  }
  // Made-up words from the real ones, suffix by suffix, so that every block
  // of the list grows alike.
  std::vector<std::u16string> real;
  for (const auto& e : entries) real.push_back(e.first);
  std::sort(real.begin(), real.end());
  const char16_t* const suffixes[] = {u"ly", u"ness", u"ful", u"ish", u"ize", u"less", u"ward", u"some"};
  for (const char16_t* suffix : suffixes) {
    for (size_t i = 0; i < real.size() && entries.size() < kListSize; ++i) {
      if (real[i].size() < 3 || real[i].size() > 40) continue;
      const std::u16string w = real[i] + suffix;
      if (std::binary_search(real.begin(), real.end(), w)) continue;
      entries.emplace_back(w, 1 + static_cast<int32_t>(i % 97));
    }
  }
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                entries.end());
  const std::vector<std::pair<std::u16string, int32_t>>& kept = entries;
  texts.reserve(kept.size());
  for (const auto& e : kept) texts.push_back(e.first);
  for (size_t i = 0; i < kept.size(); ++i) words.push_back(Word{texts[i].c_str(), kept[i].second});
  return words;
}

enum class Act { kTap, kPress, kRelease, kWait };
struct Step {
  Act act;
  Key key;
  uint32_t ms;
};

// A user typing a few sentences: most words typed in full, some accepted
// from the popup after reading it (Space, Enter, Down), a few corrections,
// an Escape and a pattern expanded with Ctrl+Space.
std::vector<Step> TypingScript() {
  std::vector<Step> s;
  auto letters = [&s](const char* w) {
    for (const char* p = w; *p != 0; ++p) {
      s.push_back({Act::kTap, KeyOf(*p), 0});
      s.push_back({Act::kWait, {}, 90});
    }
  };
  auto tap = [&s](Key k) { s.push_back({Act::kTap, k, 0}); };
  auto read = [&s] { s.push_back({Act::kWait, {}, 700}); };
  const char* const sentence[] = {"the", "quick", "brown", "fox", "jumps", "over", "the", "lazy", "dog",
                                  "and", "then", "it", "goes", "back", "home", "to", "sleep"};
  for (int round = 0; round < 4; ++round) {
    for (const char* w : sentence) {
      letters(w);
      tap(test::kSpace);
    }
    letters("beca");
    read();
    tap(test::kSpace);  // accepts "because"
    letters("somet");
    read();
    tap(test::kDown);
    tap(test::kEnter);
    letters("informa");
    read();
    tap(test::kEscape);
    letters("tion");
    tap(test::kSpace);
    letters("wrogn");
    tap(test::kBackspace);
    tap(test::kBackspace);
    letters("ng");
    tap(test::kSpace);
    letters("brb");
    s.push_back({Act::kPress, test::kCtrl, 0});
    tap(test::kSpace);
    s.push_back({Act::kRelease, test::kCtrl, 0});
    letters("s");
    read();
    tap(test::kRight);
  }
  return s;
}

struct Fixture {
  HandlerFixture f{1, HundredThousandWords()};
  // blocked: that many words of the list, spread over it, are never
  // suggested ("never suggest this word"). byContext: "Suggest by context"
  // and "Predict the next word" on, with the English language model the
  // build made.
  explicit Fixture(int32_t blocked = 0, bool byContext = false) {
    f.patterns.SetText(u"brb", u"be right back");
    if (byContext) {
      std::ifstream in(QL_EN_LM, std::ios::binary);
      const std::vector<uint8_t> model((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      f.os.SetFile(u"C:\\Quillo\\en_lm.bin", model);
      LoadLanguageModels();
      if (ModelFor(9) == nullptr) {
        std::fprintf(stderr, "cannot load %s\n", QL_EN_LM);
        std::abort();
      }
      Settings().SetInt(u"SuggestByContext", 1);
      Settings().SetInt(u"PredictNextWord", 1);
    }
    const int32_t count = Dictionary->Count();
    for (int32_t i = 0; blocked > 0 && i < blocked; ++i) {
      Dictionary->Block(Dictionary->WordAt(static_cast<int32_t>(static_cast<int64_t>(i) * count / blocked)));
    }
  }
};

// Every event of the script is timed in every run. A key's time is its
// median over the runs (the machine's noise, a preemption or a page fault,
// hits one run, not all); the figures are the median and the worst of those
// per-key times, and the slowest single measurement of all for reference.
void BM_TypingScriptPerKey(benchmark::State& state) {
  Fixture fx(static_cast<int32_t>(state.range(0)), state.range(1) != 0);
  HandlerFixture& f = fx.f;
  const std::vector<Step> script = TypingScript();
  std::vector<std::vector<double>> runs;
  std::vector<std::u16string> names;
  auto timed = [&](std::vector<double>& run, Key key, uint32_t flags) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(HandleKeyEvent(KeyEvent{key.vk, key.scan, flags}));
    const auto t1 = std::chrono::steady_clock::now();
    run.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  };
  for (auto _ : state) {
    std::vector<double>& run = runs.emplace_back();
    run.reserve(script.size() * 2);
    for (const Step& st : script) {
      if (st.act == Act::kWait) {
        f.os.Advance(st.ms);
        continue;
      }
      timed(run, st.key, st.act == Act::kRelease ? kLlkhfUp : 0);
      if (st.act == Act::kTap) timed(run, st.key, kLlkhfUp);
      f.os.keyEvents.clear();
    }
  }
  const size_t keys = runs.front().size();
  std::vector<double> perKey(keys);
  double single = 0;
  for (size_t k = 0; k < keys; ++k) {
    std::vector<double> samples;
    for (const std::vector<double>& run : runs) {
      samples.push_back(run[k]);
      single = std::max(single, run[k]);
    }
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    perKey[k] = samples[samples.size() / 2];
  }
  const size_t worstKey = static_cast<size_t>(std::max_element(perKey.begin(), perKey.end()) - perKey.begin());
  const double worst = perKey[worstKey];
  std::vector<double> sorted = perKey;
  std::sort(sorted.begin(), sorted.end());
  state.counters["words"] = static_cast<double>(HundredThousandWords().size());
  state.counters["blocked"] = static_cast<double>(Dictionary->Blocked().Count());
  state.counters["keys"] = static_cast<double>(keys);
  state.counters["median_us"] = sorted[keys / 2];
  state.counters["p99_us"] = sorted[keys * 99 / 100];
  state.counters["worst_key_us"] = worst;
  state.counters["worst_key_at"] = static_cast<double>(worstKey);
  state.counters["slowest_single_us"] = single;
  state.counters["by_context"] = static_cast<double>(state.range(1));
  if (state.range(1) != 0) {
    Settings().SetInt(u"SuggestByContext", 0);
    Settings().SetInt(u"PredictNextWord", 0);
    FreeLanguageModels();
  }
}
// Options off, off with 10,000 blocked words, and "Suggest by context" and
// "Predict the next word" on with the language model.
BENCHMARK(BM_TypingScriptPerKey)
    ->Args({0, 0})
    ->Args({10000, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// Single keys that do the most work: the third letter matches a large block
// of the list and starts the show timer; a letter with the popup open
// matches and re-places and repaints it at once; Space accepts, types and
// learns; Escape learns for every shown item.
void BM_ThirdLetter(benchmark::State& state) {
  Fixture fx;
  HandlerFixture& f = fx.f;
  for (auto _ : state) {
    state.PauseTiming();
    f.Tap(test::kRight);
    f.Type("co");
    state.ResumeTiming();
    benchmark::DoNotOptimize(f.Press(KeyOf('n')));
  }
}
BENCHMARK(BM_ThirdLetter)->Unit(benchmark::kMicrosecond);

void BM_LetterWithPopupOpen(benchmark::State& state) {
  Fixture fx;
  HandlerFixture& f = fx.f;
  for (auto _ : state) {
    state.PauseTiming();
    f.Tap(test::kRight);
    f.TypeAndRead("con");
    state.ResumeTiming();
    benchmark::DoNotOptimize(f.Press(KeyOf('s')));
  }
}
BENCHMARK(BM_LetterWithPopupOpen)->Unit(benchmark::kMicrosecond);

void BM_AcceptWithSpace(benchmark::State& state) {
  Fixture fx;
  HandlerFixture& f = fx.f;
  for (auto _ : state) {
    state.PauseTiming();
    f.os.keyEvents.clear();
    f.TypeAndRead("informa");
    state.ResumeTiming();
    benchmark::DoNotOptimize(f.Press(test::kSpace));
    state.PauseTiming();
    f.Release(test::kSpace);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AcceptWithSpace)->Unit(benchmark::kMicrosecond);

void BM_EscapeLearnsRejected(benchmark::State& state) {
  Fixture fx;
  HandlerFixture& f = fx.f;
  for (auto _ : state) {
    state.PauseTiming();
    f.Tap(test::kRight);
    f.TypeAndRead("wha");
    state.ResumeTiming();
    benchmark::DoNotOptimize(f.Press(test::kEscape));
  }
}
BENCHMARK(BM_EscapeLearnsRejected)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ql

BENCHMARK_MAIN();
