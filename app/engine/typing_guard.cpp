#include "engine/typing_guard.h"

#include "common/platform.h"
#include "engine/caret_follow.h"
#include "engine/current_word.h"

namespace ql {

namespace {

constexpr uint32_t kEsPassword = 0x0020;
constexpr int kClassUnits = 64;
constexpr int kNameUnits = 256;
constexpr int kProcessSlots = 16;

enum class Answer : int8_t { kUnknown, kYes, kNo };

// What does not change while one window keeps the foreground.
struct ForegroundFacts {
  uintptr_t window = 0;
  uint32_t processId = 0;
  Answer nameFound = Answer::kUnknown;
  Char name[kNameUnits] = {};
  Answer elevated = Answer::kUnknown;
};

// Keyed by the process id and the process's creation time: Windows gives a
// freed id to a new process, which may well be an ordinary one.
struct ProcessLevel {
  uint32_t processId = 0;
  uint64_t created = 0;
  bool higher = false;
};

ForegroundFacts g_foreground;
ProcessLevel g_levels[kProcessSlots];
int g_nextLevel = 0;
Answer g_ownLevelKnown = Answer::kUnknown;
uint32_t g_ownLevel = 0;
uintptr_t g_focusWindow = 0;
bool g_focusIsEdit = false;
uintptr_t g_accessibleFocus = 0;
bool g_accessiblePassword = false;
bool g_guarded = false;
bool g_passwordQuestion = true;
uint32_t g_lastPasswordQuestion = 0;

// Only the units A-Z fold, as everywhere else.
bool StartsWithFolded(const Char* text, const Char* lowerPrefix) {
  for (; *lowerPrefix != 0; ++text, ++lowerPrefix) {
    if (FoldChar(*text) != *lowerPrefix) return false;
  }
  return true;
}

void FollowForeground() {
  const ForegroundOwner owner = Os().ForegroundWindowOwner();
  if (owner.window == g_foreground.window && owner.processId == g_foreground.processId) return;
  g_foreground = ForegroundFacts{};
  g_foreground.window = owner.window;
  g_foreground.processId = owner.processId;
  g_passwordQuestion = true;
}

// A process that cannot be opened, or whose level cannot be read, counts as
// higher: that is the answer that loses no key. Without a level of our own
// (a system without integrity levels) nothing is higher.
bool IsHigherProcess(uint32_t processId) {
  if (g_ownLevelKnown == Answer::kUnknown) {
    g_ownLevelKnown = Os().OwnIntegrityLevel(&g_ownLevel) ? Answer::kYes : Answer::kNo;
  }
  if (g_ownLevelKnown == Answer::kNo) return false;
  uint64_t created = 0;
  const bool timed = Os().ProcessCreationTime(processId, &created);
  if (timed) {
    for (const ProcessLevel& p : g_levels) {
      if (p.processId == processId && p.created == created) return p.higher;
    }
  }
  uint32_t level = 0;
  const bool higher = !Os().ProcessIntegrityLevel(processId, &level) || level > g_ownLevel;
  // A process whose start cannot be told is not kept: only the foreground
  // window's own facts hold its answer.
  if (timed) {
    g_levels[g_nextLevel] = ProcessLevel{processId, created, higher};
    g_nextLevel = (g_nextLevel + 1) % kProcessSlots;
  }
  return higher;
}

bool ForegroundIsHigher() {
  if (g_foreground.window == 0 || g_foreground.processId == 0) return false;  // nothing to type into
  if (g_foreground.elevated == Answer::kUnknown) {
    const bool higher = g_foreground.processId != Os().OwnProcessId() && IsHigherProcess(g_foreground.processId);
    g_foreground.elevated = higher ? Answer::kYes : Answer::kNo;
  }
  return g_foreground.elevated == Answer::kYes;
}

bool FocusIsPassword() {
  const FocusedControl focus = Os().FocusedControlOfForeground();
  if (focus.window != g_accessibleFocus) {
    g_accessibleFocus = 0;  // the focus moved on: the answer was about another control
    g_accessiblePassword = false;
  }
  if (focus.window == 0) return false;
  if (focus.window != g_focusWindow) {
    Char className[kClassUnits];
    // A window gone between the two lookups has no class: not a password
    // field, and nothing is typed into it anyway.
    Os().WindowClassName(focus.window, className, kClassUnits);
    g_focusWindow = focus.window;
    g_passwordQuestion = true;
    g_focusIsEdit = IsPasswordControl(kEsPassword, className);
  }
  if (g_accessiblePassword) return true;
  return g_focusIsEdit && (focus.style & kEsPassword) != 0;
}

}  // namespace

bool IsPasswordControl(uint32_t style, const Char* className) {
  if ((style & kEsPassword) == 0 || className == nullptr) return false;
  const bool plainEdit = StartsWithFolded(className, u"edit") && className[4] == 0;
  return plainEdit || StartsWithFolded(className, u"richedit") || StartsWithFolded(className, u"windowsforms10.edit.");
}

bool RefreshTypingGuard() {
  FollowForeground();
  const bool guarded = FocusIsPassword() || ForegroundIsHigher();
  const bool entering = guarded && !g_guarded;
  g_guarded = guarded;  // before the reset, so that the popup stays hidden
  if (entering) ResetWord();
  return guarded;
}

bool TypingGuarded() { return g_guarded; }

void OnFocusMovedInForeground() {
  g_accessibleFocus = 0;
  g_accessiblePassword = false;
  g_passwordQuestion = true;
  RefreshTypingGuard();  // lifts a guard that only that answer held
  RequestCaret();
}

bool TakePasswordQuestion() {
  if (!g_passwordQuestion) return false;
  g_passwordQuestion = false;
  g_lastPasswordQuestion = Os().TickCount();
  return true;
}

void RecheckAccessiblePassword() {
  if (!g_guarded || !g_accessiblePassword || ForegroundIsHigher()) return;
  const FocusedControl focus = Os().FocusedControlOfForeground();
  if (g_focusIsEdit && (focus.style & kEsPassword) != 0) return;  // the style guards too
  if (static_cast<int32_t>(Os().TickCount() - g_lastPasswordQuestion) < static_cast<int32_t>(kPasswordRecheckMs)) {
    return;
  }
  g_passwordQuestion = true;
  RequestCaret();
}

bool ForegroundElevated() {
  FollowForeground();
  return ForegroundIsHigher();
}

void SetAccessiblePasswordFocus(uintptr_t focusWindow, bool isPassword) {
  g_accessibleFocus = isPassword ? focusWindow : 0;
  g_accessiblePassword = isPassword && focusWindow != 0;
  if (g_accessiblePassword) RefreshTypingGuard();
}

void CheckForegroundGuard() {
  const ForegroundOwner owner = Os().ForegroundWindowOwner();
  if (owner.window == g_foreground.window && owner.processId == g_foreground.processId) return;
  RefreshTypingGuard();
}

bool ForegroundProcessNameCached(Char* out, int cap) {
  if (cap <= 0) return false;
  out[0] = 0;
  FollowForeground();
  if (g_foreground.processId == 0) return false;
  if (g_foreground.nameFound == Answer::kUnknown) {
    const bool found = Os().ProcessImageName(g_foreground.processId, g_foreground.name, kNameUnits);
    g_foreground.nameFound = found ? Answer::kYes : Answer::kNo;
  }
  if (g_foreground.nameFound == Answer::kNo) return false;
  StrCopy(out, cap, g_foreground.name);
  return true;
}

void ForgetForegroundFacts() {
  g_foreground = ForegroundFacts{};
  for (ProcessLevel& p : g_levels) p = ProcessLevel{};
  g_nextLevel = 0;
  g_ownLevelKnown = Answer::kUnknown;
  g_focusWindow = 0;
  g_focusIsEdit = false;
  g_accessibleFocus = 0;
  g_accessiblePassword = false;
  g_guarded = false;
  g_passwordQuestion = true;
  g_lastPasswordQuestion = 0;
}

}  // namespace ql
