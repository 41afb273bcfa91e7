/*
 * Carries what the ranking needs from one word to the next: hashes of the last two words, recent
 * words and pairs, and a flag for the spot where next words may be offered. Ending a word sets
 * them, later keys or a lost caret position clear part of them, and FindSuggestions passes the
 * context on.
 */
#include "engine/typing_context.h"

#include "dictionary/dictionary.h"
#include "store/settings.h"

namespace ql {

WordContext TypingContext;

namespace {

bool g_afterWordAndBlank = false;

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
  // Runs before the shift below, while previous still names the word before this one.
  NoteRecentWord(TypingContext, TypingContext.previous, hash);
  // Read before previous is overwritten. After "a" and "b", each with a blank, previous2 holds a's
  // hash and previous b's; an end without a blank zeroes both.
  TypingContext.previous2 = blank && hash != 0 ? TypingContext.previous : 0;
  TypingContext.previous = blank ? hash : 0;
  g_afterWordAndBlank = TypingContext.previous != 0;
}

void TakeBackAcceptedWord(const Char* word) {
  const uint32_t hash = WordHash(word);
  TypingContext.recent.TakeBack(hash);
  // After an acceptance with a blank, previous2 is the word before the accepted one; forgetting
  // first would lose the pair.
  if (TypingContext.previous2 != 0) TypingContext.recentPairs.TakeBack(RecentPairHash(TypingContext.previous2, hash));
  ForgetPreviousWord();
}

void ForgetPreviousWord() {
  TypingContext.previous = 0;
  TypingContext.previous2 = 0;
  g_afterWordAndBlank = false;
}

bool AfterWordAndBlank() { return g_afterWordAndBlank; }

void DismissNextWords() { g_afterWordAndBlank = false; }

void RestorePreviousWord(uint32_t previous) {
  TypingContext.previous = previous;
  TypingContext.previous2 = 0;
  g_afterWordAndBlank = false;
}

void ForgetPreviousWordOnNewTarget(uintptr_t) { ForgetPreviousWord(); }

void NoteKeyWithoutWord(uint32_t vk) {
  if (!KeepsPreviousWord(vk)) {
    ForgetPreviousWord();
  } else if (vk == 32) {
    g_afterWordAndBlank = false;  // a second blank
  }
}

bool ContextRankingApplies() {
  if (Settings().GetInt(u"SuggestByContext", 0) == 0 || Dictionary == nullptr) return false;
  if (Dictionary->GetLanguage() == kLanguageRomanian) return true;
  // English ranks by its language model; without it (missing or damaged)
  // the option acts as off. The other languages rank by their pair tables
  // where they have one, and by recent use.
  if (Dictionary->GetLanguage() == 9) return ModelFor(9) != nullptr;
  return true;
}

// Needs a loaded Dictionary: without one the ranking is declined, yet GetMatches is still called
// on it.
int FindSuggestions(Char* const* slots, int maxCount) {
  if (!ContextRankingApplies()) return Dictionary->GetMatches(slots, maxCount);
  const int32_t language = Dictionary->GetLanguage();
  return RankByContext(*Dictionary, WordPairsFor(language), TypingContext, slots, maxCount, ModelFor(language));
}

}  // namespace ql
