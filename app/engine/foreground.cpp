#include "engine/foreground.h"

#include "engine/current_word.h"

namespace ql {

namespace {

constexpr int kMaxForegroundListeners = 8;

ForegroundListener Listeners[kMaxForegroundListeners] = {};
int ListenerCount = 0;
WindowId Foreground = 0;

}  // namespace

void OnForegroundChanged(WindowId window) {
  Foreground = window;
  // ResetWord brings the suggestions up to date for the empty word, which
  // stops a pending show and hides the popup.
  ResetWord();
  for (int i = 0; i < ListenerCount; ++i) Listeners[i](window);
}

WindowId LastForegroundWindow() { return Foreground; }

void NoteForegroundWindow(WindowId window) {
  if (window != Foreground) OnForegroundChanged(window);
}

bool AddForegroundListener(ForegroundListener listener) {
  if (listener == nullptr || ListenerCount >= kMaxForegroundListeners) return false;
  for (int i = 0; i < ListenerCount; ++i) {
    if (Listeners[i] == listener) return false;
  }
  Listeners[ListenerCount++] = listener;
  return true;
}

void ClearForegroundListeners() {
  for (ForegroundListener& listener : Listeners) listener = nullptr;
  ListenerCount = 0;
}

}  // namespace ql
