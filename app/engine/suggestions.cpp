#include "engine/suggestions.h"

#include "common/platform.h"
#include "common/text.h"
#include "dictionary/dictionary.h"
#include "dictionary/next_word.h"
#include "engine/caret_follow.h"
#include "engine/current_word.h"
#include "engine/typing_context.h"
#include "engine/typing_guard.h"
#include "popup/smart_popup.h"
#include "popup/suggestion_slots.h"
#include "store/settings.h"

namespace ql {

int32_t CtrlDown = 0;
int32_t SpaceDown = 0;
uintptr_t ShowDelayTimer = 0;

namespace {

// The pending show is an offer of next words.
bool g_predictionPending = false;
// The popup's items are next words.
bool g_predictionItems = false;
// Letters were typed over offered next words; until the word is empty or the
// popup hides, their completions show however few letters there are.
bool g_continuingPrediction = false;

constexpr uintptr_t kShowDelayTimerRequestedId = 10001;
constexpr int32_t kCtrlSpaceOnly = 1002;
constexpr int kTitleUnits = 256;
constexpr int kListUnits = 400;

// Whether the folded name occurs anywhere in the folded list; the ";"
// between entries is not special, so a piece of an entry matches too.
bool OccursInList(Char* name, const Char* listKey, const Char* listDefault) {
  Char list[kListUnits];
  Settings().GetText(listKey, listDefault, list);
  FoldInPlace(list);
  FoldInPlace(name);
  return StrFind(list, name) != nullptr;
}

int32_t MinimumLength(int32_t condition) {
  switch (condition) {
    case 1004:
      return 2;
    case 1005:
      return 4;
    case kCtrlSpaceOnly:
      return 2;
    default:
      return 3;
  }
}

}  // namespace

int32_t SuggestionCountSetting() {
  const int32_t n = Settings().GetInt(u"SuggestionCount", 3);
  if (n < 1) return 1;
  return n > kSuggestionSlotCount ? kSuggestionSlotCount : n;
}

bool NumberKeysSelectOn() { return Settings().GetInt(u"NumberKeysSelect", 0) != 0; }

void StopShowDelayTimer() {
  if (ShowDelayTimer == 0) return;
  Os().KillThreadTimer(ShowDelayTimer);
  ShowDelayTimer = 0;
  g_predictionPending = false;
}

namespace {

// The target filter: a guarded field or an excluded window or process.
bool TargetAllowsSuggestions() {
  if (TypingGuarded()) return false;
  PropertiesBag& settings = Settings();
  if (settings.GetInt(u"FilterWindows", 0) == 1) {
    Char title[kTitleUnits];
    title[0] = 0;
    Os().ForegroundWindowTitle(title, kTitleUnits);
    if (OccursInList(title, u"WindowNames", u"_window1;_window2")) return false;
  }
  if (settings.GetInt(u"FilterProcesses", 0) == 1) {
    Char name[kTitleUnits];
    name[0] = 0;
    // A process whose name cannot be read is never excluded. The name is
    // looked up once per foreground window.
    if (ForegroundProcessNameCached(name, kTitleUnits) &&
        OccursInList(name, u"ProcessNames", u"_proc1.exe;_proc2.exe")) {
      return false;
    }
  }
  return true;
}

bool PopupShowing() { return Popup != nullptr && Popup->IsVisible() != 0; }

}  // namespace

bool IsSuggestionAllowed() {
  if (!TargetAllowsSuggestions()) return false;
  const int32_t condition = Settings().GetInt(u"ShowCondition", 1003);
  const int32_t length = CurrentWord.length;
  if (length < MinimumLength(condition)) return length > 0 && g_continuingPrediction && PopupShowing();
  if (condition != kCtrlSpaceOnly) return true;
  if (CtrlDown != 0 && SpaceDown != 0) return true;
  return Popup != nullptr && Popup->IsVisible() != 0;
}

void UpdateSuggestions() {
  StopShowDelayTimer();
  if (Popup == nullptr) return;  // start-up has not made it yet
  g_predictionItems = false;
  if (CurrentWord.length == 0) g_continuingPrediction = false;
  if (!IsSuggestionAllowed() || Dictionary == nullptr || SuggestionSlots == nullptr) {
    g_continuingPrediction = false;
    StopCaretFollow();
    Popup->Hide();
    return;
  }
  Dictionary->SetMatchWithoutDiacritics(Settings().GetInt(u"MatchWithoutDiacritics", 1) != 0);
  Dictionary->SetPattern(CurrentWord.text);
  const int n = FindSuggestions(SuggestionSlots, SuggestionCountSetting());
  if (n < 1) {
    g_continuingPrediction = false;
    StopCaretFollow();
    Popup->Hide();
    return;
  }
  Popup->SetPrefixLength(CurrentWord.length);
  Popup->SetNumbered(NumberKeysSelectOn());
  Popup->SetItems(SuggestionSlots, n);
  // Placed now where the caret was; the follow-up lookup moves the popup
  // once the application has taken the key, and before a pending show the
  // answer is in by the time the wait is over.
  FollowCaretAfterKey();
  if (Popup->IsVisible() != 0) {
    Popup->Show();
    return;
  }
  if (Settings().GetInt(u"ShowCondition", 1003) == kCtrlSpaceOnly) {
    Popup->Show();
    return;
  }
  const int32_t wait = Settings().GetInt(u"PopupWaitTime", 300);
  ShowDelayTimer = Os().SetThreadTimer(kShowDelayTimerRequestedId, static_cast<uint32_t>(wait), OnShowDelayTimer);
}

void OnShowDelayTimer() {
  StopShowDelayTimer();
  if (Popup == nullptr) return;
  // The foreground may have become a password field or an elevated window
  // during the wait, without a key reaching the hook.
  if (RefreshTypingGuard()) {
    Popup->Hide();
    return;
  }
  Popup->Show();
  RequestCaret();
}

bool PredictionApplies() {
  if (Settings().GetInt(u"PredictNextWord", 0) == 0 || Settings().GetInt(u"ApplicationEnabled", 1) == 0) return false;
  if (Popup == nullptr || Dictionary == nullptr || SuggestionSlots == nullptr) return false;
  if (Settings().GetInt(u"ShowCondition", 1003) == kCtrlSpaceOnly) return false;
  return TargetAllowsSuggestions();
}

void SchedulePrediction() {
  if (CurrentWord.length != 0 || !AfterWordAndBlank() || PredictionShowing() || g_predictionPending) return;
  if (!PredictionApplies()) return;
  StopShowDelayTimer();
  // The caret is looked up once the application has taken the blank, so
  // the popup goes where the next word starts.
  FollowCaretAfterKey();
  const int32_t wait = Settings().GetInt(u"PopupWaitTime", 300);
  ShowDelayTimer = Os().SetThreadTimer(kShowDelayTimerRequestedId, static_cast<uint32_t>(wait), OnPredictionTimer);
  g_predictionPending = true;
}

void OnPredictionTimer() {
  StopShowDelayTimer();
  OfferNextWordsNow();
}

void OfferNextWordsNow() {
  if (Popup == nullptr || CurrentWord.length != 0 || !AfterWordAndBlank()) return;
  // The foreground may have changed during the wait without a key reaching
  // the hook; the filter and the guard are asked again.
  RefreshTypingGuard();
  if (!PredictionApplies()) return;
  const int n = PredictNextWords(*Dictionary, TypingContext, SuggestionSlots, SuggestionCountSetting());
  if (n < 1) return;
  Popup->SetPrefixLength(0);
  Popup->SetNumbered(NumberKeysSelectOn());
  Popup->SetItems(SuggestionSlots, n);
  g_predictionItems = true;
  Popup->Show();
  RequestCaret();
}

bool PredictionShowing() { return g_predictionItems && PopupShowing(); }

void ContinuePredictionAsCompletions() { g_continuingPrediction = true; }

void EndPrediction() {
  if (g_predictionPending) StopShowDelayTimer();
  if (PredictionShowing()) Popup->Hide();
  g_predictionItems = false;
}

void OnMouseClicked() {
  ClearWord();
  ForgetPreviousWord();  // the caret may be anywhere now
  StopShowDelayTimer();
  StopCaretFollow();
  if (Popup != nullptr) Popup->Hide();
}

}  // namespace ql
