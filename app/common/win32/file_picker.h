// The standard dialogs that choose a file to open or to save, each run on a
// thread of its own: the main thread owns the keyboard hooks and must not
// wait, and a file dialog can block its thread for seconds while shell
// extensions load or a network drive answers. The dialog has no owner
// window: a window of another thread as its owner would tie the two
// threads' input together. One dialog at a time; everything here is called
// on the main thread.
#pragma once

#include <cstdint>
#include <string>

#include "common/text.h"
#include "common/win32/windows_api.h"

namespace ql {

// Opens the dialog (save: the save dialog offering offeredName; else the
// open dialog) filtered to *.txt. When it ends, message is posted to notify
// with the returned ticket as wParam. 0 when a dialog is open already or
// its thread cannot start.
uintptr_t StartFilePick(HWND notify, UINT message, bool save, const Char* offeredName);
// The path chosen in the dialog of this ticket once its message came; empty
// when it was cancelled. The dialog is done with then.
std::u16string TakePickedFile(uintptr_t ticket);
// Whether a dialog's thread still runs.
bool FilePickOpen();
// The thread of the open dialog; 0 when none.
DWORD FilePickThread();
// Closes the open dialog as if cancelled, without waiting for it; nothing is
// posted for it any more.
void CancelFilePick();
// For the end of the program: cancels the open dialog and waits for its
// thread to end, at most timeoutMs.
void StopFilePick(DWORD timeoutMs = 5000);

}  // namespace ql
