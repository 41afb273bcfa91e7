#include "engine/expander.h"

#include "store/settings.h"

namespace ql {

bool FindExpansion(const Char* word, Char* out) {
  out[0] = 0;
  if (ExpanderPatterns == nullptr) return false;
  // No stored expansion is empty, so the empty default means "no pattern".
  ExpanderPatterns->GetText(word, u"", out);
  return out[0] != 0;
}

}  // namespace ql
