#include "engine/win32/keystroke_callback.h"

#include "common/platform.h"
#include "engine/keystroke_handler.h"

namespace ql {

static_assert(LLKHF_INJECTED == kLlkhfInjected && LLKHF_UP == kLlkhfUp);

LRESULT CALLBACK KeystrokeCallback(int code, WPARAM wParam, LPARAM lParam) {
  const auto* record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  // Only HC_ACTION carries a record; anything else goes on untouched.
  if (code == HC_ACTION && record != nullptr) {
    const KeyEvent event{record->vkCode, record->scanCode, record->flags};
    if (HandleKeyEvent(event) == KeyOutcome::kSwallow) return 1;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace ql
