// The end-to-end tests' own target application: a window with a multi-line
// edit control (Enter and Tab insert) that writes, every 150 ms, its text and
// a log of the key messages the edit control received to two files, so a
// test can read what an application really got.
//
//   e2e_target.exe <text file> <key log file> [<password text file>]
//
// With a third file, a single-line ES_PASSWORD edit sits above the other one
// (client y 0 to 30) and its text is written to that file the same way.
// Both files are UTF-8 and replaced whole on each write. The log has one
// line per message: "down <vk> <scan>", "up <vk> <scan>", "char <code>",
// "sysdown <vk> <scan>", "sysup <vk> <scan>" (numbers in hexadecimal; scan
// is the scan code from lParam).
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

constexpr UINT_PTR kWriteTimer = 1;
constexpr UINT kWriteEveryMs = 150;

HWND g_edit = nullptr;
HWND g_password = nullptr;
std::wstring g_passwordPath;
std::string g_writtenPassword;
bool g_passwordWritten = false;
constexpr int kPasswordHeight = 30;
WNDPROC g_editProc = nullptr;
std::wstring g_textPath;
std::wstring g_logPath;
std::string g_log;
std::string g_writtenText;
bool g_textWritten = false;
size_t g_writtenLogSize = static_cast<size_t>(-1);

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// Written beside the file and moved over it, so a reader never sees half.
void WriteWhole(const std::wstring& path, const std::string& content) {
  const std::wstring temp = path + L".part";
  FILE* f = _wfopen(temp.c_str(), L"wb");
  if (f == nullptr) return;
  fwrite(content.data(), 1, content.size(), f);
  fclose(f);
  MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string TextOf(HWND edit) {
  const int length = GetWindowTextLengthW(edit);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(edit, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return Utf8(text);
}

void WriteFiles() {
  if (g_password != nullptr) {
    const std::string password = TextOf(g_password);
    if (password != g_writtenPassword || !g_passwordWritten) {
      WriteWhole(g_passwordPath, password);
      g_writtenPassword = password;
      g_passwordWritten = true;
    }
  }
  const int length = GetWindowTextLengthW(g_edit);
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  GetWindowTextW(g_edit, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  const std::string utf8 = Utf8(text);
  // The log first: once a reader sees a text, the log holds every message
  // that made it.
  if (g_log.size() != g_writtenLogSize) {
    WriteWhole(g_logPath, g_log);
    g_writtenLogSize = g_log.size();
  }
  if (utf8 != g_writtenText || !g_textWritten) {
    WriteWhole(g_textPath, utf8);
    g_writtenText = utf8;
    g_textWritten = true;
  }
}

void LogKey(const char* kind, WPARAM wParam, LPARAM lParam) {
  char line[64];
  snprintf(line, sizeof(line), "%s %02x %02x\n", kind, static_cast<unsigned>(wParam),
           static_cast<unsigned>((lParam >> 16) & 0xFF));
  g_log += line;
}

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN: LogKey("down", wParam, lParam); break;
    case WM_KEYUP: LogKey("up", wParam, lParam); break;
    case WM_SYSKEYDOWN: LogKey("sysdown", wParam, lParam); break;
    case WM_SYSKEYUP: LogKey("sysup", wParam, lParam); break;
    case WM_CHAR: {
      char line[32];
      snprintf(line, sizeof(line), "char %04x\n", static_cast<unsigned>(wParam));
      g_log += line;
      break;
    }
  }
  return CallWindowProcW(g_editProc, window, message, wParam, lParam);
}

LRESULT CALLBACK TargetProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      g_edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
                               0, 0, 0, 0, window, reinterpret_cast<HMENU>(1), nullptr, nullptr);
      g_editProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(g_edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditProc)));
      if (!g_passwordPath.empty()) {
        g_password = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_PASSWORD | ES_AUTOHSCROLL,
                                     0, 0, 0, 0, window, reinterpret_cast<HMENU>(2), nullptr, nullptr);
      }
      SetTimer(window, kWriteTimer, kWriteEveryMs, nullptr);
      return 0;
    case WM_SIZE: {
      const int top = g_password != nullptr ? kPasswordHeight : 0;
      if (g_password != nullptr) MoveWindow(g_password, 0, 0, LOWORD(lParam), kPasswordHeight, TRUE);
      MoveWindow(g_edit, 0, top, LOWORD(lParam), HIWORD(lParam) - top, TRUE);
      return 0;
    }
    case WM_SETFOCUS:
      SetFocus(g_edit);
      return 0;
    case WM_TIMER:
      WriteFiles();
      return 0;
    case WM_DESTROY:
      WriteFiles();
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 3) return 2;
  g_textPath = argv[1];
  g_logPath = argv[2];
  if (argc > 3) g_passwordPath = argv[3];

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = TargetProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = L"QuilloE2ETarget";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, L"QuilloE2ETarget", L"Quillo e2e target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                100, 600, 400, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
