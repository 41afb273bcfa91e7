// The buffers that hold the current suggestions, shared by the scheduler
// that fills them, the popup that shows them and the keystroke handler that
// types one of them. As many as the popup can ever show, made once at
// start-up; "SuggestionCount" says how many of them are used.
#pragma once

#include <cstdint>

#include "common/text.h"

namespace ql {

inline constexpr int32_t kSuggestionSlotCount = 9;
inline constexpr int32_t kSuggestionSlotUnits = 50;  // 49 characters and the terminator

// Null before start-up creates them and after shutdown frees them.
extern Char** SuggestionSlots;
extern int32_t SuggestionSlotCount;

// The array of references first, then the buffers in slot order, each empty.
void CreateSuggestionSlots();
// The buffers first, then the array.
void FreeSuggestionSlots();

}  // namespace ql
