// Test support: a kernel threshold, switch or set of thresholds given a value
// for one scope, to force an algorithm at sizes where another would run, and
// put back at its end (also when an ASSERT leaves the test early).
#ifndef ARBITRARY_TESTS_SUPPORT_SCOPED_THRESHOLD_H
#define ARBITRARY_TESTS_SUPPORT_SCOPED_THRESHOLD_H

#include <cstddef>

namespace shapes {

template <class T>
class scoped_value {
public:
    scoped_value(T& setting, const T& value) : setting_(setting), saved_(setting) {
        setting_ = value;
    }
    ~scoped_value() { setting_ = saved_; }
    scoped_value(const scoped_value&) = delete;
    scoped_value& operator=(const scoped_value&) = delete;

private:
    T& setting_;
    T saved_;
};

// A threshold (std::size_t&) and a kernel switch (bool&: the transform's
// vectors, the mulx rows).
using scoped_threshold = scoped_value<std::size_t>;
using scoped_switch = scoped_value<bool>;

}  // namespace shapes

#endif
