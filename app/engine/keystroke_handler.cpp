#include "engine/keystroke_handler.h"

#include "common/base_letters.h"
#include "common/platform.h"
#include "dictionary/dictionary.h"
#include "dictionary/match_orders.h"
#include "engine/accept_undo.h"
#include "engine/current_word.h"
#include "engine/dictionary_choice.h"
#include "engine/expander.h"
#include "engine/foreground.h"
#include "engine/held_modifiers.h"
#include "engine/hook_watchdog.h"
#include "engine/keyboard.h"
#include "engine/suggestions.h"
#include "engine/target_layout.h"
#include "engine/typing_context.h"
#include "engine/typing_guard.h"
#include "engine/word_blocking.h"
#include "popup/smart_popup.h"
#include "popup/suggestion_slots.h"
#include "store/settings.h"

namespace ql {

namespace {

constexpr uint32_t kVkTab = 9;
constexpr uint32_t kVkEnter = 13;
constexpr uint32_t kVkEscape = 27;
constexpr uint32_t kVkSpace = 32;
constexpr uint32_t kVkLeft = 37;
constexpr uint32_t kVkUp = 38;
constexpr uint32_t kVkDown = 40;
constexpr uint32_t kVkDelete = 46;
constexpr uint32_t kVkLeftShift = 160;
constexpr uint32_t kVkRightShift = 161;
constexpr uint32_t kVkLeftControl = 162;
constexpr uint32_t kVkPacket = 0xE7;
constexpr uint32_t kVk1 = 0x31;
constexpr uint32_t kVk9 = 0x39;
constexpr uint32_t kVkNumpad1 = 0x61;
constexpr uint32_t kVkNumpad9 = 0x69;
constexpr int32_t kCtrlSpaceOnly = 1002;

bool IsLeftCtrl(uint32_t vk) { return vk == kVkControl || vk == kVkLeftControl; }

// Keys that type nothing themselves: Shift, Ctrl, Alt (each plain, left and
// right), the Windows keys and Caps Lock.
bool IsModifierKey(uint32_t vk) {
  return (vk >= 16 && vk <= 18) || (vk >= 160 && vk <= 165) || vk == 91 || vk == 92 || vk == 20;
}

// Some releases never reach the hook (Ctrl+Alt+Del, the lock screen and UAC
// prompts happen on the secure desktop; an elevated window's keys are not
// shown to this hook), so a flag can stay 1. Before the flags expand or
// swallow anything, the keyboard confirms them. Inside the hook its state is
// the one before this event, so the key of this event keeps what the event
// says: Ctrl is confirmed when Space arrives, Space when Ctrl arrives, both
// for any other key.
void ConfirmCtrlAndSpace(uint32_t vk) {
  if (!IsLeftCtrl(vk) && !Os().IsKeyDown(kVkLeftControl)) CtrlDown = 0;
  if (vk != kVkSpace && !Os().IsKeyDown(kVkSpace)) SpaceDown = 0;
}

bool IsAcceptOrUndoKey(uint32_t vk) { return vk == kVkEnter || vk == kVkSpace || vk == kVkTab || vk == kVkBack; }

bool PopupVisible() { return Popup != nullptr && Popup->IsVisible() == 1; }

bool IsShift(uint32_t vk) { return vk == kVkShift || vk == kVkLeftShift || vk == kVkRightShift; }

// Shift pressed while the popup shows may begin Shift+Delete: the word and
// the popup stay until the next key. Any key but Delete (and Shift's own
// repeats) then ends the word first, as the Shift press would have.
bool ShiftDeferred = false;

// A word the list does not hold yet (a next word of the language model)
// cannot be learned into a full list. The message box that says so would
// stop every keyboard in the system while it waits inside the hook: it
// comes from a timer right after the hook instead, once for a list.
constexpr uintptr_t kListFullTimerRequestedId = 10033;
uintptr_t ListFullTimer = 0;

void OnListFullTimer() {
  Os().KillThreadTimer(ListFullTimer);
  ListFullTimer = 0;
  BaseDictionary::TellListFull();
}

void Learn(Char* word, int32_t delta) {
  if (Settings().GetInt(u"LearnModeOn", 0) == 0 || Dictionary == nullptr) return;
  bool tell = false;
  Dictionary->InsertWordQuietly(word, delta, &tell);
  if (tell && ListFullTimer == 0) ListFullTimer = Os().SetThreadTimer(kListFullTimerRequestedId, 1, OnListFullTimer);
}

// Which letters of the current word the user typed as capitals (bit i for
// letter i), so that a word typed again in full keeps them. Bits from the
// word's length on are stale; each letter sets its own bit when it is added.
uint64_t TypedCapitals = 0;
static_assert(kWordUnits - 1 <= 64);

void NoteTypedCase(int32_t at) {
  const uint64_t bit = uint64_t{1} << at;
  if (Os().IsKeyDown(kVkShift)) {
    TypedCapitals |= bit;
  } else {
    TypedCapitals &= ~bit;
  }
}

// Whether the user typed every letter of the word, two or more, as a
// capital: a list that keeps the written case then types the accepted word
// in capitals throughout ("ZEI" gives "ZEIT").
bool TypedInCapitals(int32_t typed) {
  if (typed < 2) return false;
  const uint64_t all = typed >= 64 ? ~uint64_t{0} : (uint64_t{1} << typed) - 1;
  return (TypedCapitals & all) == all;
}

// The typed letters differ from the word's beginning (by case, or typed
// without its diacritics): they are erased and the word is typed whole, as
// written, with a capital wherever the user typed one, or in capitals
// throughout.
void RetypeWord(const Char* slot, int32_t typed, bool capitals) {
  for (int32_t k = 0; k < typed; ++k) Keyboard::KeyTap(kVkBack);
  Char word[kWordUnits];
  StrCopy(word, kWordUnits, slot);
  for (int32_t k = 0; word[k] != 0 && (capitals || k < typed); ++k) {
    if (capitals || (TypedCapitals >> k & 1) != 0) word[k] = CapitalOf(word[k]);
  }
  TypeCharsInLayout(word, TargetLayout());
}

// Whether the word begins with what the user sees typed, where a capital the
// user typed may stand for the word's small letter ("Zei" for "zeigen").
bool BeginsAsTyped(const Char* slot, const Char* typed, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    if (slot[k] == 0) return false;
    if (slot[k] == typed[k]) continue;
    if ((TypedCapitals >> k & 1) != 0 && CapitalOf(slot[k]) == typed[k]) continue;
    return false;
  }
  return true;
}

// Types the missing letters of suggestion i (and a blank for Space) in place
// of the accepting key.
KeyOutcome AcceptItem(int32_t i, uint32_t vk) {
  if (!PopupVisible()) {
    ResetWord();
    return KeyOutcome::kPassOn;
  }
  if (i < 0 || i >= Popup->ItemCount() || SuggestionSlots == nullptr) {
    ResetWord();
    return KeyOutcome::kPassOn;
  }
  Char* slot = SuggestionSlots[i];
  const bool writtenCase = Dictionary != nullptr && Dictionary->KeepsWrittenCase();
  // What the user sees typed, capitals included, for taking the accept back.
  // (A national layout may name a letter key by its capital, "Ä": without
  // Shift the letter typed is the small one; lists that keep the written
  // case are the ones matched in any case, so this matters there.)
  Char typed[kWordUnits];
  StrCopy(typed, kWordUnits, CurrentWord.text);
  for (int32_t k = 0; typed[k] != 0; ++k) {
    if ((TypedCapitals >> k & 1) != 0) {
      typed[k] = CapitalOf(typed[k]);
    } else if (writtenCase) {
      typed[k] = LowerOf(typed[k]);
    }
  }
  LearnAccepted(slot);
  const int32_t n = CurrentWord.length;
  // Released so that the typed letters are not taken as shortcuts (with
  // Ctrl, Alt and the Windows keys this key is no accept: Shift is left).
  const HeldModifiers held = NoteHeldModifiers(vk, false);
  ReleaseHeld(held);
  const uintptr_t layout = TargetLayout();
  bool retyped = false;
  if (writtenCase) {
    // The typed letters stay when the word begins with them ("Zei" for
    // "Zeit"); otherwise the word is retyped as written, which also covers a
    // word shorter than what was typed ("strasse" for "Straße").
    const bool capitals = TypedInCapitals(n);
    if (BeginsAsTyped(slot, typed, n)) {
      Char rest[kWordUnits];
      StrCopy(rest, kWordUnits, slot + n);
      for (int32_t k = 0; capitals && rest[k] != 0; ++k) rest[k] = CapitalOf(rest[k]);
      TypeCharsInLayout(rest, layout);
    } else {
      RetypeWord(slot, n, capitals);
      retyped = true;
    }
  } else if (n <= StrLen(slot)) {
    if (StartsWith(slot, CurrentWord.text)) {
      TypeCharsInLayout(slot + n, layout);
    } else {
      RetypeWord(slot, n, false);
      retyped = true;
    }
  }
  if (vk == kVkSpace) TypeCharInLayout(u' ', layout);
  PressAgain(held);
  ResetWord();
  RememberAccept(typed, slot, vk == kVkSpace, retyped);
  return KeyOutcome::kSwallow;
}

// The highlighted suggestion.
KeyOutcome Accept(uint32_t vk) { return AcceptItem(Popup != nullptr ? Popup->SelectedIndex() : -1, vk); }

// The item a digit key chooses: 0 for the key 1 (main row or keypad) to 8
// for 9; -1 for any other key.
int32_t NumberKeyItem(uint32_t vk) {
  if (vk >= kVk1 && vk <= kVk9) return static_cast<int32_t>(vk - kVk1);
  if (vk >= kVkNumpad1 && vk <= kVkNumpad9) return static_cast<int32_t>(vk - kVkNumpad1);
  return -1;
}

// A digit chooses an item only on its own: Shift gives the digit's symbol,
// Ctrl and Alt a shortcut of the application's.
bool ModifierHeld() {
  return Os().IsKeyDown(kVkShift) || Os().IsKeyDown(kVkControl) || Os().IsKeyDown(kVkMenu);
}

// Read guard: a key pressed right after the popup appeared was meant for
// the application, not for the popup the user had no time to read. The
// difference is taken in 32 bits and compared signed, so it survives the
// tick counter wrapping around.
bool WithinReadGuard() {
  const uint32_t shownTick = Popup != nullptr ? Popup->ShownTick : 0;
  const int32_t sinceShown = static_cast<int32_t>(Os().TickCount() - shownTick);
  return sinceShown <= Settings().GetInt(u"PopupReadTime", 200);
}

// Types offered next word i and a blank in place of the accepting key; the
// next words after it follow after the pause.
KeyOutcome AcceptNextWord(int32_t i, uint32_t vk) {
  if (i < 0 || i >= Popup->ItemCount() || SuggestionSlots == nullptr) {
    EndPrediction();
    return KeyOutcome::kPassOn;
  }
  Char* slot = SuggestionSlots[i];
  LearnAccepted(slot);
  // Released so that the typed letters are not taken as shortcuts.
  const HeldModifiers held = NoteHeldModifiers(vk, false);
  ReleaseHeld(held);
  const uintptr_t layout = TargetLayout();
  TypeCharsInLayout(slot, layout);
  TypeCharInLayout(u' ', layout);
  PressAgain(held);
  EndPrediction();
  RememberNextWord(slot);
  return KeyOutcome::kSwallow;
}

// Keys while the popup offers next words (no letter typed yet): Tab or a
// number accepts (whatever TabSelect says), Up and Down move the highlight,
// Escape dismisses, Shift+Delete blocks a word, modifiers leave it be, a letter goes on to the
// completions; every other key, Enter and Space among them, hides it and
// goes on to the application with its own meaning. The result is false for
// a key that is still to be handled as a word key.
bool DecideOverNextWords(uint32_t vk, KeyOutcome* outcome) {
  *outcome = KeyOutcome::kPassOn;
  switch (vk) {
    case kVkUp:
    case kVkDown:
      if (vk == kVkUp) {
        Popup->SelectPrevious();
      } else {
        Popup->SelectNext();
      }
      Popup->Refresh();
      *outcome = KeyOutcome::kSwallow;
      return true;
    case kVkEscape:
      EndPrediction();
      DismissNextWords();
      *outcome = KeyOutcome::kSwallow;
      return true;
    case kVkTab:
      if (!WithinReadGuard() && !ModifierHeld()) {
        *outcome = AcceptNextWord(Popup->SelectedIndex(), vk);
        return true;
      }
      EndPrediction();
      return true;
    case kVkDelete:
      // Shift+Delete: "never suggest this word", and the offer goes on
      // without it.
      if (Os().IsKeyDown(kVkShift) && !Os().IsKeyDown(kVkControl) && !Os().IsKeyDown(kVkMenu)) {
        *outcome = BlockHighlightedSuggestion();
        OfferNextWordsNow();
        return true;
      }
      break;
    default:
      break;
  }
  if (IsModifierKey(vk)) return true;
  return false;
}

KeyOutcome OtherKey(uint32_t vk) {
  if (vk == kVkEscape) {
    if (!PopupVisible()) {
      ResetWord();
      return KeyOutcome::kPassOn;
    }
    Popup->Hide();
    if (SuggestionSlots != nullptr) {
      for (int32_t i = 0; i < Popup->ItemCount(); ++i) LearnRejected(SuggestionSlots[i]);
    }
    return KeyOutcome::kSwallow;  // the word goes on
  }
  if (IsLeftCtrl(vk)) return KeyOutcome::kPassOn;  // kept for Ctrl+Space
  ResetWord();
  return KeyOutcome::kPassOn;
}

}  // namespace

void LearnAccepted(Char* word) { Learn(word, +1); }
void LearnRejected(Char* word) { Learn(word, -1); }

namespace {

KeyOutcome DecideKeyEvent(const KeyEvent& event) {
  Os().InvalidateMainWindow(false);
  PropertiesBag& settings = Settings();
  if (settings.GetInt(u"ApplicationEnabled", 1) == 0) return KeyOutcome::kPassOn;
  const int32_t enterSelect = settings.GetInt(u"EnterSelect", 1);
  const int32_t tabSelect = settings.GetInt(u"TabSelect", 0);
  const int32_t spaceSelect = settings.GetInt(u"SpaceSelect", 1);

  // The program's own typing, and any other program's, is never the user's.
  // Unicode characters sent as input come as VK_PACKET; they are always
  // synthesised, and their releases can lack the up flag, so they are passed
  // on whatever their flags say.
  if ((event.flags & kLlkhfInjected) != 0 || event.vkCode == kVkPacket) return KeyOutcome::kPassOn;

  // A window that came forward since the last key ends the word typed for
  // the old one before this key counts.
  NoteForegroundWindow(Os().ForegroundWindowHandle());
  // A word begins in the layout the window has now (the user may have
  // switched it since the last word); the layout holds for the whole word.
  if ((event.flags & kLlkhfUp) == 0 && CurrentWord.length == 0 && !HasAcceptToUndo()) RefreshTargetLayout();
  // With "FollowKeyboardLanguage" a new layout asks for its dictionary.
  FollowKeyboardLanguage();

  const uint32_t vk = event.vkCode;
  const bool up = (event.flags & kLlkhfUp) != 0;
  // A held Ctrl repeats its press; the repeat types nothing.
  const bool ctrlRepeat = !up && IsLeftCtrl(vk) && CtrlDown != 0;
  if (IsLeftCtrl(vk)) CtrlDown = up ? 0 : 1;
  if (vk == kVkSpace) SpaceDown = up ? 0 : 1;
  if (CtrlDown != 0 && SpaceDown != 0) ConfirmCtrlAndSpace(vk);

  // A password field or an elevated window: no word, no popup, no accepting,
  // expanding, undoing or learning; Escape, Backspace and Ctrl+Space go on
  // like every key.
  if (RefreshTypingGuard()) {
    if (!up) ForgetAccept();
    if (!up) RecheckAccessiblePassword();
    return KeyOutcome::kPassOn;
  }

  // Enter, Space, Tab and Backspace with Ctrl, Alt or a Windows key held
  // (Ctrl+Enter sends a chat message, Alt+Tab switches windows,
  // Ctrl+Backspace erases a word) belong to the application: they accept
  // and undo nothing. Ctrl+Space for the expander is decided before them.
  const bool shortcut = !up && IsAcceptOrUndoKey(vk) && ShortcutModifierHeld();

  // Undo: a Backspace right after an accept or an expansion takes it back;
  // any other press (a held Ctrl repeating aside) keeps what was typed.
  if (!up && HasAcceptToUndo()) {
    if (vk == kVkBack && !shortcut) {
      EndPrediction();  // the next words that followed the accept
      UndoAccept();
      return KeyOutcome::kSwallow;
    }
    if (!ctrlRepeat) ForgetAccept();
  }


  if (CtrlDown != 0 && SpaceDown != 0) {
    Char expansion[kExpansionUnits];
    if (FindExpansion(CurrentWord.text, expansion)) {
      // Released before the Backspaces and the text, so that neither is
      // taken as a shortcut while the user still holds Ctrl.
      const HeldModifiers held = NoteHeldModifiers(vk, up);
      ReleaseHeld(held);
      Char pattern[kWordUnits];
      StrCopy(pattern, kWordUnits, CurrentWord.text);
      ErasePattern();
      ResetWord();
      TypeText(expansion);
      PressAgain(held);
      RememberExpansion(pattern, expansion);
      return KeyOutcome::kSwallow;
    }
    if (settings.GetInt(u"ShowCondition", 1003) == kCtrlSpaceOnly && vk == kVkSpace) {
      UpdateSuggestions();
      SpaceDown = 0;
      CtrlDown = 0;
      return KeyOutcome::kSwallow;
    }
  }

  if (up) return KeyOutcome::kPassOn;
  if (shortcut) {
    ResetWord();
    return KeyOutcome::kPassOn;
  }

  // Choosing by number: digits 1 to N take item 1 to N of a visible popup;
  // any other digit is typed as ever.
  if (PopupVisible() && NumberKeysSelectOn() && !WithinReadGuard()) {
    const int32_t item = NumberKeyItem(vk);
    if (item >= 0 && item < Popup->ItemCount() && !ModifierHeld()) {
      return PredictionShowing() ? AcceptNextWord(item, vk) : AcceptItem(item, vk);
    }
  }

  if (CurrentWord.length == 0 && PredictionShowing()) {
    KeyOutcome outcome;
    if (DecideOverNextWords(vk, &outcome)) return outcome;
  }

  Char wordChar = 0;
  if (ReadWordKey(event.scanCode, &wordChar)) {  // one key-name query
    if (CurrentWord.length == 0 && PredictionShowing()) ContinuePredictionAsCompletions();
    const int32_t at = CurrentWord.length;
    if (AppendChar(wordChar)) NoteTypedCase(at);
    UpdateSuggestions();  // also when the word was full
    return KeyOutcome::kPassOn;
  }
  if (CurrentWord.length == 0) {
    EndPrediction();  // offered next words: any other key is the application's
    return KeyOutcome::kPassOn;
  }

  // Shift+Delete on the popup: "never suggest this word".
  if (IsShift(vk) && PopupVisible()) {
    ShiftDeferred = true;
    return KeyOutcome::kPassOn;
  }
  if (vk == kVkDelete && PopupVisible() && Os().IsKeyDown(kVkShift)) return BlockHighlightedSuggestion();

  if (vk == kVkLeft || vk == kVkBack) {
    RemoveLastChar();
    UpdateSuggestions();
    return KeyOutcome::kPassOn;
  }
  if (vk == kVkUp || vk == kVkDown) {
    if (!PopupVisible()) {
      ResetWord();
      return KeyOutcome::kPassOn;
    }
    if (vk == kVkUp) {
      Popup->SelectPrevious();
    } else {
      Popup->SelectNext();
    }
    Popup->Refresh();
    return KeyOutcome::kSwallow;
  }

  if (WithinReadGuard()) return OtherKey(vk);

  int32_t enabled = -1;
  if (vk == kVkEnter) enabled = enterSelect;
  if (vk == kVkSpace) enabled = spaceSelect;
  if (vk == kVkTab) enabled = tabSelect;
  if (enabled < 0) return OtherKey(vk);
  if (enabled == 0) {
    ResetWord();
    return KeyOutcome::kPassOn;
  }
  return Accept(vk);
}

// Tells the context ranking how the key ended a word, if it did. Accepts and
// expansions tell it themselves (and leave something to undo).
void NoteKeyForContext(const KeyEvent& event, const Char* wordBefore, KeyOutcome outcome) {
  if ((event.flags & (kLlkhfInjected | kLlkhfUp)) != 0 || Settings().GetInt(u"ApplicationEnabled", 1) == 0) return;
  if (wordBefore[0] == 0) {
    if (outcome == KeyOutcome::kPassOn && CurrentWord.length == 0) NoteKeyWithoutWord(event.vkCode);
    return;
  }
  // Backspace or Left over the word's only letter erased it: nothing ended.
  if (event.vkCode == kVkBack || event.vkCode == kVkLeft) return;
  if (CurrentWord.length == 0 && !HasAcceptToUndo()) NoteWordEnded(wordBefore, event.vkCode == kVkSpace);
}

}  // namespace

KeyOutcome HandleKeyEvent(const KeyEvent& event) {
  // The watchdog's own key proves the hook alive; no application sees it,
  // whatever the settings, and it is no key of the user's.
  if (event.vkCode == kWatchdogMarkerVk && event.extraInfo == kWatchdogMarkerExtraInfo) {
    Watchdog().MarkerSeen(event.time);
    return KeyOutcome::kSwallow;
  }
  if (event.vkCode == kWatchdogMarkerVk && event.extraInfo == kTypingEndMarkerExtraInfo &&
      (event.flags & kLlkhfInjected) != 0) {
    TypingEndMarkerSeen();
    return KeyOutcome::kSwallow;
  }
  Watchdog().HookEvent(event.time);
  if ((event.flags & kLlkhfInjected) == 0) NoteUserKey(event.vkCode, (event.flags & kLlkhfUp) != 0);
  Char wordBefore[kWordUnits];
  if (ShiftDeferred && (event.flags & (kLlkhfInjected | kLlkhfUp)) == 0 && !IsShift(event.vkCode) &&
      Settings().GetInt(u"ApplicationEnabled", 1) != 0) {
    ShiftDeferred = false;
    if (event.vkCode != kVkDelete && CurrentWord.length > 0) {
      StrCopy(wordBefore, kWordUnits, CurrentWord.text);
      ResetWord();
      if (!TypingGuarded() && !HasAcceptToUndo()) NoteWordEnded(wordBefore, false);
    }
  }
  StrCopy(wordBefore, kWordUnits, CurrentWord.text);
  const WindowId targetBefore = LastForegroundWindow();
  const KeyOutcome outcome = DecideKeyEvent(event);
  // A new target ended the word itself, in the window that was left; and a
  // password field or an elevated window teaches the context nothing.
  if (LastForegroundWindow() == targetBefore && !TypingGuarded()) NoteKeyForContext(event, wordBefore, outcome);
  // Once the key has told the context how the word ended: the next words,
  // where the caret now stands after a word and a blank.
  if ((event.flags & (kLlkhfInjected | kLlkhfUp)) == 0 && event.vkCode != kVkPacket) SchedulePrediction();
  return outcome;
}

}  // namespace ql
