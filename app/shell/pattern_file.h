// Loading the user's own files at start-up: the expander's patterns and the
// settings, and what the user is told when one of them cannot be used.
#pragma once

#include "common/text.h"
#include "store/properties_bag.h"

namespace ql {

// Loads the patterns from their file. A file holding more patterns than the
// store can take loads the first ones, and the user is told once, in their
// language, that the file is kept beside itself before its first rewrite. A
// file that exists but cannot be read now (another program holds it) loads
// as no patterns, is never written over, and the user is told once.
void LoadExpanderPatterns(PropertiesBag& patterns, const Char* path);

// Tells the user, in their language, when the settings file exists but could
// not be read (the defaults serve and the file is left as it is until the
// program ends); true when told. Needs the language packs.
bool TellIfSettingsFileUnread(const PropertiesBag& settings);

}  // namespace ql
