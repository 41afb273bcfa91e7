// Looking the current word up among the expander's patterns.
#pragma once

#include "common/text.h"

namespace ql {

inline constexpr int kExpansionUnits = 400;

// Copies the expansion of word (whole-word, exact match) into out, which
// holds kExpansionUnits; returns false, with out empty, when word is no
// pattern or no store exists. Never changes the store.
bool FindExpansion(const Char* word, Char* out);

}  // namespace ql
