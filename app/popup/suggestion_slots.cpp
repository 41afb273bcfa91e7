/*
 * Allocates and frees the table of text buffers behind two globals, which are set and cleared
 * together.
 */
#include "popup/suggestion_slots.h"

namespace ql {

Char** SuggestionSlots = nullptr;
int32_t SuggestionSlotCount = 0;

void CreateSuggestionSlots() {
  SuggestionSlotCount = kSuggestionSlotCount;
  SuggestionSlots = new Char*[kSuggestionSlotCount];
  for (int32_t i = 0; i < kSuggestionSlotCount; ++i) SuggestionSlots[i] = new Char[kSuggestionSlotUnits]();
}

void FreeSuggestionSlots() {
  // A second call ends here, since the first one leaves the pointer null.
  if (SuggestionSlots == nullptr) return;
  for (int32_t i = 0; i < SuggestionSlotCount; ++i) delete[] SuggestionSlots[i];
  delete[] SuggestionSlots;
  SuggestionSlots = nullptr;
  SuggestionSlotCount = 0;
}

}  // namespace ql
