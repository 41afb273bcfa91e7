// Drives the running program from outside, as Windows or the user would.
//
//   e2e_control.exe main-window                 exit 0 when MainWindow exists and its
//                                               thread serves messages: start-up is
//                                               over and both hooks are installed
//   e2e_control.exe close                       post WM_CLOSE to MainWindow
//   e2e_control.exe end-session                 send WM_ENDSESSION (TRUE) and wait for it
//   e2e_control.exe command <id>                post WM_COMMAND <id> to MainWindow
//   e2e_control.exe dialog-button <ctl> <btn>   press button <btn> of the visible
//                                               dialog that has a control <ctl>
//                                               (on any of its pages)
//   e2e_control.exe dialog-text <ctl> <text>    set the text of control <ctl> of the
//                                               visible dialog that has it
//   e2e_control.exe dialog-read <ctl>           print the window handle and caption of
//                                               the visible dialog that has control
//                                               <ctl>, a tab between, then on the next
//                                               line the control's text (UTF-8); a
//                                               message box holds its text in 0xFFFF
//   e2e_control.exe windows                     list visible top-level windows
//   e2e_control.exe run <pid file> <exit file> <exe> [args...]
//                                               start a program, write its process
//                                               id, wait, and write its full exit code
//   e2e_control.exe kill <pid>                  end a process at once
//   e2e_control.exe hold-file <file> <ready> <release> [share-write]
//                                               open <file> without sharing (or
//                                               sharing writing only), write <ready>,
//                                               and keep it open until <release>
//                                               exists (two minutes at most)
//   e2e_control.exe come-forward <s> <file>     open a window "Quillo e2e other" and
//                                               bring it to the foreground by program
//                                               (no click); once it has the foreground
//                                               create <file>, append every character
//                                               it receives (UTF-8), and close after
//                                               <s> seconds
//   e2e_control.exe key-up <vk> <extra info>    inject one key release (SendInput) with
//                                               that dwExtraInfo, into whatever has the
//                                               focus (numbers in hexadecimal)
//
// Wine passes only the low 8 bits of an exit code on to Unix, so a test that
// needs codes such as 1001 starts the program through "run".
// Exit status 0 on success, 3 when the window (or process, or file) was not
// found or the action failed, 2 on misuse. Status 1 is left to Wine, which
// returns it when it could not start a program at all.
// MainWindow is found by its class, so translations never matter.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr int kNotDone = 3;

constexpr wchar_t kMainWindowClass[] = L"_BVK_ONDREL_20071210";

HWND MainWindow() { return FindWindowW(kMainWindowClass, nullptr); }

std::string Utf8(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n - 1 : 0), '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  return out;
}

struct DialogSearch {
  int control;
  HWND found;
  HWND item;
};

// The control with the id among the window's descendants: a tabbed dialog
// holds its controls on pages, child dialogs of its own.
HWND Descendant(HWND window, int id) {
  HWND direct = GetDlgItem(window, id);
  if (direct != nullptr) return direct;
  DialogSearch search{id, nullptr, nullptr};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM param) -> BOOL {
        auto* search = reinterpret_cast<DialogSearch*>(param);
        if (GetDlgCtrlID(child) != search->control) return TRUE;
        search->item = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.item;
}

BOOL CALLBACK FindDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  wchar_t className[64];
  GetClassNameW(window, className, 64);
  if (!IsWindowVisible(window) || wcscmp(className, L"#32770") != 0) return TRUE;
  HWND item = Descendant(window, search->control);
  if (item == nullptr) return TRUE;
  search->found = window;
  search->item = item;
  return FALSE;
}

BOOL CALLBACK ListWindow(HWND window, LPARAM) {
  if (!IsWindowVisible(window)) return TRUE;
  wchar_t className[256];
  wchar_t title[512];
  GetClassNameW(window, className, 256);
  GetWindowTextW(window, title, 512);
  printf("%p\t%s\t%s\n", static_cast<void*>(window), Utf8(className).c_str(), Utf8(title).c_str());
  return TRUE;
}

bool WriteNumber(const wchar_t* path, unsigned long value) {
  FILE* f = _wfopen(path, L"wb");
  if (f == nullptr) return false;
  fprintf(f, "%lu\n", value);
  return fclose(f) == 0;
}

std::wstring Quoted(const wchar_t* arg) {
  std::wstring out = L"\"";
  out += arg;
  out += L"\"";
  return out;
}

int Run(int argc, wchar_t** argv) {
  std::wstring command = Quoted(argv[4]);
  for (int i = 5; i < argc; ++i) command += L" " + Quoted(argv[i]);
  // The program's own folder as its current folder, as a shortcut would do.
  std::wstring folder = argv[4];
  folder.resize(folder.find_last_of(L"\\/") + 1);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
    fprintf(stderr, "cannot start the program: error %lu\n", GetLastError());
    return kNotDone;
  }
  WriteNumber(argv[2], process.dwProcessId);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  WriteNumber(argv[3], code);
  return static_cast<int>(code & 0xFF);
}

int Kill(const wchar_t* pid) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(_wtoi(pid)));
  if (process == nullptr) return kNotDone;
  const BOOL ended = TerminateProcess(process, 9);
  CloseHandle(process);
  return ended ? 0 : kNotDone;
}

// Holds a file as another program can: with no sharing at all every other
// open of it fails with a sharing violation; sharing writing only, opening
// it to read fails while opening it to write (and truncate) succeeds.
int HoldFile(const wchar_t* path, const wchar_t* ready, const wchar_t* release, bool shareWrite) {
  HANDLE file = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, shareWrite ? FILE_SHARE_WRITE : 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kNotDone;
  WriteNumber(ready, GetCurrentProcessId());
  for (int waited = 0; waited < 120000 && GetFileAttributesW(release) == INVALID_FILE_ATTRIBUTES; waited += 50) {
    Sleep(50);
  }
  CloseHandle(file);
  return 0;
}

const wchar_t* OtherCharsPath = nullptr;

void AppendChar(wchar_t ch) {
  FILE* f = _wfopen(OtherCharsPath, L"ab");
  if (f == nullptr) return;
  const wchar_t text[2] = {ch, 0};
  const std::string utf8 = Utf8(text);
  fwrite(utf8.data(), 1, utf8.size(), f);
  fclose(f);
}

LRESULT CALLBACK OtherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR) {
    AppendChar(static_cast<wchar_t>(wParam));
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int ComeForward(const wchar_t* seconds, const wchar_t* charsPath) {
  OtherCharsPath = charsPath;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = OtherProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"QuilloE2eOther";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, L"QuilloE2eOther", L"Quillo e2e other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 500,
                                400, 300, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (window == nullptr) return kNotDone;
  SetForegroundWindow(window);
  SetFocus(window);
  bool reported = false;
  const DWORD start = GetTickCount();
  const DWORD lifetime = static_cast<DWORD>(_wtoi(seconds)) * 1000;
  while (GetTickCount() - start < lifetime) {
    if (!reported && GetForegroundWindow() == window) {
      FILE* f = _wfopen(charsPath, L"wb");
      if (f != nullptr) fclose(f);
      reported = true;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  DestroyWindow(window);
  return reported ? 0 : kNotDone;
}

int Usage() {
  fprintf(stderr, "usage: e2e_control main-window|close|end-session|command <id>|dialog-button <ctl> <btn>|\n"
          "       dialog-text <ctl> <text>|dialog-read <ctl>|windows|\n"
          "       run <pid file> <exit file> <exe> [args...]|kill <pid>|\n"
          "       hold-file <file> <ready> <release> [share-write]|\n"
          "       come-forward <seconds> <chars file>\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return Usage();
  const std::wstring verb = argv[1];
  if (verb == L"windows") {
    EnumWindows(ListWindow, 0);
    return 0;
  }
  if (verb == L"run") return argc < 5 ? Usage() : Run(argc, argv);
  if (verb == L"kill") return argc < 3 ? Usage() : Kill(argv[2]);
  if (verb == L"hold-file") {
    if (argc < 5) return Usage();
    return HoldFile(argv[2], argv[3], argv[4], argc > 5 && std::wstring(argv[5]) == L"share-write");
  }
  if (verb == L"come-forward") return argc < 4 ? Usage() : ComeForward(argv[2], argv[3]);
  if (verb == L"key-up") {
    if (argc < 4) return Usage();
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(wcstoul(argv[2], nullptr, 16));
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    input.ki.dwExtraInfo = static_cast<ULONG_PTR>(wcstoull(argv[3], nullptr, 16));
    return SendInput(1, &input, sizeof(input)) == 1 ? 0 : kNotDone;
  }
  if (verb == L"dialog-button") {
    if (argc < 4) return Usage();
    DialogSearch search{_wtoi(argv[2]), nullptr, nullptr};
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return kNotDone;
    const int button = _wtoi(argv[3]);
    PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Descendant(search.found, button)));
    return 0;
  }
  if (verb == L"dialog-text") {
    if (argc < 4) return Usage();
    DialogSearch search{_wtoi(argv[2]), nullptr, nullptr};
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return kNotDone;
    return SetWindowTextW(search.item, argv[3]) ? 0 : kNotDone;
  }
  if (verb == L"dialog-read") {
    if (argc < 3) return Usage();
    DialogSearch search{_wtoi(argv[2]), nullptr, nullptr};
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) return kNotDone;
    wchar_t caption[512];
    GetWindowTextW(search.found, caption, 512);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(search.item)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(search.item, text.data(), static_cast<int>(text.size()))));
    printf("%p\t%s\n%s", static_cast<void*>(search.found), Utf8(caption).c_str(), Utf8(text.c_str()).c_str());
    return 0;
  }
  HWND main = MainWindow();
  if (main == nullptr) return kNotDone;
  if (verb == L"main-window") {
    // Start-up pumps no messages before its loop runs, so the answer comes
    // only once the hooks are in place.
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_NORMAL, 20000, &result) ? 0 : kNotDone;
  }
  if (verb == L"close") return PostMessageW(main, WM_CLOSE, 0, 0) ? 0 : kNotDone;
  if (verb == L"end-session") {
    DWORD_PTR result = 0;
    return SendMessageTimeoutW(main, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 20000, &result) ? 0 : kNotDone;
  }
  if (verb == L"command") {
    if (argc < 3) return Usage();
    return PostMessageW(main, WM_COMMAND, MAKEWPARAM(_wtoi(argv[2]), 0), 0) ? 0 : kNotDone;
  }
  return Usage();
}
