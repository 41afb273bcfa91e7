// The one program-wide dictionary, created by start-up and destroyed at
// shutdown; null outside that span.
#pragma once

#include "dictionary/freq_dictionary.h"

namespace ql {

extern FreqDictionary* Dictionary;

}  // namespace ql
