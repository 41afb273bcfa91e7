#include "shell/win32/startup.h"

#include <commctrl.h>

#include <new>

#include "common/file_worker.h"
#include "common/file_io.h"
#include "common/platform.h"
#include "common/win32/program_handles.h"
#include "dictionary/context_table.h"
#include "dictionary/language_model.h"
#include "dictionary/dictionary.h"
#include "dictionary/dictionary_switch.h"
#include "common/win32/display_scale.h"
#include "common/win32/file_picker.h"
#include "common/win32/win32_platform.h"
#include "engine/caret_follow.h"
#include "engine/current_word.h"
#include "engine/dictionary_choice.h"
#include "engine/foreground.h"
#include "engine/typing_context.h"
#include "engine/typing_guard.h"
#include "engine/word_blocking.h"
#include "engine/win32/keystroke_callback.h"
#include "popup/smart_popup.h"
#include "popup/suggestion_slots.h"
#include "popup/win32/caret_service.h"
#include "popup/win32/popup_window_win32.h"
#include "i18n/language_packs.h"
#include "tapwatch.h"
#include "shell/exit_sequence.h"
#include "shell/pattern_file.h"
#include "shell/program_texts.h"
#include "shell/single_instance.h"
#include "shell/win32/already_running.h"
#include "shell/win32/apply_settings.h"
#include "shell/win32/diagnostic_window.h"
#include "engine/win32/click_watch.h"
#include "engine/win32/foreground_watch.h"
#include "shell/win32/hook_health.h"
#include "shell/win32/info_dialogs.h"
#include "shell/win32/main_window.h"
#include "shell/win32/registry.h"
#include "store/settings.h"

namespace ql {

namespace {

constexpr int kMessageUnits = 1024;
constexpr int kExitAlreadyRunning = 1001;
constexpr int kExitHookFailure = 1;

// Whether the settings file was there: without one this is the first start
// after an install.
bool LoadSettings() {
  BuildDataFilePath(SettingsFilePath, kSettingsPathUnits, u"config.dat");
  const bool found = FileMayExist(SettingsFilePath);
  Settings().LoadFile(SettingsFilePath);
  return found;
}

void BuildPatternFilePath() { BuildDataFilePath(PatternFilePath, kPatternPathUnits, u"expand.bin"); }

// Before anything is shown: every later text comes from the packs, and a
// missing or broken pack ends the program here.
void LoadTranslations() { LoadLanguagePacks(ChosenGuiLanguage()); }

// A settings file another program holds is no first run: the user hears
// why the defaults serve instead of being welcomed.
void GreetFirstRun() {
  if (TellIfSettingsFileUnread(Settings())) return;
  if (Settings().GetInt(u"FirstTimeRun", 1) != 0) ShowWelcome();
}

void BuildCaptions() {
  BuildVersionString();
  BuildProgramCaption();
}

// The mutex lives exactly as long as the first copy: its handle is never
// closed. A mutex this copy may not open (access denied: the first copy runs
// elevated) counts as another copy; any other failed creation lets the
// program run as if it were alone.
void EnsureOnlyRunningCopy() {
  BuildInstanceMutexName();
  HANDLE mutex = CreateMutexW(nullptr, FALSE, Wide(InstanceMutexName));
  if (AnotherCopyRuns(mutex != nullptr, GetLastError())) {
    if (mutex != nullptr) CloseHandle(mutex);
    ShowAlreadyRunning();
    Os().ExitProcess(kExitAlreadyRunning);
  }
}

HMODULE FindHookLibrary() {
  HMODULE library = GetModuleHandleW(L"tapwatch.dll");
  if (library == nullptr) FatalError(u"Tapwatch.dll does not seem to be loaded!", u"Fatal", kExitHookFailure);
  return library;
}

void InstallKeyboardHook(HMODULE library) {
  KeyboardHook = SetWindowsHookExW(WH_KEYBOARD_LL, TapWatch, library, 0);
  if (KeyboardHook == nullptr) {
    Char text[kMessageUnits];
    FormatText(text, kMessageUnits,
               u"Error installing the keyboard hook. Get Last Error: %d. Your System may not support Low Level "
               u"Keyboard Hooks. ",
               {static_cast<unsigned long>(GetLastError())});
    FatalError(text, u"Fatal Error", kExitHookFailure);
  }
}

void InstallMouseWatcher() {
  MouseHook = setMouseCallBack(MainWindow);
  if (MouseHook == nullptr) {
    Char text[kMessageUnits];
    FormatText(text, kMessageUnits,
               u"Error installing the Mouse Hook. Get Last Error: %d. Your System may not support Mouse Hooks.",
               {static_cast<unsigned long>(GetLastError())});
    FatalError(text, u"Fatal Error", kExitHookFailure);
  }
}

// Returns the quit message's wParam. Low-level keyboard events reach the
// hook while this thread waits in GetMessageW.
WPARAM RunMessageLoop() {
  HACCEL accelerators = LoadAcceleratorsW(ModuleInstance, MAKEINTRESOURCEW(109));
  MSG message{};
  // GetMessageW gives -1 only for an invalid window filter; ending the loop
  // then is safer than spinning on the error.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!TranslateAcceleratorW(message.hwnd, accelerators, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return message.wParam;
}

// Runs before the settings and the learned list are saved (no file on the
// hooks' thread while they are installed), and before anything the hooks
// use is freed. A hook Windows has removed already cannot be removed again;
// that is no reason to end the process in a fatal error.
bool RemoveHooks() {
  bool removed = true;
  if (KeyboardHook != nullptr && !UnhookWindowsHookEx(KeyboardHook)) removed = false;
  if (MouseHook != nullptr && !UnhookWindowsHookEx(MouseHook)) removed = false;
  KeyboardHook = nullptr;
  MouseHook = nullptr;
  return removed;
}

// The caret locator's thread answers to the main window; without it (a
// thread that cannot start) the popup places itself as it always could.
void StartCaretLookups() {
  // Loads the per-monitor DPI function now: the first placement may come
  // inside the keyboard hook, which must not load a library.
  DpiOfWindowMonitor(MainWindow);
  StartCaretLocator(MainWindow);
  SetCaretMovedHandler(OnCaretMoved);
  Win32Platform::SetCaretRequestSink(RequestCaretFromLocator);
}

void StopCaretLookups() {
  Win32Platform::SetCaretRequestSink(nullptr);
  SetCaretMovedHandler(nullptr);
  StopCaretLocator();
}

// Loaded once, before the keyboard hook exists. A missing or foreign file
// gives an empty store. Never saved at exit: the expander's dialogs save
// every change as it is made.
void CreateExpanderPatterns() {
  ExpanderPatterns = new (std::nothrow) PropertiesBag;
  if (ExpanderPatterns != nullptr) LoadExpanderPatterns(*ExpanderPatterns, PatternFilePath);
}

void DestroyExpanderPatterns() {
  delete ExpanderPatterns;
  ExpanderPatterns = nullptr;
}

}  // namespace

void SaveForEndOfSession() {
  StopHookHealth(MainWindow);  // it would install the hooks again
  RemoveClickWatch();
  UnhookThenSave(SettingsFilePath, RemoveHooks, StopDictionaryWorker);
  SaveBlockedWordsNow();
  DrainFileJobs();
}

void FatalError(const Char* text, const Char* caption, int code) {
  Os().MessageBox(text, caption, kMbIconError);
  Os().ExitProcess(code);
  ::ExitProcess(static_cast<UINT>(code));  // not reached: the platform's exit does not return
}

// Start-up runs in this order; no key reaches the program before the
// keyboard hook is installed, so everything the keystroke handler uses must
// exist by then. Shutdown undoes it in reverse.
int RunProgram(HINSTANCE instance) {
  FindProgramFolder();
  const bool settingsFound = LoadSettings();
  BuildPatternFilePath();
  LoadTranslations();
  InitCommonControls();
  BuildCaptions();
  ModuleInstance = instance;
  EnsureOnlyRunningCopy();
  LoadMainWindowClassName();
  CreateExpanderPatterns();
  // Files written while the hooks run are written here, off their thread.
  ThreadFileWorker fileWorker;
  SetFileWorker(&fileWorker);
  ProbeDictionaryLanguages();
  ChooseFirstStartDictionary(settingsFound, InstallerLocale());
  CreateStartDictionary(Settings().GetInt(u"Language", 9), Settings().GetInt(u"LearnModeOn", 0), CurrentWord.text);
  LoadWordPairs();
  LoadLanguageModels();
  CreateSmartPopup(instance);
  // An elevated window that takes the foreground while the popup is up
  // hides it, although its keys never reach the hook.
  Popup->SetWhileShown(CheckForegroundGuard);
  CreateSuggestionSlots();
  CreateMainWindow();
  // Without the worker (a thread that cannot start) lists load in place.
  StartDictionaryWorker(PostDictionaryReady);
  StartCaretLookups();
  ApplySettings();
  GreetFirstRun();
  HMODULE hookLibrary = FindHookLibrary();
  setCallBack(KeystrokeCallback);
  InstallKeyboardHook(hookLibrary);
  InstallMouseWatcher();
  // The library's mouse hook cannot load into sandboxed or low-integrity
  // processes, and clicks are not the only way to another window (Alt+Tab, a
  // program that brings its window forward): both watches end the word too.
  InstallClickWatch();
  AddForegroundListener(ForgetPreviousWordOnNewTarget);
  InstallForegroundWatch();
  // The typing guard looks at a new foreground at once, before a key arrives.
  AddForegroundListener([](WindowId) { CheckForegroundGuard(); });
  AddForegroundListener(FollowKeyboardLanguageOnNewTarget);
  StartHookHealth(MainWindow);
  ShowDiagnosticWindowIfAsked();
  WPARAM exitCode = RunMessageLoop();
  StopHookHealth(MainWindow);
  RemoveForegroundWatch();
  RemoveClickWatch();

  UnhookThenSave(SettingsFilePath, RemoveHooks, StopDictionaryWorker);
  SaveBlockedWordsNow();  // with any block still waiting for its timer
  StopFilePick();  // a file dialog the words window left open
  StopCaretLookups();
  DestroySmartPopup();
  DestroyDictionary(false);  // saved after the hooks went
  DrainFileJobs();
  SetFileWorker(nullptr);
  FreeWordPairs();
  FreeLanguageModels();
  DestroyExpanderPatterns();
  FreeSuggestionSlots();
  DestroyLanguagePacks();
  return static_cast<int>(exitCode);
}

}  // namespace ql
