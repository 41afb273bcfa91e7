#include "engine/typing_context.h"

#include "dictionary/dictionary.h"
#include "store/settings.h"

namespace ql {

WordContext TypingContext;

namespace {

bool KeepsPreviousWord(uint32_t vk) {
  switch (vk) {
    case 32:  // another blank
    case 16: case 160: case 161:  // Shift
    case 17: case 162: case 163:  // Ctrl
    case 18: case 164: case 165:  // Alt
    case 20:  // Caps Lock
      return true;
    default:
      return false;
  }
}

}  // namespace

void NoteWordEnded(const Char* word, bool blank) {
  const uint32_t hash = word[0] != 0 ? WordHash(word) : 0;
  TypingContext.recent.Add(hash);
  TypingContext.previous2 = blank && hash != 0 ? TypingContext.previous : 0;
  TypingContext.previous = blank ? hash : 0;
}

void TakeBackAcceptedWord(const Char* word) {
  TypingContext.recent.TakeBack(WordHash(word));
  TypingContext.previous = 0;
  TypingContext.previous2 = 0;
}

void ForgetPreviousWord() {
  TypingContext.previous = 0;
  TypingContext.previous2 = 0;
}

void ForgetPreviousWordOnNewTarget(uintptr_t) { ForgetPreviousWord(); }

void NoteKeyWithoutWord(uint32_t vk) {
  if (!KeepsPreviousWord(vk)) ForgetPreviousWord();
}

bool ContextRankingApplies() {
  if (Settings().GetInt(u"SuggestByContext", 0) == 0 || Dictionary == nullptr) return false;
  if (Dictionary->GetLanguage() == kLanguageRomanian) return true;
  return WordPairs != nullptr && WordPairs->IsLoaded();
}

int FindSuggestions(Char* const* slots, int maxCount) {
  if (!ContextRankingApplies()) return Dictionary->GetMatches(slots, maxCount);
  const ContextTable* pairs = Dictionary->GetLanguage() == kLanguageRomanian ? nullptr : WordPairs;
  return RankByContext(*Dictionary, pairs, TypingContext, slots, maxCount);
}

}  // namespace ql
