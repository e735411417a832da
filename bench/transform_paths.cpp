// The transform's two paths side by side: an n-by-n product by wide::ntt_mul
// of random wide limbs, portable and (where the CPU has it) AVX-512, the best
// of 10 calls each, for the table in docs/performance.md:
//
//     taskset -c 12 build/bench/bench/arbitrary_transform_paths
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "number/wide/ntt.h"
#include "number/wide/wide.h"

int main() {
    using wide::wlimb;
    std::mt19937_64 random(1);
    const bool vectors = wide::ntt_vectors_supported();
    std::printf("| wide limbs | portable | AVX-512 |\n|---:|---:|---:|\n");
    for (const std::size_t n : {2000, 5190, 20000, 51900}) {
        std::vector<wlimb> x(n), y(n), z(2 * n), scratch(wide::ntt_scratch(2 * n));
        for (wlimb& v : x)
            v = random();
        for (wlimb& v : y)
            v = random();
        double best[2] = {0, 0};
        for (int path = 0; path < (vectors ? 2 : 1); ++path) {
            wide::ntt_vectors() = path == 1;
            best[path] = 1e9;
            for (int round = 0; round < 10; ++round) {
                const auto start = std::chrono::steady_clock::now();
                wide::ntt_mul(z.data(), x.data(), n, y.data(), n, scratch.data());
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                if (took.count() < best[path]) best[path] = took.count();
            }
        }
        wide::ntt_vectors() = vectors;
        if (vectors)
            std::printf("| %zu | %.3g ms | %.3g ms |\n", n, best[0] * 1e3, best[1] * 1e3);
        else
            std::printf("| %zu | %.3g ms | (not on this CPU) |\n", n, best[0] * 1e3);
    }
}
