/*
 * Defines the two stores: one built on first use, one null until assigned.
 */
#include "store/settings.h"

namespace ql {

PropertiesBag& Settings() {
  static PropertiesBag bag;
  return bag;
}

PropertiesBag* ExpanderPatterns = nullptr;

}  // namespace ql
