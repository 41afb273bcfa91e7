/*
 * Keeps the one dictionary behind a global pointer; saving at shutdown is left to its destructor.
 */
#include "dictionary/dictionary.h"

#include <new>

namespace ql {

FreqDictionary* Dictionary = nullptr;

void CreateDictionary(int32_t language, int32_t learnMode, const Char* pattern) {
  Dictionary = new FreqDictionary(language, learnMode);
  Dictionary->SetPattern(pattern);
}

void DestroyDictionary(bool saveLearnedWords) {
  if (Dictionary != nullptr && !saveLearnedWords) Dictionary->SkipSaveOnDestruction();
  delete Dictionary;
  Dictionary = nullptr;
}

void SaveLearnedWords() {
  // Without learning, the file name is the base list's, which this would overwrite.
  if (Dictionary != nullptr && Dictionary->LearnMode()) Dictionary->SaveWordList();
}

}  // namespace ql
