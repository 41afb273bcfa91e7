#include "engine/word_blocking.h"

#include "common/platform.h"
#include "dictionary/dictionary.h"
#include "engine/suggestions.h"
#include "popup/smart_popup.h"
#include "popup/suggestion_slots.h"

namespace ql {

namespace {

constexpr uintptr_t kSaveTimerRequestedId = 10031;
constexpr uintptr_t kDeferredTimerRequestedId = 10032;
// Long enough for a few Shift+Delete in a row to share one save.
constexpr uint32_t kSaveDelayMs = 250;
// The deferred blocks run as soon as the message loop is back.
constexpr uint32_t kDeferredDelayMs = 1;
constexpr int kDeferredCapacity = 16;

uintptr_t g_saveTimer = 0;
uintptr_t g_deferredTimer = 0;

// Blocks the hook could not make without allocating (the room the set keeps
// free was used up before the message loop made more), in the order pressed.
Char g_deferred[kDeferredCapacity][kBlockedWordUnits];
int g_deferredCount = 0;
// The first word since the last deferred run that could not be blocked at
// all, and why; kAdded when none. The user is told outside the hook.
Char g_refused[kBlockedWordUnits];
BlockedAdd g_refusedWhy = BlockedAdd::kAdded;

void OnSaveTimer() {
  // Outside the hook: the room the last blocks used is made again.
  if (Dictionary != nullptr) Dictionary->KeepBlockedRoom();
  SaveBlockedWordsNow();
}

void ScheduleSave() {
  if (g_saveTimer == 0) g_saveTimer = Os().SetThreadTimer(kSaveTimerRequestedId, kSaveDelayMs, OnSaveTimer);
}

void OnDeferredTimer();

void ScheduleDeferred() {
  if (g_deferredTimer == 0) {
    g_deferredTimer = Os().SetThreadTimer(kDeferredTimerRequestedId, kDeferredDelayMs, OnDeferredTimer);
  }
}

void Refuse(const Char* word, BlockedAdd why) {
  if (g_refusedWhy == BlockedAdd::kAdded) {
    StrCopy(g_refused, kBlockedWordUnits, word);
    g_refusedWhy = why;
  }
  ScheduleDeferred();
}

// Inside the hook: the word waits for the message loop.
void Defer(const Char* word) {
  for (int k = 0; k < g_deferredCount; ++k) {
    if (StrEqual(g_deferred[k], word)) return;  // pressed again before the loop came back
  }
  if (g_deferredCount == kDeferredCapacity) {
    Refuse(word, BlockedAdd::kNoRoom);
    return;
  }
  StrCopy(g_deferred[g_deferredCount++], kBlockedWordUnits, word);
  ScheduleDeferred();
}

// Outside the hook: blocks what waits, allocating as needed; true when
// anything was blocked.
bool BlockDeferredWords() {
  bool blocked = false;
  for (int k = 0; k < g_deferredCount; ++k) {
    if (Dictionary == nullptr) break;
    if (Dictionary->Blocked().Full() && !Dictionary->IsBlocked(g_deferred[k])) {
      Refuse(g_deferred[k], BlockedAdd::kFull);
    } else if (Dictionary->Block(g_deferred[k])) {
      blocked = true;
    }
  }
  g_deferredCount = 0;
  if (Dictionary != nullptr) Dictionary->KeepBlockedRoom();
  return blocked;
}

void OnDeferredTimer() {
  Os().KillThreadTimer(g_deferredTimer);
  g_deferredTimer = 0;
  if (BlockDeferredWords()) {
    ScheduleSave();
    // The popup goes on without the words, as after a block inside the hook.
    if (Popup != nullptr && Popup->IsVisible() == 1) {
      const bool nextWords = PredictionShowing();
      UpdateSuggestions();
      if (nextWords) OfferNextWordsNow();
    }
  }
  if (g_refusedWhy != BlockedAdd::kAdded) {
    // Taken first: the message box's own loop runs the hook and the timers.
    Char word[kBlockedWordUnits];
    StrCopy(word, kBlockedWordUnits, g_refused);
    const BlockedAdd why = g_refusedWhy;
    g_refusedWhy = BlockedAdd::kAdded;
    FreqDictionary::TellNotBlocked(word, why);
  }
}

}  // namespace

KeyOutcome BlockHighlightedSuggestion() {
  if (Popup == nullptr || Popup->IsVisible() != 1 || Dictionary == nullptr || SuggestionSlots == nullptr) {
    return KeyOutcome::kPassOn;
  }
  const int32_t i = Popup->SelectedIndex();
  if (i < 0 || i >= Popup->ItemCount()) return KeyOutcome::kPassOn;
  const Char* word = SuggestionSlots[i];
  switch (Dictionary->BlockInRoom(word)) {
    case BlockedAdd::kAdded:
      ScheduleSave();
      break;
    case BlockedAdd::kRefused:
      break;
    case BlockedAdd::kNoRoom:
      Defer(word);
      break;
    case BlockedAdd::kFull:
      Refuse(word, BlockedAdd::kFull);
      break;
  }
  UpdateSuggestions();
  return KeyOutcome::kSwallow;
}

void SaveBlockedWordsNow() {
  if (g_saveTimer != 0) {
    Os().KillThreadTimer(g_saveTimer);
    g_saveTimer = 0;
  }
  BlockDeferredWords();
  if (Dictionary != nullptr) Dictionary->SaveBlockedWords();
}

}  // namespace ql
