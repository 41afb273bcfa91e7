// Counts every allocation of the process, through malloc and operator new
// alike, while counting is on. Under AddressSanitizer it listens through the
// runtime's allocation hooks; otherwise allocation_counter.cpp replaces
// malloc and operator new, so link it only into tests that count (the
// ql_allocation_counter library).
#pragma once

#include <atomic>

namespace ql::test {

void StartCountingAllocations();
long StopCountingAllocations();

// The allocations made while fn runs.
template <typename Fn>
long AllocationsDuring(Fn fn) {
  StartCountingAllocations();
  fn();
  return StopCountingAllocations();
}

}  // namespace ql::test
