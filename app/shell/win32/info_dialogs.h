// The About box, the first-run Welcome dialog and the warning box that the
// user can silence for good. Their texts come from the translation table
// when they open.
#pragma once

#include "common/text.h"

namespace ql {

// Modal dialog 103, owned by the main window.
void ShowAboutBox();

// Modal dialog 140, owned by the main window; however it is closed, it
// stores FirstTimeRun = 0.
void ShowWelcome();

// Returns 0 at once, silently, when settingsKey holds 0 (default 1).
// Otherwise beeps and runs dialog 148 with message (at most 999 characters)
// and the optional help page (null or empty: no Help); returns 1 for OK, or
// 1028 for OK with "never again" ticked, in which case 0 is first stored
// under settingsKey.
int ShowWarningBox(const Char* settingsKey, const Char* message, const Char* helpPage);

// The address that the warning box's Help button opens for a help page.
int WarningHelpAddress(Char* out, int cap, const Char* helpPage);

}  // namespace ql
