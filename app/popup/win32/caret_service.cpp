/*
 * Finds the text caret in the foreground program by asking Windows in several ways, on a worker
 * thread. The main thread starts the locator and sends requests; the worker queries
 * Win32CaretSources and posts WM_CARET_ANSWER to the main window, after which LatestCaretAnswer
 * fetches the result. COM and the automation client are set up and released by the thread's own
 * start and end hooks. The globals hold one locator at a time, and StopCaretLocator frees it only
 * once its thread has ended.
 */
#include "popup/win32/caret_service.h"

#include <new>

#include <oleacc.h>
#include <ole2.h>

#include "common/win32/display_scale.h"
#include "popup/caret_worker.h"
#include "popup/win32/uia_client.h"

namespace ql {

namespace {

// IID_IAccessible, {618736e0-3c3d-11cf-810c-00aa00389b71}, defined here: the
// import library's symbol of that name resolves to an import thunk, not to
// the identifier's bytes.
constexpr IID kIidIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// A caret or element rectangle from a provider in another process: its
// numbers are not trusted. Widths and heights beyond the 32-bit range are
// cut so that the validity check refuses them instead of overflowing.
Rect RectFromOrigin(double left, double top, double width, double height) {
  // Casting NaN or an out-of-range double to int32_t is undefined behaviour, so both are caught
  // before the cast.
  auto clamp = [](double v) -> int32_t {
    if (!(v == v)) return 0;  // NaN
    if (v > 2.0e9) return 2000000000;
    if (v < -2.0e9) return -2000000000;
    return static_cast<int32_t>(v);
  };
  // The far edges are added up as doubles and cut afterwards, so the sum cannot overflow an
  // integer: left 100 with width 1e12 gives a right edge of 2000000000.
  return Rect{clamp(left), clamp(top), clamp(left + width), clamp(top + height)};
}

// --- UI Automation through the narrow text interfaces ---

class UiaRange final : public AutomationTextRange {
 public:
  // Takes over the caller's reference to range and gives it back in Release.
  explicit UiaRange(uia::IUIAutomationTextRange* range) : range_(range) {}
  // Returns how many rectangles were written, at most cap; -1 when the call fails or yields no
  // array, and 0 when the array is empty or not a one-dimensional array of doubles.
  int32_t BoundingRectangles(Rect* out, int32_t cap) override {
    SAFEARRAY* array = nullptr;
    if (FAILED(range_->GetBoundingRectangles(&array)) || array == nullptr) return -1;
    int32_t n = 0;
    double* values = nullptr;
    LONG low = 0;
    LONG high = -1;
    VARTYPE type = VT_EMPTY;
    // The type and dimension are checked before the data is read as doubles; an array of another
    // kind would be misread.
    if (SUCCEEDED(SafeArrayGetVartype(array, &type)) && type == VT_R8 && SafeArrayGetDim(array) == 1 &&
        SUCCEEDED(SafeArrayGetLBound(array, 1, &low)) && SUCCEEDED(SafeArrayGetUBound(array, 1, &high)) &&
        SUCCEEDED(SafeArrayAccessData(array, reinterpret_cast<void**>(&values)))) {
      const LONG count = high - low + 1;
      // Four doubles make one rectangle: left, top, width, height. With 10 values, two rectangles
      // are read and the last two values are ignored.
      for (LONG i = 0; i + 3 < count && n < cap; i += 4) {
        out[n++] = RectFromOrigin(values[i], values[i + 1], values[i + 2], values[i + 3]);
      }
      SafeArrayUnaccessData(array);
    }
    // The array was handed over to this caller, so it is destroyed on the failing paths too, and
    // after the unaccess, because a locked array cannot be destroyed.
    SafeArrayDestroy(array);
    return n;
  }
  bool MoveStartBackOneCharacter() override {
    int moved = 0;
    // The call can succeed without moving, for instance at the start of the text, so the distance
    // moved is checked as well.
    return SUCCEEDED(range_->MoveEndpointByUnit(uia::TextPatternRangeEndpoint_Start, uia::TextUnit_Character, -1,
                                                &moved)) &&
           moved != 0;
  }
  bool ExpandToCharacter() override { return SUCCEEDED(range_->ExpandToEnclosingUnit(uia::TextUnit_Character)); }
  // Ends the object as well as the COM reference; the pointer must not be used afterwards.
  void Release() override {
    range_->Release();
    delete this;
  }

 private:
  uia::IUIAutomationTextRange* range_;
};

// Presents one focused element as a source of text ranges. The element is borrowed:
// Win32CaretSources keeps the reference and drops it in EndLookup, so this object must not outlive
// the lookup. The pattern pointers are its own and go with it, while the ranges it returns belong
// to the caller.
class UiaTextFocus final : public AutomationTextFocus {
 public:
  explicit UiaTextFocus(uia::IUIAutomationElement* element) : element_(element) {}
  ~UiaTextFocus() {
    if (pattern2_ != nullptr) pattern2_->Release();
    if (pattern_ != nullptr) pattern_->Release();
  }
  AutomationTextRange* CaretRange() override {
    void* p = nullptr;
    // An element without this newer pattern gives null, which is an ordinary result;
    // FirstSelectionRange asks for the older pattern instead.
    if (FAILED(element_->GetCurrentPatternAs(uia::kTextPattern2Id, uia::kIidIUIAutomationTextPattern2, &p)) ||
        p == nullptr) {
      return nullptr;
    }
    pattern2_ = static_cast<uia::IUIAutomationTextPattern2*>(p);
    BOOL active = FALSE;
    uia::IUIAutomationTextRange* range = nullptr;
    if (FAILED(pattern2_->GetCaretRange(&active, &range)) || range == nullptr) return nullptr;
    return Wrap(range);
  }
  AutomationTextRange* FirstSelectionRange() override {
    void* p = nullptr;
    if (FAILED(element_->GetCurrentPatternAs(uia::kTextPatternId, uia::kIidIUIAutomationTextPattern, &p)) ||
        p == nullptr) {
      return nullptr;
    }
    pattern_ = static_cast<uia::IUIAutomationTextPattern*>(p);
    uia::IUIAutomationTextRangeArray* ranges = nullptr;
    if (FAILED(pattern_->GetSelection(&ranges)) || ranges == nullptr) return nullptr;
    int length = 0;
    uia::IUIAutomationTextRange* range = nullptr;
    // With no selection, or when GetElement fails, range stays null and so does the result.
    if (SUCCEEDED(ranges->get_Length(&length)) && length > 0) ranges->GetElement(0, &range);
    // The range holds a reference of its own, so it outlives the array it came from.
    ranges->Release();
    return range != nullptr ? Wrap(range) : nullptr;
  }

 private:
  // Takes over the reference whatever happens: when the wrapper cannot be allocated, the range is
  // released here and null is returned.
  static AutomationTextRange* Wrap(uia::IUIAutomationTextRange* range) {
    auto* wrapped = new (std::nothrow) UiaRange(range);
    if (wrapped == nullptr) range->Release();
    return wrapped;
  }
  uia::IUIAutomationElement* element_;
  uia::IUIAutomationTextPattern2* pattern2_ = nullptr;
  uia::IUIAutomationTextPattern* pattern_ = nullptr;
};

// --- the sources ---

constexpr DWORD kAutomationTimeoutMs = 150;
// A focus window's thread that does not take a message within this long is
// taken for hung: the accessible sources would wait on it without a limit.
constexpr UINT kProbeTimeoutMs = 100;

// The DPI a window's client coordinates are in: the monitor's for a
// per-monitor aware window, 96 for one unaware of DPI, the system's for a
// system-aware one. 0 where the system cannot tell (before Windows 10): the
// coordinates are then taken as they are.
uint32_t WindowCoordinateDpi(HWND window) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  using GetWindowContextFn = HANDLE(WINAPI*)(HWND);
  using GetAwarenessFn = int(WINAPI*)(HANDLE);
  // Looked up at run time because older Windows versions lack these functions, and importing them
  // directly would keep the program from loading there. The static locals do the lookup once.
  static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  static const auto dpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
  static const auto windowContext = reinterpret_cast<GetWindowContextFn>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetWindowDpiAwarenessContext")));
  static const auto awarenessOf = reinterpret_cast<GetAwarenessFn>(
      reinterpret_cast<void*>(GetProcAddress(user32, "GetAwarenessFromDpiAwarenessContext")));
  if (dpiForWindow == nullptr || windowContext == nullptr || awarenessOf == nullptr) return 0;
  constexpr int kPerMonitorAware = 2;  // DPI_AWARENESS_PER_MONITOR_AWARE
  // 0 here means that nothing is to be converted: the coordinates of a per-monitor aware window
  // are already physical pixels.
  if (awarenessOf(windowContext(window)) == kPerMonitorAware) return 0;
  return dpiForWindow(window);
}

// Answers the questions of one lookup at a time. BeginLookup records the focus window and thread
// state that the caret, focus and password queries read, so it has to come first; the focused
// element is fetched when first needed, shared by those queries and released by EndLookup.
class Win32CaretSources final : public CaretSources {
 public:
  void ThreadStarted() {
    // S_FALSE counts as success too and needs its own CoUninitialize, so comReady_ records exactly
    // whether ThreadEnding has to make that call.
    comReady_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    if (!comReady_) return;
    const uint64_t start = Microseconds();
    // Windows 8 and later answer the first with the timeouts; Windows 7
    // only the second. Under Wine neither class is registered.
    void* p = nullptr;
    if (SUCCEEDED(CoCreateInstance(uia::kClsidCUIAutomation8, nullptr, CLSCTX_INPROC_SERVER, uia::kIidIUIAutomation2,
                                   &p)) &&
        p != nullptr) {
      auto* automation2 = static_cast<uia::IUIAutomation2*>(p);
      // The two limits bound how long a provider in another process can hold up a call made
      // through this client.
      automation2->put_ConnectionTimeout(kAutomationTimeoutMs);
      automation2->put_TransactionTimeout(kAutomationTimeoutMs);
      automation_ = automation2;
    } else if (SUCCEEDED(CoCreateInstance(uia::kClsidCUIAutomation, nullptr, CLSCTX_INPROC_SERVER,
                                          uia::kIidIUIAutomation, &p)) &&
               p != nullptr) {
      automation_ = static_cast<uia::IUIAutomation*>(p);
    }
    // Covers failed attempts too, so the time is set even when no client could be created.
    creationMicros_ = static_cast<uint32_t>(Microseconds() - start);
  }
  void ThreadEnding() {
    // The client must go before CoUninitialize, which may unload the library its code lives in.
    if (automation_ != nullptr) automation_->Release();
    automation_ = nullptr;
    if (comReady_) CoUninitialize();
    comReady_ = false;
  }
  bool AutomationAvailable() const { return automation_ != nullptr; }
  uint32_t CreationMicros() const { return creationMicros_; }

  void BeginLookup(uintptr_t window) override {
    window_ = reinterpret_cast<HWND>(window);
    info_ = GUITHREADINFO{};
    info_.cbSize = sizeof(info_);
    const DWORD thread = window_ != nullptr ? GetWindowThreadProcessId(window_, nullptr) : 0;
    // The test for 0 matters: GetGUIThreadInfo takes thread 0 to mean the foreground thread, which
    // would answer for a window nobody asked about.
    infoValid_ = thread != 0 && GetGUIThreadInfo(thread, &info_);
    // Without a reported focus window, the requested window itself stands in.
    focus_ = infoValid_ && info_.hwndFocus != nullptr ? info_.hwndFocus : window_;
    elementAsked_ = false;
    element_ = nullptr;
    DWORD_PTR result = 0;
    // WM_NULL has no effect on the receiver, so a nonzero return shows just that its thread still
    // takes messages. Having no window to probe counts as answering.
    answers_ = focus_ == nullptr ||
               SendMessageTimeoutW(focus_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kProbeTimeoutMs, &result) != 0;
  }
  void EndLookup() override {
    if (element_ != nullptr) element_->Release();
    element_ = nullptr;
  }

  bool GuiThreadCaret(Rect* out) override {
    if (!infoValid_ || (info_.flags & GUI_CARETBLINKING) == 0 || info_.hwndCaret == nullptr) return false;
    // The client area's origin in physical pixels, as this per-monitor
    // aware program sees it; the caret's offset from it is in the window's
    // own coordinates, logical for a window unaware of DPI.
    POINT origin{0, 0};
    if (!ClientToScreen(info_.hwndCaret, &origin)) return false;
    const Rect client{info_.rcCaret.left, info_.rcCaret.top, info_.rcCaret.right, info_.rcCaret.bottom};
    const uint32_t windowDpi = WindowCoordinateDpi(info_.hwndCaret);
    // The monitor's DPI is needed only when there is something to convert. With a window at 96 and
    // a monitor at 144, an offset of 100 logical pixels covers 150 physical ones.
    const uint32_t monitorDpi = windowDpi != 0 ? DpiOfWindowMonitor(info_.hwndCaret) : 0;
    *out = CaretToPhysical(client, origin.x, origin.y, windowDpi, monitorDpi);
    return true;
  }

  // Asks the focus window for its caret object. The call can wait on that window's thread without
  // a limit, so FocusWindowAnswers should be consulted first.
  bool AccessibleCaret(Rect* out) override {
    if (!comReady_ || focus_ == nullptr) return false;
    IAccessible* caret = nullptr;
    if (FAILED(AccessibleObjectFromWindow(focus_, static_cast<DWORD>(OBJID_CARET), kIidIAccessible,
                                          reinterpret_cast<void**>(&caret))) ||
        caret == nullptr) {
      return false;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    // Names the caret object itself rather than one of its children.
    self.lVal = CHILDID_SELF;
    // accLocation gives screen coordinates as an origin and a size, not as two corners, hence
    // RectFromOrigin below.
    long left = 0, top = 0, width = 0, height = 0;
    const bool found = SUCCEEDED(caret->accLocation(&left, &top, &width, &height, self));
    caret->Release();
    if (!found) return false;
    *out = RectFromOrigin(left, top, width, height);
    return true;
  }

  bool AutomationCaret(Rect* out) override {
    uia::IUIAutomationElement* element = Element();
    if (element == nullptr) return false;
    // Lives for this call only: its patterns are released on return, while the element stays for
    // the other queries of the lookup.
    UiaTextFocus focus(element);
    return CaretFromAutomation(focus, out);
  }

  bool FocusRectangle(Rect* out) override {
    // A focus window that does not answer is not asked through automation; the window rectangle
    // further down is used instead, which needs no reply from its thread.
    uia::IUIAutomationElement* element = answers_ ? Element() : nullptr;
    if (element != nullptr) {
      VARIANT value;
      VariantInit(&value);
      bool found = false;
      // The property arrives as an array of doubles: left, top, width, height. Another type, or
      // fewer than four values, leads to the window rectangle below.
      if (SUCCEEDED(element->GetCurrentPropertyValue(uia::kBoundingRectanglePropertyId, &value)) &&
          value.vt == (VT_R8 | VT_ARRAY) && value.parray != nullptr) {
        double* d = nullptr;
        LONG low = 0, high = -1;
        if (SUCCEEDED(SafeArrayGetLBound(value.parray, 1, &low)) &&
            SUCCEEDED(SafeArrayGetUBound(value.parray, 1, &high)) && high - low + 1 >= 4 &&
            SUCCEEDED(SafeArrayAccessData(value.parray, reinterpret_cast<void**>(&d)))) {
          *out = RectFromOrigin(d[0], d[1], d[2], d[3]);
          found = true;
          SafeArrayUnaccessData(value.parray);
        }
      }
      // Frees the array inside the variant, so it has to follow the copying and the unaccess.
      VariantClear(&value);
      if (found) return true;
    }
    // Only a focus window that the foreground thread reported: the
    // foreground window itself is no text field.
    if (!infoValid_ || info_.hwndFocus == nullptr) return false;
    RECT r{};
    if (!GetWindowRect(info_.hwndFocus, &r)) return false;
    *out = Rect{r.left, r.top, r.right, r.bottom};
    return true;
  }

  // Asks in order of cost: the window style, then UI Automation, then the accessible object. Once
  // there is a focused element, its answer is final: a failed property call counts as no password
  // field, and the accessible object is not asked.
  bool IsPasswordField() override {
    if (focus_ == nullptr) return false;
    // Cheap and in this process: a password edit's style.
    wchar_t cls[32] = {};
    // The class is compared first because the low style bits mean something different for each
    // window class; ES_PASSWORD says something about an edit control only.
    if (GetClassNameW(focus_, cls, 32) > 0 && lstrcmpiW(cls, L"Edit") == 0 &&
        (GetWindowLongPtrW(focus_, GWL_STYLE) & ES_PASSWORD) != 0) {
      return true;
    }
    uia::IUIAutomationElement* element = Element();
    if (element != nullptr) {
      VARIANT value;
      VariantInit(&value);
      const bool password = SUCCEEDED(element->GetCurrentPropertyValue(uia::kIsPasswordPropertyId, &value)) &&
                            value.vt == VT_BOOL && value.boolVal != VARIANT_FALSE;
      VariantClear(&value);
      return password;
    }
    if (!comReady_) return false;
    IAccessible* client = nullptr;
    if (FAILED(AccessibleObjectFromWindow(focus_, static_cast<DWORD>(OBJID_CLIENT), kIidIAccessible,
                                          reinterpret_cast<void**>(&client))) ||
        client == nullptr) {
      return false;
    }
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    VARIANT state;
    VariantInit(&state);
    // The state is a set of bits, of which the protected bit marks a password field.
    const bool password = SUCCEEDED(client->get_accState(self, &state)) && state.vt == VT_I4 &&
                          (state.lVal & STATE_SYSTEM_PROTECTED) != 0;
    VariantClear(&state);
    client->Release();
    return password;
  }

  bool FocusWindowAnswers() override { return answers_; }

  bool PointOnSomeMonitor(int32_t x, int32_t y) override {
    // With MONITOR_DEFAULTTONULL a point outside every monitor gives null instead of the nearest
    // one.
    return MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONULL) != nullptr;
  }
  uint32_t DpiNearPoint(int32_t x, int32_t y) override { return DpiAtPoint(x, y); }
  uint64_t Microseconds() override {
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    // Without a performance counter the millisecond tick is used, scaled to microseconds.
    if (frequency.QuadPart <= 0) return static_cast<uint64_t>(GetTickCount()) * 1000;
    // Whole seconds and the remainder are converted apart, because multiplying the full count by
    // 1000000 would overflow 64 bits after some ten days at 10 MHz. At that frequency, 25000000
    // gives 2000000 + 500000 = 2500000.
    return static_cast<uint64_t>(now.QuadPart / frequency.QuadPart * 1000000 +
                                 now.QuadPart % frequency.QuadPart * 1000000 / frequency.QuadPart);
  }

 private:
  // The focused element, asked for once per lookup.
  uia::IUIAutomationElement* Element() {
    if (!elementAsked_ && automation_ != nullptr) {
      // Set before the call, so a failure is remembered too and not repeated within the same
      // lookup.
      elementAsked_ = true;
      if (FAILED(automation_->GetFocusedElement(&element_))) element_ = nullptr;
    }
    return element_;
  }

  bool comReady_ = false;
  uia::IUIAutomation* automation_ = nullptr;
  uint32_t creationMicros_ = 0;
  HWND window_ = nullptr;
  HWND focus_ = nullptr;
  GUITHREADINFO info_{};
  bool infoValid_ = false;
  bool answers_ = true;
  bool elementAsked_ = false;
  uia::IUIAutomationElement* element_ = nullptr;
};

Win32CaretSources* g_sources = nullptr;
CaretWorker* g_worker = nullptr;
HWND g_answerWindow = nullptr;
HWINEVENTHOOK g_caretMoves = nullptr;
DWORD g_caretMovesProcess = 0;
void (*g_onCaretMoved)() = nullptr;

void CALLBACK CaretMoved(HWINEVENTHOOK, DWORD, HWND, LONG object, LONG, DWORD, DWORD) {
  // Location changes are also reported for windows and the mouse pointer; those are dropped here.
  if (object == OBJID_CARET && g_onCaretMoved != nullptr) g_onCaretMoved();
}

}  // namespace

void SetCaretMovedHandler(void (*handler)()) { g_onCaretMoved = handler; }

void StartCaretLocator(HWND mainWindow) {
  // A second start while a locator is running changes nothing, not even the window that gets the
  // answers.
  if (g_worker != nullptr) return;
  g_answerWindow = mainWindow;
  g_sources = new (std::nothrow) Win32CaretSources;
  if (g_sources == nullptr) return;
  CaretWorker::Hooks hooks;
  hooks.context = g_sources;
  hooks.threadStarted = [](void* c) { static_cast<Win32CaretSources*>(c)->ThreadStarted(); };
  hooks.threadEnding = [](void* c) { static_cast<Win32CaretSources*>(c)->ThreadEnding(); };
  hooks.answered = [](void*, uint32_t sequence) {
    // Runs on the worker thread. Posting returns without waiting for the main thread, and just the
    // sequence number travels; the answer stays in the worker until LatestCaretAnswer takes it.
    if (g_answerWindow != nullptr) PostMessageW(g_answerWindow, WM_CARET_ANSWER, sequence, 0);
  };
  g_worker = new (std::nothrow) CaretWorker(*g_sources, hooks);
  if (g_worker == nullptr || !g_worker->Start()) {
    // The worker goes before the sources it refers to. With both pointers null again, later
    // requests do nothing and a later start may try once more.
    delete g_worker;
    g_worker = nullptr;
    delete g_sources;
    g_sources = nullptr;
    return;
  }
}

// Keeps at most one hook, on the process that is in the foreground at the time of the call, so it
// has to be called again when the foreground changes. Call it from one thread that runs a message
// loop: the notices arrive there, and a hook can be removed only by the thread that set it.
void WatchCaretMoves(bool on) {
  DWORD process = 0;
  if (on) GetWindowThreadProcessId(GetForegroundWindow(), &process);
  // Process 0 stands for nothing to watch: watching is off, there is no foreground window, or it
  // is this program's own.
  if (process == GetCurrentProcessId()) process = 0;
  // The right process is already watched, so the hook stays in place.
  if (g_caretMoves != nullptr && process == g_caretMovesProcess) return;
  if (g_caretMoves != nullptr) UnhookWinEvent(g_caretMoves);
  g_caretMoves = nullptr;
  g_caretMovesProcess = 0;
  if (process == 0 || g_worker == nullptr) return;
  // Out of context: the notice comes through this thread's message loop,
  // never inside another process and never inside the keyboard hook. Only
  // the foreground process: every pointer and window move of the whole
  // system would wake this program otherwise.
  g_caretMoves = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE, nullptr, CaretMoved,
                                 process, 0, WINEVENT_OUTOFCONTEXT);
  // Recorded only with a hook in place; after a failure the next call tries again.
  if (g_caretMoves != nullptr) g_caretMovesProcess = process;
}

// A lookup into a program that does not answer may outlast the end of this
// one; it is given this long, then left to end with the process.
constexpr uint32_t kStopWaitMs = 1000;

void StopCaretLocator() {
  // The hook goes first, while this thread can still remove it and before the worker is given up.
  WatchCaretMoves(false);
  if (g_worker != nullptr && !g_worker->Stop(kStopWaitMs)) {
    // Still in use by the detached thread: left alone, never freed.
    g_worker = nullptr;
    g_sources = nullptr;
    return;
  }
  // The thread has been joined by now, or there was none, so nothing uses the sources any more.
  // The worker still goes first because it holds a reference to them.
  delete g_worker;
  g_worker = nullptr;
  delete g_sources;
  g_sources = nullptr;
  g_answerWindow = nullptr;
}

void RequestCaretFromLocator(uint32_t sequence, bool askPassword) {
  if (g_worker == nullptr) return;
  // The foreground window is read now, not when the worker gets round to the request, so the
  // answer belongs to the window that was in front at this moment.
  g_worker->Request(reinterpret_cast<uintptr_t>(GetForegroundWindow()), sequence, askPassword);
}

// When it returns false, out is left untouched.
bool LatestCaretAnswer(CaretAnswer* out) { return g_worker != nullptr && g_worker->LatestAnswer(out); }

// Also false until the worker thread has created its client, so an early false is not final.
bool AutomationClientAvailable() { return g_sources != nullptr && g_sources->AutomationAvailable(); }

uint32_t AutomationClientCreationMicros() { return g_sources != nullptr ? g_sources->CreationMicros() : 0; }

}  // namespace ql
