// A switch of dictionary as the program makes it: the main thread (the one
// that owns the hooks) asks for another language and later takes the list
// the worker has ready. Every list here is filled to the dictionary's
// capacity (the language's own words, then words of the other languages,
// 100,000 in all).
//
// Reports, for switches round the five languages with learning off and on:
//   - the longest and the median time the main thread spends in the request
//     and in the take-over (what keeps it from its message loop);
//   - the wall time from the request to the list being ready, for the first
//     switch to each language (loaded from its file) and for switches back
//     and forth once the worker keeps them;
//   - the memory of the five lists loaded at once (resident set growth).
//
// Run build/bench/bench/bench_dictionary_switch.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "dictionary/dictionary.h"
#include "dictionary/dictionary_languages.h"
#include "dictionary/dictionary_switch.h"
#include "file_platform.h"
#include "word_tables.h"
#include "wordlist_source.h"

namespace ql::bench {
namespace {

using Clock = std::chrono::steady_clock;

const char* const kTables[kDictionaryLanguageCount] = {"en.tsv", "ro.tsv", "de.tsv", "fr.tsv", "it.tsv"};

// One 100,000-word list per language, as "<prefix>.bin" in the folder.
void WriteFullLists(const std::string& folder) {
  std::vector<std::vector<tools::SourceEntry>> tables;
  for (const char* name : kTables) tables.push_back(ParseTable(name));
  for (int i = 0; i < kDictionaryLanguageCount; ++i) {
    std::vector<const std::vector<tools::SourceEntry>*> others;
    for (int other = 0; other < kDictionaryLanguageCount; ++other) {
      if (other != i) others.push_back(&tables[other]);
    }
    const std::vector<uint8_t> bytes = tools::EncodeWordList(FillToCapacity(tables[i], others));
    Char name[32];
    BaseListFileName(kDictionaryLanguages[i], name, 32);
    WriteBytes(folder + ToUtf8(name), bytes);
    // With learning on, each list is read from its learned copy.
    LearnedCopyFileName(kDictionaryLanguages[i], name, 32);
    WriteBytes(folder + ToUtf8(name), bytes);
  }
  WriteNoCustomWords(folder);
}

std::mutex NoticeMutex;
std::condition_variable NoticeWake;
int Notices = 0;

void CountNotice() {
  {
    std::lock_guard<std::mutex> lock(NoticeMutex);
    ++Notices;
  }
  NoticeWake.notify_all();
}

void AwaitNotices(int count) {
  std::unique_lock<std::mutex> lock(NoticeMutex);
  NoticeWake.wait(lock, [count] { return Notices >= count; });
}

double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
  std::vector<double> request;  // ms on the main thread
  std::vector<double> take;
  std::vector<double> onMainThread;
  std::vector<double> firstWall;  // ms from request to ready, list read from its file
  std::vector<double> keptWall;   // the same for a list the worker kept
};

void PrintSpread(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("  %-34s median %8.4f ms   longest %8.4f ms   (%zu)\n", what, v[v.size() / 2], v.back(), v.size());
}

// One switch on the main thread; returns false when nothing was swapped in.
bool Switch(int32_t language, int32_t learnMode, Figures* f, bool first) {
  const int before = Notices;
  const auto asked = Clock::now();
  RequestDictionary(language, learnMode);
  const auto requested = Clock::now();
  AwaitNotices(before + 1);
  const auto ready = Clock::now();
  const bool swapped = TakeReadyDictionary();
  const auto taken = Clock::now();
  f->request.push_back(Ms(requested - asked));
  f->take.push_back(Ms(taken - ready));
  f->onMainThread.push_back(Ms(requested - asked) + Ms(taken - ready));
  (first ? f->firstWall : f->keptWall).push_back(Ms(ready - asked));
  return swapped;
}

void Run(int32_t learnMode) {
  Figures f;
  DestroyDictionary(false);
  const double startMiB = ResidentMiB();
  CreateStartDictionary(kLanguageEnglish, learnMode, u"");
  if (!StartDictionaryWorker(CountNotice)) {
    std::fprintf(stderr, "the worker did not start\n");
    std::exit(1);
  }
  // Each language once from its file, then round and round from the kept
  // lists, then English and German back and forth as following the
  // keyboard would.
  for (int i = 1; i < kDictionaryLanguageCount; ++i) {
    if (!Switch(kDictionaryLanguages[i], learnMode, &f, true)) std::exit(2);
  }
  if (!Switch(kLanguageEnglish, learnMode, &f, false)) std::exit(2);
  const double fiveMiB = ResidentMiB() - startMiB;
  for (int round = 0; round < 20; ++round) {
    for (int i = 1; i <= kDictionaryLanguageCount; ++i) {
      Switch(kDictionaryLanguages[i % kDictionaryLanguageCount], learnMode, &f, false);
    }
  }
  std::vector<double> backAndForth;
  for (int round = 0; round < 50; ++round) {
    const auto start = Clock::now();
    Switch(kLanguageGerman, learnMode, &f, false);
    Switch(kLanguageEnglish, learnMode, &f, false);
    backAndForth.push_back(Ms(Clock::now() - start));
  }
  StopDictionaryWorker();

  std::printf("learning %s, %d lists of %d words:\n", learnMode != 0 ? "on" : "off", kDictionaryLanguageCount,
              DictionaryCapacity);
  PrintSpread("main thread: request", f.request);
  PrintSpread("main thread: take-over", f.take);
  PrintSpread("main thread: both, per switch", f.onMainThread);
  PrintSpread("wall: first load from the file", f.firstWall);
  PrintSpread("wall: list kept by the worker", f.keptWall);
  PrintSpread("wall: German and back to English", backAndForth);
  // The first run's figure: later runs reuse what the first one freed.
  if (learnMode == 0) {
    std::printf("  memory of the five lists loaded: %.1f MiB (%.1f MiB a list)\n", fiveMiB,
                fiveMiB / kDictionaryLanguageCount);
  }
}

}  // namespace
}  // namespace ql::bench

int main() {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("ql_switch_bench_" + std::to_string(getpid()));
  fs::create_directories(root);
  ql::bench::FilePlatform os;
  os.folder = root.string() + "/";
  ql::bench::WriteFullLists(os.folder);
  ql::ProbeDictionaryLanguages();
  ql::bench::Run(0);
  ql::bench::Run(1);
  ql::DestroyDictionary(false);
  std::error_code ignored;
  fs::remove_all(root, ignored);
  return 0;
}
