#include "tapwatch.h"

#include <cstdint>

// One copy for every process that maps the library: the mouse hook runs in
// foreign processes, which learn the target window and the hook handle from
// here. The layout is fixed at 8 bytes, so handles are kept as their 32
// significant bits (HandleToLong) and sign-extended back (LongToHandle), as
// 64-bit Windows guarantees for window and hook handles. The shared attribute
// only works on initialised definitions.
#if defined(__GNUC__)
#define TAPWATCH_SHARED __attribute__((section(".Mern"), shared))
#else
#pragma section(".Mern", read, write, shared)
#define TAPWATCH_SHARED __declspec(allocate(".Mern"))
#endif

extern "C" {
TAPWATCH_SHARED volatile int32_t MouseTarget = 0;
TAPWATCH_SHARED volatile int32_t MouseHook = 0;
}

namespace {

// Per process; only the program itself ever sets it.
HOOKPROC KeystrokeCallbackSlot = nullptr;

bool IsButtonMessage(WPARAM message) {
  return (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) ||
         (message >= WM_NCLBUTTONDOWN && message <= WM_NCMBUTTONDBLCLK);
}

}  // namespace

extern "C" {

int nTapwatch = 0;

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }

void setCallBack(HOOKPROC callback) { KeystrokeCallbackSlot = callback; }

LRESULT CALLBACK TapWatch(int code, WPARAM wParam, LPARAM lParam) {
  HOOKPROC callback = KeystrokeCallbackSlot;
  if (code == HC_ACTION && callback != nullptr) return callback(code, wParam, lParam);
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

HHOOK setMouseCallBack(HWND window) {
  MouseTarget = HandleToLong(window);
  HHOOK hook = SetWindowsHookExA(WH_MOUSE, MouseInputHook, GetModuleHandleA("Tapwatch"), 0);
  MouseHook = HandleToLong(hook);
  return hook;
}

LRESULT CALLBACK MouseInputHook(int code, WPARAM wParam, LPARAM lParam) {
  HWND target = static_cast<HWND>(LongToHandle(MouseTarget));
  if (code == HC_ACTION && target != nullptr && IsButtonMessage(wParam)) {
    PostMessageA(target, WM_MOUSE_CLICKED, 0, 0);
  }
  return CallNextHookEx(static_cast<HHOOK>(LongToHandle(MouseHook)), code, wParam, lParam);
}

int fnTapwatch(void) {
  MessageBoxW(nullptr, L"A function has been called", L"Test", MB_OK);
  return 42;
}

}  // extern "C"

CTapwatch::CTapwatch() {}

CTapwatch& CTapwatch::operator=(const CTapwatch&) { return *this; }
