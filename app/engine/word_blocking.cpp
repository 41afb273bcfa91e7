#include "engine/word_blocking.h"

#include "common/platform.h"
#include "dictionary/dictionary.h"
#include "engine/suggestions.h"
#include "popup/smart_popup.h"
#include "popup/suggestion_slots.h"

namespace ql {

namespace {

constexpr uintptr_t kSaveTimerRequestedId = 10031;
// Long enough for a few Shift+Delete in a row to share one save.
constexpr uint32_t kSaveDelayMs = 250;

uintptr_t g_saveTimer = 0;

void OnSaveTimer() { SaveBlockedWordsNow(); }

}  // namespace

KeyOutcome BlockHighlightedSuggestion() {
  if (Popup == nullptr || Popup->IsVisible() != 1 || Dictionary == nullptr || SuggestionSlots == nullptr) {
    return KeyOutcome::kPassOn;
  }
  const int32_t i = Popup->SelectedIndex();
  if (i < 0 || i >= Popup->ItemCount()) return KeyOutcome::kPassOn;
  if (Dictionary->Block(SuggestionSlots[i])) {
    if (g_saveTimer == 0) g_saveTimer = Os().SetThreadTimer(kSaveTimerRequestedId, kSaveDelayMs, OnSaveTimer);
  }
  UpdateSuggestions();
  return KeyOutcome::kSwallow;
}

void SaveBlockedWordsNow() {
  if (g_saveTimer != 0) {
    Os().KillThreadTimer(g_saveTimer);
    g_saveTimer = 0;
  }
  if (Dictionary != nullptr) Dictionary->SaveBlockedWords();
}

}  // namespace ql
