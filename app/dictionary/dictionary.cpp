#include "dictionary/dictionary.h"

namespace ql {

FreqDictionary* Dictionary = nullptr;

}  // namespace ql
