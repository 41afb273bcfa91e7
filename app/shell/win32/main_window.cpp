#include "shell/win32/main_window.h"

#include "common/file_worker.h"
#include "engine/word_blocking.h"
#include "common/win32/program_handles.h"
#include "dictionary/dictionary.h"
#include "engine/caret_follow.h"
#include "engine/current_word.h"
#include "engine/dictionary_choice.h"
#include "engine/suggestions.h"
#include "engine/keyboard.h"
#include "popup/win32/caret_service.h"
#include "tapwatch.h"
#include "resources/resource.h"
#include "shell/program_texts.h"
#include "shell/tray_presence.h"
#include "shell/win32/info_dialogs.h"
#include "shell/win32/app_menu.h"
#include "shell/win32/diagnostic_window.h"
#include "shell/win32/hook_health.h"
#include "shell/win32/startup.h"
#include "shell/win32/tray.h"
#include "store/settings.h"

namespace ql {

wchar_t MainWindowClassName[kClassNameUnits] = {};

namespace {

constexpr BYTE kMainWindowAlpha = 178;

}  // namespace

void LoadMainWindowClassName() {
  LoadStringW(ModuleInstance, IDS_MAIN_WINDOW_CLASS, MainWindowClassName, kClassNameUnits);
}

void CreateMainWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = ModuleInstance;
  windowClass.hIcon = LoadIconW(ModuleInstance, MAKEINTRESOURCEW(IDI_QUILLO));
  windowClass.hIconSm = LoadIconW(ModuleInstance, MAKEINTRESOURCEW(IDI_TRAY_ENABLED));
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszMenuName = MAKEINTRESOURCEW(IDR_MAIN);
  windowClass.lpszClassName = MainWindowClassName;
  RegisterClassExW(&windowClass);

  TaskbarCreatedMessage();  // registered before the window can receive it
  HWND window = CreateWindowExW(WS_EX_TOPMOST, MainWindowClassName, Wide(ProgramCaption), WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, 400, 400, nullptr, nullptr, ModuleInstance, nullptr);
  MainWindow = window;
  if (window == nullptr) return;
  SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(window, 0, kMainWindowAlpha, LWA_ALPHA);
  // Running elevated, the program would otherwise not hear the broadcast of
  // a shell that runs with normal rights.
  if (TaskbarCreatedMessage() != 0) ChangeWindowMessageFilterEx(window, TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
  ShowWindow(window, SW_HIDE);
}

void PostDictionaryReady() {
  if (MainWindow != nullptr) PostMessageW(MainWindow, WM_DICTIONARY_READY, 0, 0);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != 0 && message == TaskbarCreatedMessage()) {
    OnTaskbarCreated();  // a new notification area, without the icon
    return 0;
  }
  switch (message) {
    case WM_CREATE:
      AddTrayIcon(window);
      return 0;
    case WM_DESTROY:
      DeleteTrayIcon(window);
      PostQuitMessage(0);
      return 0;
    case WM_PAINT:
      PaintDiagnosticReport(window);
      return 0;
    case WM_ENDSESSION:
      // The process may be ended at any moment now, without leaving the loop.
      // Learning would otherwise be lost for a tray program that is only
      // ever logged off, never exited.
      if (wParam) SaveForEndOfSession();
      return 0;
    case WM_COMMAND:
      // Menu, accelerator and control sources alike.
      RunShellCommand(LOWORD(wParam));
      return 0;
    case WM_TRAY_NOTIFY:
      if (lParam == WM_LBUTTONUP || lParam == WM_RBUTTONUP) ShowApplicationMenu(window);
      return 0;
    case WM_MOUSE_CLICKED:
      OnMouseClicked();
      return 0;
    case WM_CARET_ANSWER: {
      CaretAnswer answer;
      if (LatestCaretAnswer(&answer)) OnCaretAnswer(answer);
      return 0;
    }
    case WM_DICTIONARY_READY:
      if (SwapInReadyDictionary()) UpdateTrayIcon();
      return 0;
    case WM_POWERBROADCAST:
      OnPowerBroadcast(wParam);
      return TRUE;
    case WM_WTSSESSION_CHANGE:
      OnSessionChange(wParam);
      return 0;
    case WM_INPUTLANGCHANGE:
      // Accepted suggestions are typed through this thread's layout, which
      // has just changed; the diagnostic report names it.
      GlobalKeyboard().SetLayout(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)));
      InvalidateRect(window, nullptr, TRUE);
      UpdateWindow(window);
      return DefWindowProcW(window, message, wParam, lParam);
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace ql
