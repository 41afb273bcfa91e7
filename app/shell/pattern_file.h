// Loading the expander's patterns at start-up.
#pragma once

#include "common/text.h"
#include "store/properties_bag.h"

namespace ql {

// Loads the patterns from their file. A file holding more patterns than the
// store can take loads the first ones, and the user is told once, in their
// language, that the file is kept beside itself before its first rewrite.
void LoadExpanderPatterns(PropertiesBag& patterns, const Char* path);

}  // namespace ql
