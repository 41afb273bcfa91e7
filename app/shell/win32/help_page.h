// The on-line user guide.
#pragma once

#include "common/text.h"

namespace ql {

// Opens the user guide in the default browser: at the anchor's section, or
// its start (null anchor). Failures are not reported.
void OpenHelpPage(const Char* anchor);

// How addresses are opened; the shell's "open" verb unless replaced (tests
// replace it so no browser starts).
using AddressOpener = void (*)(const Char* address);
extern AddressOpener OpenAddress;

}  // namespace ql
