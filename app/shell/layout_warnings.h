// The two warnings about keyboard layouts: the thread's layout is of a
// language without a dictionary, or Romanian is chosen and no Romanian
// layout is installed. Their texts are built here; the Win32 side shows them
// through the warning box the user can silence.
#pragma once

#include <cstdint>

#include "common/text.h"

namespace ql {

inline constexpr int kUnsupportedLayoutUnits = 1024;
inline constexpr int kMissingLayoutUnits = 1000;

// The dictionary language that ApplySettings last applied; -1 before the
// first call.
extern int32_t LastAppliedLanguage;

// Fills out (kUnsupportedLayoutUnits) with the warning about the calling
// thread's layout and returns true when its language is neither English nor
// Romanian.
bool UnsupportedLayoutWarning(Char* out);

// The language steps of ApplySettings: true, with out (kMissingLayoutUnits)
// filled, when the chosen language has just changed to Romanian and no
// Romanian layout is installed. Records the language as the last applied
// either way, so that the warning comes once per change.
bool TakeLanguageChange(Char* out);

}  // namespace ql
