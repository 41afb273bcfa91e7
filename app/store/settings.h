// The program's two stores.
#pragma once

#include "store/properties_bag.h"

namespace ql {

// The settings, in "config.dat"; constructed before the entry point runs.
PropertiesBag& Settings();
// The expander's patterns, in "expand.bin"; created by start-up.
extern PropertiesBag* ExpanderPatterns;

}  // namespace ql
