#include "common/win32/file_picker.h"

#include <commdlg.h>
#include <objbase.h>

#include <atomic>
#include <memory>

#include "common/file_io.h"

namespace ql {

namespace {

// What the main thread and the dialog's thread share. The dialog's thread
// writes path and picked, then sets done; the main thread reads them only
// after done.
struct Pick {
  uintptr_t ticket = 0;
  HWND notify = nullptr;
  UINT message = 0;
  bool save = false;
  wchar_t path[kPathCapacity] = {};
  bool picked = false;
  std::atomic<bool> done{false};
  std::atomic<bool> cancelled{false};
};

// Main thread only.
std::shared_ptr<Pick> g_pick;
HANDLE g_thread = nullptr;
DWORD g_threadId = 0;
uintptr_t g_lastTicket = 0;

DWORD WINAPI RunPick(void* param) {
  auto* handed = static_cast<std::shared_ptr<Pick>*>(param);
  const std::shared_ptr<Pick> pick = std::move(*handed);
  delete handed;
  // The dialog's shell parts are apartment-threaded objects.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = nullptr;
  dialog.lpstrFilter = L"*.txt\0*.txt\0*.*\0*.*\0";
  dialog.lpstrFile = pick->path;
  dialog.nMaxFile = kPathCapacity;
  dialog.lpstrDefExt = L"txt";
  dialog.Flags = pick->save ? (OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR)
                            : (OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR);
  BOOL picked = FALSE;
  if (!pick->cancelled.load()) picked = pick->save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  if (SUCCEEDED(com)) CoUninitialize();
  pick->picked = picked != FALSE;
  pick->done.store(true);
  if (!pick->cancelled.load()) PostMessageW(pick->notify, pick->message, pick->ticket, 0);
  return 0;
}

// Forgets a dialog whose thread has ended.
void Reap() {
  if (g_thread == nullptr || WaitForSingleObject(g_thread, 0) != WAIT_OBJECT_0) return;
  CloseHandle(g_thread);
  g_thread = nullptr;
  g_threadId = 0;
  g_pick.reset();
}

BOOL CALLBACK CloseDialog(HWND window, LPARAM) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  // A dialog closed this way ends as if Cancel was pressed.
  if (lstrcmpW(className, L"#32770") == 0) PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

void CloseDialogs() {
  if (g_threadId != 0) EnumThreadWindows(g_threadId, CloseDialog, 0);
}

}  // namespace

uintptr_t StartFilePick(HWND notify, UINT message, bool save, const Char* offeredName) {
  Reap();
  if (g_thread != nullptr) {
    if (g_pick->cancelled.load()) CloseDialogs();  // one that was cancelled before it showed
    return 0;
  }
  auto pick = std::make_shared<Pick>();
  pick->ticket = ++g_lastTicket;
  pick->notify = notify;
  pick->message = message;
  pick->save = save;
  if (offeredName != nullptr) StrCopy(reinterpret_cast<Char*>(pick->path), kPathCapacity, offeredName);
  auto* handed = new std::shared_ptr<Pick>(pick);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, RunPick, handed, 0, &id);
  if (thread == nullptr) {
    delete handed;
    return 0;
  }
  g_pick = std::move(pick);
  g_thread = thread;
  g_threadId = id;
  return g_pick->ticket;
}

std::u16string TakePickedFile(uintptr_t ticket) {
  if (g_pick == nullptr || g_pick->ticket != ticket || !g_pick->done.load()) return u"";
  const std::u16string path = g_pick->picked ? std::u16string(reinterpret_cast<const Char*>(g_pick->path)) : u"";
  // The thread only returns now; its handle is not waited for.
  CloseHandle(g_thread);
  g_thread = nullptr;
  g_threadId = 0;
  g_pick.reset();
  return path;
}

bool FilePickOpen() {
  Reap();
  return g_thread != nullptr;
}

DWORD FilePickThread() { return FilePickOpen() ? g_threadId : 0; }

void CancelFilePick() {
  if (g_pick == nullptr) return;
  g_pick->cancelled.store(true);
  CloseDialogs();
}

void StopFilePick(DWORD timeoutMs) {
  if (g_thread == nullptr) return;
  g_pick->cancelled.store(true);
  const DWORD start = GetTickCount();
  // Asked again and again: the dialog may not have shown yet, or a message
  // box of its own may stand in front of it.
  for (;;) {
    CloseDialogs();
    if (WaitForSingleObject(g_thread, 50) == WAIT_OBJECT_0) break;
    if (GetTickCount() - start >= timeoutMs) return;  // the process's end takes the thread with it
  }
  Reap();
}

}  // namespace ql
