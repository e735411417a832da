// The process-wide long-division trace, set for one scope: the settings it
// replaced come back when the scope ends, whatever the test did.
#ifndef ARBITRARY_TESTS_SUPPORT_SCOPED_TRACE_H
#define ARBITRARY_TESTS_SUPPORT_SCOPED_TRACE_H

#include <functional>
#include <ostream>
#include <utility>

#include "number/arbitrary.h"

class scoped_trace {
public:
    // No trace and no key waits.
    scoped_trace() : scoped_trace(nullptr, nullptr) {}
    scoped_trace(std::ostream* stream, std::function<void()> wait_key)
        : saved_(long_division_trace()) {
        long_division_trace() = division_trace{stream, std::move(wait_key)};
    }
    ~scoped_trace() { long_division_trace() = saved_; }
    scoped_trace(const scoped_trace&) = delete;
    scoped_trace& operator=(const scoped_trace&) = delete;

private:
    division_trace saved_;
};

#endif
