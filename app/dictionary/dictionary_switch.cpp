#include "dictionary/dictionary_switch.h"

#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "common/file_io.h"
#include "common/platform.h"
#include "dictionary/dictionary.h"
#include "i18n/language_packs.h"

namespace ql {

namespace {

constexpr int32_t kListUnusableAtStartText = 10141;
constexpr int32_t kListUnusableText = 10142;
constexpr int kPathUnits = kPathCapacity + 32;
constexpr int kMessageUnits = 1024;

bool Offered[kDictionaryLanguageCount] = {true, true, true, true, true};
bool Told[kDictionaryLanguageCount] = {};

void BaseListPath(int32_t language, Char* out) {
  Char name[kFileNameUnits];
  BaseListFileName(language, name, kFileNameUnits);
  ProgramFolder(out, kPathCapacity);
  StrAppend(out, kPathUnits, name);
}

bool HeaderSound(const Char* path) {
  FileHandle file = Os().OpenFile(path, FileMode::kRead);
  if (file == nullptr) return false;
  uint32_t version = 0;
  uint32_t count = 0;
  const bool sound = ReadU32(file, &version) && ReadU32(file, &count) && version == kWordListVersion &&
                     static_cast<int32_t>(count) >= 0 && static_cast<int32_t>(count) <= DictionaryCapacity;
  Os().CloseFile(file);
  return sound;
}

void NotOffered(int32_t language, int32_t textId) {
  const int i = DictionaryLanguageIndex(language);
  if (i < 0) return;
  Offered[i] = false;
  if (Told[i]) return;
  Told[i] = true;
  Char path[kPathUnits];
  BaseListPath(language, path);
  Char text[kMessageUnits];
  FormatText(text, kMessageUnits, TranslatedText(textId), {path});
  Os().MessageBox(text, u"Quillo!", kMbIconWarning);
}

// A dictionary nobody will use: nothing in it is worth saving (a learned
// copy that failed to load must not be written over by an empty list).
void Discard(FreqDictionary* dictionary) {
  if (dictionary == nullptr) return;
  dictionary->SkipSaveOnDestruction();
  delete dictionary;
}

// Loads the pair; nullptr when the language's list cannot be read (never for
// English and Romanian, whose failure ends the program).
FreqDictionary* LoadDictionary(int32_t language, int32_t learnMode) {
  FreqDictionary* dictionary = new (std::nothrow) FreqDictionary(language, learnMode);
  if (dictionary == nullptr) return nullptr;
  if (dictionary->BaseListStatus() != WordListStatus::kLoaded) {
    Discard(dictionary);
    return nullptr;
  }
  return dictionary;
}

struct Handback {
  FreqDictionary* dictionary;
  bool save;
};

struct ReadyDictionary {
  FreqDictionary* dictionary = nullptr;  // nullptr: the list could not be loaded
  int32_t language = 0;
  uint32_t sequence = 0;
};

// Everything between the threads goes through here, under the mutex, which
// is never held during a file operation.
struct Worker {
  std::mutex mutex;
  std::condition_variable wake;
  std::thread thread;
  DictionaryReadyNotice notice = nullptr;
  bool running = false;
  bool stop = false;
  bool forget = false;
  bool wanted = false;
  int32_t wantLanguage = 0;
  int32_t wantLearnMode = 0;
  uint32_t wantSequence = 0;
  std::vector<Handback> handbacks;
  bool readyWaiting = false;
  ReadyDictionary ready;
  // The worker's own: nobody else touches them.
  FreqDictionary* kept[kDictionaryLanguageCount] = {};
};

Worker TheWorker;
uint32_t RequestSequence = 0;
int32_t RequestedLanguage = kLanguageEnglish;
bool Requested = false;

void Keep(Worker& w, FreqDictionary* dictionary) {
  const int i = DictionaryLanguageIndex(dictionary->GetLanguage());
  if (i < 0) {
    Discard(dictionary);
    return;
  }
  Discard(w.kept[i]);
  w.kept[i] = dictionary;
}

FreqDictionary* TakeKept(Worker& w, int32_t language, int32_t learnMode) {
  const int i = DictionaryLanguageIndex(language);
  if (i < 0 || w.kept[i] == nullptr) return nullptr;
  FreqDictionary* dictionary = w.kept[i];
  if (dictionary->LearnMode() != (learnMode != 0)) return nullptr;
  w.kept[i] = nullptr;
  return dictionary;
}

void DropKept(Worker& w) {
  for (FreqDictionary*& dictionary : w.kept) {
    Discard(dictionary);
    dictionary = nullptr;
  }
}

void RunWorker() {
  Worker& w = TheWorker;
  std::vector<Handback> handbacks;
  handbacks.reserve(8);
  for (;;) {
    bool wanted = false;
    bool forget = false;
    bool stop = false;
    int32_t language = 0;
    int32_t learnMode = 0;
    uint32_t sequence = 0;
    {
      std::unique_lock<std::mutex> lock(w.mutex);
      w.wake.wait(lock, [&w] { return w.stop || w.wanted || w.forget || !w.handbacks.empty(); });
      handbacks.swap(w.handbacks);
      forget = w.forget;
      w.forget = false;
      stop = w.stop;
      wanted = w.wanted && !stop;
      w.wanted = false;
      language = w.wantLanguage;
      learnMode = w.wantLearnMode;
      sequence = w.wantSequence;
    }
    // The list asked for comes first, the saves after it, so that a switch
    // back and forth waits for no file. A list just handed back may be the
    // one asked for again: it goes back unsaved, and is saved when it next
    // leaves (or at exit).
    if (forget) DropKept(w);
    if (wanted) {
      FreqDictionary* dictionary = nullptr;
      if (!forget) {
        for (Handback& h : handbacks) {
          if (h.dictionary != nullptr && h.dictionary->GetLanguage() == language &&
              h.dictionary->LearnMode() == (learnMode != 0)) {
            dictionary = h.dictionary;
            h.dictionary = nullptr;
            break;
          }
        }
        if (dictionary == nullptr) dictionary = TakeKept(w, language, learnMode);
      }
      if (dictionary == nullptr) dictionary = LoadDictionary(language, learnMode);
      FreqDictionary* superseded = nullptr;
      {
        std::lock_guard<std::mutex> lock(w.mutex);
        if (w.readyWaiting) superseded = w.ready.dictionary;
        w.ready = ReadyDictionary{dictionary, language, sequence};
        w.readyWaiting = true;
      }
      if (superseded != nullptr) Keep(w, superseded);
      if (w.notice != nullptr) w.notice();
    }
    // Nothing else holds these any more: their state is the snapshot saved.
    for (const Handback& h : handbacks) {
      if (h.dictionary == nullptr) continue;
      if (h.save) h.dictionary->SaveWordList();
      h.dictionary->SaveBlockedWords();  // only when the set changed
      h.dictionary->SkipSaveOnDestruction();
      if (forget) {
        Discard(h.dictionary);  // out of date: loaded again when asked for
      } else {
        Keep(w, h.dictionary);
      }
    }
    handbacks.clear();
    if (stop) break;
  }
  DropKept(w);
}

void HandBack(FreqDictionary* dictionary, bool save) {
  Worker& w = TheWorker;
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    w.handbacks.push_back({dictionary, save});
  }
  w.wake.notify_one();
}

}  // namespace

void ProbeDictionaryLanguages() {
  for (int i = 0; i < kDictionaryLanguageCount; ++i) {
    const int32_t language = kDictionaryLanguages[i];
    Told[i] = false;
    if (IsEssentialDictionaryLanguage(language)) continue;
    Char path[kPathUnits];
    BaseListPath(language, path);
    Offered[i] = HeaderSound(path);
  }
}

bool DictionaryLanguageOffered(int32_t language) {
  const int i = DictionaryLanguageIndex(language);
  return i >= 0 && Offered[i];
}

void CreateStartDictionary(int32_t language, int32_t learnMode, const Char* pattern) {
  if (!IsDictionaryLanguage(language)) language = kLanguageEnglish;
  if (!DictionaryLanguageOffered(language)) {
    NotOffered(language, kListUnusableAtStartText);
    language = kLanguageEnglish;
  }
  CreateDictionary(language, learnMode, pattern);
  if (Dictionary->BaseListStatus() != WordListStatus::kLoaded) {
    NotOffered(language, kListUnusableAtStartText);
    DestroyDictionary(false);
    CreateDictionary(kLanguageEnglish, learnMode, pattern);
  }
  RequestedLanguage = Dictionary->GetLanguage();
  Requested = true;
}

bool StartDictionaryWorker(DictionaryReadyNotice notice) {
  Worker& w = TheWorker;
  if (w.running) return true;
  w.notice = notice;
  w.stop = false;
  w.forget = false;
  w.wanted = false;
  w.readyWaiting = false;
  w.handbacks.reserve(16);
  std::thread thread;
  try {
    thread = std::thread(RunWorker);
  } catch (...) {  // no exceptions in product code, but a thread that cannot start throws
    return false;
  }
  w.thread = std::move(thread);
  w.running = true;
  return true;
}

void StopDictionaryWorker() {
  Worker& w = TheWorker;
  if (!w.running) return;
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    w.stop = true;
  }
  w.wake.notify_one();
  w.thread.join();
  w.running = false;
  // A list handed over after the last look is unchanged: nothing to save.
  if (w.readyWaiting) Discard(w.ready.dictionary);
  w.readyWaiting = false;
  w.ready = ReadyDictionary{};
  for (const Handback& h : w.handbacks) {
    if (h.save) h.dictionary->SaveWordList();
    Discard(h.dictionary);
  }
  w.handbacks.clear();
}

bool DictionaryWorkerRunning() { return TheWorker.running; }

void RequestDictionary(int32_t language, int32_t learnMode) {
  if (!IsDictionaryLanguage(language) || !DictionaryLanguageOffered(language)) language = kLanguageEnglish;
  const int32_t learn = learnMode != 0 ? 1 : 0;
  RequestedLanguage = language;
  Requested = true;
  ++RequestSequence;
  if (Dictionary == nullptr) return;
  if (Dictionary->GetLanguage() == language && Dictionary->LearnMode() == (learn != 0)) return;
  Worker& w = TheWorker;
  if (!w.running) {
    // Before the worker (start-up) or without one: here and now.
    Dictionary->SetLanguage(language, learn);
    if (Dictionary->BaseListStatus() != WordListStatus::kLoaded) {
      NotOffered(language, kListUnusableText);
      Dictionary->SetLanguage(kLanguageEnglish, learn);
      RequestedLanguage = kLanguageEnglish;
    }
    return;
  }
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    w.wanted = true;
    w.wantLanguage = language;
    w.wantLearnMode = learn;
    w.wantSequence = RequestSequence;
  }
  w.wake.notify_one();
}

int32_t RequestedDictionaryLanguage() {
  if (Requested) return RequestedLanguage;
  return Dictionary != nullptr ? Dictionary->GetLanguage() : kLanguageEnglish;
}

bool TakeReadyDictionary() {
  Worker& w = TheWorker;
  ReadyDictionary ready;
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    if (!w.readyWaiting) return false;
    ready = w.ready;
    w.readyWaiting = false;
    w.ready = ReadyDictionary{};
  }
  if (ready.dictionary == nullptr) {
    NotOffered(ready.language, kListUnusableText);
    if (ready.sequence == RequestSequence && Dictionary != nullptr) RequestedLanguage = Dictionary->GetLanguage();
    return false;
  }
  if (ready.sequence != RequestSequence || Dictionary == nullptr) {
    HandBack(ready.dictionary, false);
    return false;
  }
  FreqDictionary* old = Dictionary;
  ready.dictionary->SetPattern(old->MatchingPattern());
  ready.dictionary->SetMatchWithoutDiacritics(old->MatchWithoutDiacritics());
  Dictionary = ready.dictionary;
  HandBack(old, old->LearnMode());
  return true;
}

void ForgetKeptDictionaries() {
  Worker& w = TheWorker;
  if (!w.running) return;
  {
    std::lock_guard<std::mutex> lock(w.mutex);
    w.forget = true;
  }
  w.wake.notify_one();
}

}  // namespace ql
