// The keystroke hook's own time with every filter on, for keys the X server
// types (real input, not injected, so every key takes the whole path):
// first without the foreground cache (every answer dropped before each key,
// so each key opens the process twice and reads its name, its integrity and
// the focus window's class), then with it. Not a pass/fail test of speed:
// it prints the figures and fails only when a phase measured no keys.
//
//   wine_hook_time_bench.exe <program folder> <keys per phase> <result file> <ready file>
//
// It owns only the hook and creates <ready file> once the hook is installed;
// the driver script then types into a window of another process, as a user
// types into an application, and waits for the program to end.
#include <cstdio>
#include <string>

#include "common/hook_timing.h"
#include "common/win32/program_handles.h"
#include "common/win32/win32_platform.h"
#include "dictionary/dictionary.h"
#include "engine/current_word.h"
#include "engine/keyboard.h"
#include "engine/typing_guard.h"
#include "engine/win32/keystroke_callback.h"
#include "popup/suggestion_slots.h"
#include "popup/win32/popup_window_win32.h"
#include "shell/program_texts.h"
#include "store/settings.h"
#include "tapwatch.h"

namespace {

class FolderPlatform : public ql::Win32Platform {
 public:
  explicit FolderPlatform(const std::wstring& folder) : module_(folder + L"Quillo.exe") {}
  int ModulePath(ql::Char* out, int cap) override { return ql::StrCopy(out, cap, ql::Utf16(module_.c_str())); }

 private:
  std::wstring module_;
};

int g_keysPerPhase = 0;
int g_downs = 0;
ql::HookTimeHistogram g_uncached;
bool g_done = false;

LRESULT CALLBACK BenchCallback(int code, WPARAM wParam, LPARAM lParam) {
  const auto* record = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  const bool typed = code == HC_ACTION && (record->flags & LLKHF_INJECTED) == 0;
  if (typed && (record->flags & LLKHF_UP) == 0) {
    ++g_downs;
    if (g_downs == g_keysPerPhase + 1) {
      g_uncached = ql::HookTimes();
      ql::HookTimes().Clear();
    }
    if (g_downs == 2 * g_keysPerPhase + 1) g_done = true;
  }
  if (g_downs <= g_keysPerPhase) ql::ForgetForegroundFacts();
  return ql::KeystrokeCallback(code, wParam, lParam);
}

void Report(FILE* out, const char* phase, const ql::HookTimeHistogram& h) {
  std::fprintf(out, "%s: %llu events, median %.1f us, p99 %.1f us, max %.1f us, over 1 ms %llu\n", phase,
               static_cast<unsigned long long>(h.Count()), h.MedianNs() / 1000.0, h.PercentileNs(990) / 1000.0,
               h.MaximumNs() / 1000.0, static_cast<unsigned long long>(h.CountOverOneMs()));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) return 2;
  std::wstring folder = argv[1];
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  g_keysPerPhase = _wtoi(argv[2]);
  FolderPlatform platform(folder);
  ql::Keyboard keyboard;
  ql::SetGlobalKeyboard(&keyboard);
  ql::FindProgramFolder();
  ql::PropertiesBag& settings = ql::Settings();
  settings.SetInt(u"FilterWindows", 1);
  settings.SetInt(u"FilterProcesses", 1);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  ql::ModuleInstance = instance;
  ql::CreateDictionary(9, 0, ql::CurrentWord.text);
  ql::CreateSmartPopup(instance);
  ql::CreateSuggestionSlots();

  setCallBack(BenchCallback);
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, TapWatch, GetModuleHandleW(L"tapwatch.dll"), 0);
  if (hook == nullptr) return 3;
  FILE* ready = _wfopen(argv[4], L"w");
  if (ready == nullptr) return 4;
  std::fclose(ready);

  const DWORD start = GetTickCount();
  MSG message;
  while (!g_done && GetTickCount() - start < 600000) {
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  UnhookWindowsHookEx(hook);
  setCallBack(nullptr);

  FILE* out = _wfopen(argv[3], L"w");
  if (out == nullptr) return 4;
  Report(out, "without the cache", g_uncached);
  Report(out, "with the cache", ql::HookTimes());
  std::fclose(out);
  return g_done && g_uncached.Count() > 0 && ql::HookTimes().Count() > 0 ? 0 : 1;
}
