/*
 * Holds the Platform that Os() returns; SetPlatform must run first.
 */
#include "platform.h"

namespace ql {

namespace {
Platform* g_platform = nullptr;
}

Platform& Os() { return *g_platform; }
void SetPlatform(Platform* platform) { g_platform = platform; }

}  // namespace ql
