// Test support for the fault tests: the global operator new of this
// executable can be told to fail, with std::bad_alloc, at one allocation.
#ifndef ARBITRARY_TESTS_FAULT_FAILING_ALLOCATION_H
#define ARBITRARY_TESTS_FAULT_FAILING_ALLOCATION_H

namespace failing_allocation {

// The n-th allocation from now (1: the next one) fails; the ones before and
// after it succeed. Single-threaded use.
void fail_at(long n);
// No allocation fails any more.
void disarm();
// Whether the allocation that was to fail was reached since the last fail_at.
bool reached();

}  // namespace failing_allocation

#endif
