// Test support: a kernel threshold set for one scope, to force an algorithm
// at sizes where another would run, and put back at its end.
#ifndef ARBITRARY_TESTS_SUPPORT_SCOPED_THRESHOLD_H
#define ARBITRARY_TESTS_SUPPORT_SCOPED_THRESHOLD_H

#include <cstddef>

namespace shapes {

class scoped_threshold {
public:
    scoped_threshold(std::size_t& threshold, std::size_t value)
        : threshold_(threshold), saved_(threshold) {
        threshold_ = value;
    }
    ~scoped_threshold() { threshold_ = saved_; }
    scoped_threshold(const scoped_threshold&) = delete;
    scoped_threshold& operator=(const scoped_threshold&) = delete;

private:
    std::size_t& threshold_;
    std::size_t saved_;
};

// A kernel switch (bool&: the transform's vectors, the mulx rows) set for one
// scope and put back at its end.
class scoped_switch {
public:
    scoped_switch(bool& on, bool value) : on_(on), saved_(on) { on_ = value; }
    ~scoped_switch() { on_ = saved_; }
    scoped_switch(const scoped_switch&) = delete;
    scoped_switch& operator=(const scoped_switch&) = delete;

private:
    bool& on_;
    bool saved_;
};

}  // namespace shapes

#endif
