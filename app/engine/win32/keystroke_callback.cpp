#include "engine/win32/keystroke_callback.h"

#include "common/hook_timing.h"
#include "common/platform.h"
#include "engine/keystroke_handler.h"

namespace ql {

static_assert(LLKHF_INJECTED == kLlkhfInjected && LLKHF_UP == kLlkhfUp);

namespace {

// Counter ticks per second; fixed at boot, so read once.
int64_t g_counterFrequency = 0;

uint64_t Nanoseconds(int64_t ticks) {
  if (g_counterFrequency <= 0 || ticks <= 0) return 0;
  const int64_t seconds = ticks / g_counterFrequency;
  const int64_t rest = ticks % g_counterFrequency;
  return static_cast<uint64_t>(seconds) * 1000000000ull +
         static_cast<uint64_t>(rest) * 1000000000ull / static_cast<uint64_t>(g_counterFrequency);
}

}  // namespace

LRESULT CALLBACK KeystrokeCallback(int code, WPARAM wParam, LPARAM lParam) {
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  const auto* record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  // Only HC_ACTION carries a record; anything else goes on untouched.
  bool swallow = false;
  if (code == HC_ACTION && record != nullptr) {
    const KeyEvent event{record->vkCode, record->scanCode, record->flags, record->time, record->dwExtraInfo};
    swallow = HandleKeyEvent(event) == KeyOutcome::kSwallow;
  }
  // The hook's own time, without the rest of the chain. Events the keys
  // typed here cause come back from inside the handler under Wine; their
  // time is counted in this one too, as Windows waits for all of it.
  LARGE_INTEGER end;
  QueryPerformanceCounter(&end);
  if (g_counterFrequency == 0) {
    LARGE_INTEGER frequency;
    g_counterFrequency = QueryPerformanceFrequency(&frequency) ? frequency.QuadPart : -1;
  }
  HookTimes().Record(Nanoseconds(end.QuadPart - start.QuadPart));
  if (swallow) return 1;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace ql
