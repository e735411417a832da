// The timing of the threshold tuners: the best of five samples of a call, each
// sample repeating it for at least 2 ms.
#ifndef ARBITRARY_BENCH_TUNE_TIMING_H
#define ARBITRARY_BENCH_TUNE_TIMING_H

#include <algorithm>
#include <chrono>

namespace tune {

// The best time of one call of f, in microseconds.
template <class F>
double best_microseconds(F&& f) {
    double best = 1e300;
    for (int sample = 0; sample < 5; ++sample) {
        int reps = 0;
        const auto start = std::chrono::steady_clock::now();
        std::chrono::duration<double, std::micro> elapsed{};
        do {
            f();
            ++reps;
            elapsed = std::chrono::steady_clock::now() - start;
        } while (elapsed.count() < 2e3);
        best = std::min(best, elapsed.count() / reps);
    }
    return best;
}

}  // namespace tune

#endif
