#include "shell/win32/already_running.h"

#include "common/win32/program_handles.h"
#include "resources/resource.h"

namespace ql {

namespace {

INT_PTR CALLBACK AlreadyRunningProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      break;
  }
  return FALSE;
}

}  // namespace

void ShowAlreadyRunning() {
  DialogBoxParamW(ModuleInstance, MAKEINTRESOURCEW(IDD_ALREADY_RUNNING), nullptr, AlreadyRunningProc, 0);
}

}  // namespace ql
