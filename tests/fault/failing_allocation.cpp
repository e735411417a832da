// The replaced global operator new and delete: malloc and free, with one
// allocation made to fail on request. Every form of new goes through the
// counted one, so an allocation is counted whatever form made it.
#include "tests/fault/failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {

long allocations_left = 0;  // before the failing one; 0: none is to fail
bool failure_reached = false;

}  // namespace

namespace failing_allocation {

void fail_at(long n) {
    allocations_left = n;
    failure_reached = false;
}

void disarm() {
    allocations_left = 0;
}

bool reached() {
    return failure_reached;
}

}  // namespace failing_allocation

void* operator new(std::size_t size) {
    if (allocations_left > 0 && --allocations_left == 0) {
        failure_reached = true;
        throw std::bad_alloc();
    }
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return ::operator new(size, std::nothrow);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
