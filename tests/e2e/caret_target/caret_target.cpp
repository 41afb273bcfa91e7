// A target application with no system caret that reports its caret only
// through Active Accessibility: it answers WM_GETOBJECT for OBJID_CARET with
// an IAccessible of its own whose location follows the typed text. It
// writes, on every change, a file with the typed text and the caret
// rectangle in screen coordinates:
//
//   e2e_caret_target.exe <report file> [normal|garbage|huge]
//
//   <text typed so far>\n<caret: left top right bottom>\n<window: left top right bottom>\n
//
// "garbage" answers WM_GETOBJECT with a meaningless value, "huge" reports a
// caret rectangle of absurd size. The window's title is "Quillo caret target".
#include <windows.h>
#include <oleacc.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

// IID_IAccessible, {618736e0-3c3d-11cf-810c-00aa00389b71}, defined here: the
// import library's symbol of that name resolves to an import thunk, not to
// the identifier's bytes.
constexpr IID kIidIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

enum class Mode { kNormal, kGarbage, kHuge };

Mode g_mode = Mode::kNormal;
HWND g_window = nullptr;
std::wstring g_reportPath;
std::wstring g_text;

constexpr int kCaretLeft = 40;
constexpr int kCaretTop = 60;
constexpr int kCharWidth = 10;
constexpr int kCaretHeight = 20;

RECT CaretOnScreen() {
  POINT origin{kCaretLeft + kCharWidth * static_cast<int>(g_text.size()), kCaretTop};
  ClientToScreen(g_window, &origin);
  if (g_mode == Mode::kHuge) return RECT{origin.x, origin.y, origin.x + 3000000, origin.y + 5000000};
  return RECT{origin.x, origin.y, origin.x + 2, origin.y + kCaretHeight};
}

void WriteReport() {
  char utf8[1024] = {};
  WideCharToMultiByte(CP_UTF8, 0, g_text.c_str(), -1, utf8, sizeof(utf8) - 1, nullptr, nullptr);
  const RECT r = CaretOnScreen();
  const std::wstring temp = g_reportPath + L".part";
  FILE* f = _wfopen(temp.c_str(), L"wb");
  if (f == nullptr) return;
  RECT w{};
  GetWindowRect(g_window, &w);
  std::fprintf(f, "%s\n%ld %ld %ld %ld\n%ld %ld %ld %ld\n", utf8, r.left, r.top, r.right, r.bottom, w.left, w.top,
               w.right, w.bottom);
  std::fclose(f);
  MoveFileExW(temp.c_str(), g_reportPath.c_str(), MOVEFILE_REPLACE_EXISTING);
}

HRESULT NotHere() { return E_NOTIMPL; }

// The caret object: only its location, role and state mean anything.
class CaretObject final : public IAccessible {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kIidIAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    if (n != nullptr) *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return NotHere(); }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return NotHere(); }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return NotHere();
  }
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** p) override {
    *p = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch** p) override {
    *p = nullptr;
    return E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT, BSTR* s) override {
    *s = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* s) override {
    *s = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* s) override {
    *s = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT, VARIANT* role) override {
    role->vt = VT_I4;
    role->lVal = ROLE_SYSTEM_CARET;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT, VARIANT* state) override {
    state->vt = VT_I4;
    state->lVal = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* s) override {
    *s = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* s, VARIANT, long* t) override {
    *s = nullptr;
    *t = 0;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* s) override {
    *s = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* v) override {
    v->vt = VT_EMPTY;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* v) override {
    v->vt = VT_EMPTY;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR* s) override {
    *s = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return NotHere(); }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT) override {
    const RECT r = CaretOnScreen();
    *left = r.left;
    *top = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* v) override {
    v->vt = VT_EMPTY;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long, long, VARIANT* v) override {
    v->vt = VT_EMPTY;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return NotHere(); }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return NotHere(); }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return NotHere(); }

 private:
  LONG refs_ = 1;
};

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETOBJECT:
      if (static_cast<LONG>(lParam) == OBJID_CARET) {
        if (g_mode == Mode::kGarbage) return 0x5A5A5A5A;
        CaretObject* caret = new CaretObject;
        const LRESULT result = LresultFromObject(kIidIAccessible, wParam, caret);
        caret->Release();
        return result;
      }
      break;
    case WM_CHAR:
      if (wParam == VK_BACK) {
        if (!g_text.empty()) g_text.pop_back();
      } else if (wParam >= 0x20) {
        g_text.push_back(static_cast<wchar_t>(wParam));
      }
      WriteReport();
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      TextOutW(dc, kCaretLeft, kCaretTop, g_text.c_str(), static_cast<int>(g_text.size()));
      EndPaint(window, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc < 2) return 2;
  g_reportPath = argv[1];
  if (argc >= 3 && lstrcmpW(argv[2], L"garbage") == 0) g_mode = Mode::kGarbage;
  if (argc >= 3 && lstrcmpW(argv[2], L"huge") == 0) g_mode = Mode::kHuge;
  OleInitialize(nullptr);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = L"QuilloCaretTarget";
  RegisterClassExW(&wc);
  g_window = CreateWindowExW(0, wc.lpszClassName, L"Quillo caret target", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 140,
                             640, 360, nullptr, nullptr, instance, nullptr);
  if (g_window == nullptr) return 3;
  WriteReport();
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  OleUninitialize();
  return 0;
}
