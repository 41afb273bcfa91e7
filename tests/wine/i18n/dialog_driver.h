// Drives a modal dialog from inside its own message loop: a thread timer
// fires while DialogBox waits, finds the dialog of this thread and hands it
// to a step function until that function has closed it. Nothing sleeps; the
// bound only keeps a broken dialog from hanging the run for ever.
#pragma once

#include <functional>
#include <string>

#include "common/win32/windows_api.h"

namespace ql::test {

// Called on each tick with the open dialog and the step number (0 first);
// returns true once it has closed the dialog.
using DialogStep = std::function<bool(HWND dialog, int step)>;

struct DialogRun {
  bool seen = false;     // a dialog was found
  bool finished = false; // the step function reported it closed
};

// Runs show() (which opens a modal dialog and returns when it is closed)
// while step drives the dialog.
DialogRun DriveDialog(const std::function<void()>& show, const DialogStep& step);

// The visible dialog ("#32770") of this thread, or null.
HWND FindThreadDialog();

std::wstring WindowText(HWND window);
std::wstring ItemText(HWND dialog, int id);

}  // namespace ql::test
