// The run kernels per bit beside GMP's mpn functions on as many bits: n
// 64-bit limbs for GMP against 4n 16-bit limbs for the kernels, in place as
// the class calls them (z is x). Each row is named
// "<kernel>/<arbitrary|gmp>/<bits>_bits"; the ratio column is then the
// ratio per bit.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/registry.h"
#include "number/kernel/kernel.h"

namespace bench {
namespace {

std::string row(const char* kernel, const char* side, std::size_t wlimbs) {
    return std::string(kernel) + "/" + side + "/" + std::to_string(64 * wlimbs) + "_bits";
}

// Two runs of random bits, as 16-bit limbs and as GMP's limbs.
struct operands {
    std::vector<uint16_t> x, y;
    std::vector<mp_limb_t> gx, gy;
};

operands random_operands(std::mt19937_64& rng, std::size_t wlimbs) {
    operands o;
    o.gx.resize(wlimbs);
    o.gy.resize(wlimbs);
    for (std::size_t i = 0; i < wlimbs; ++i) {
        o.gx[i] = rng();
        o.gy[i] = rng();
    }
    for (std::size_t i = 0; i < 4 * wlimbs; ++i) {
        o.x.push_back(static_cast<uint16_t>(o.gx[i / 4] >> (16 * (i % 4))));
        o.y.push_back(static_cast<uint16_t>(o.gy[i / 4] >> (16 * (i % 4))));
    }
    return o;
}

// A row that runs step(z) on a copy z of `start` per iteration, counting the
// run's bytes (both sides cover 8 * wlimbs bytes).
template <typename Limb, typename Step>
void register_row(const std::string& name, const std::vector<Limb>& start, std::size_t wlimbs,
                  Step step) {
    benchmark::RegisterBenchmark(name.c_str(), [start, wlimbs, step](benchmark::State& state) {
        std::vector<Limb> z = start;
        for (auto _ : state) {
            benchmark::DoNotOptimize(step(z.data()));
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * 8 * wlimbs));
    });
}

}  // namespace

void register_kernels() {
    std::mt19937_64 rng(0x27C0FFEEu);
    for (std::size_t n : {16, 64, 256, 1024, 4096}) {
        const auto o = std::make_shared<const operands>(random_operands(rng, n));
        const uint16_t limb_factor = static_cast<uint16_t>(rng() | 0x8000u);
        const uint32_t word_factor = static_cast<uint32_t>(rng() | 0x80000000u);
        const mp_limb_t gmp_factor = rng() | (mp_limb_t{1} << 63);
        const std::size_t limbs = 4 * n;
        const auto gn = static_cast<mp_size_t>(n);

        register_row(row("add_n", "arbitrary", n), o->x, n, [o, limbs](uint16_t* z) {
            return kernel::add_runs(z, z, o->y.data(), limbs);
        });
        register_row(row("add_n", "gmp", n), o->gx, n,
                     [o, gn](mp_limb_t* z) { return mpn_add_n(z, z, o->gy.data(), gn); });
        register_row(row("sub_n", "arbitrary", n), o->x, n, [o, limbs](uint16_t* z) {
            return kernel::sub_runs(z, z, o->y.data(), limbs);
        });
        register_row(row("sub_n", "gmp", n), o->gx, n,
                     [o, gn](mp_limb_t* z) { return mpn_sub_n(z, z, o->gy.data(), gn); });
        // mul_limb and mul_word beside mpn_mul_1 by a full 64-bit limb.
        register_row(row("mul_limb", "arbitrary", n), o->x, n, [limbs, limb_factor](uint16_t* z) {
            return kernel::mul_limb(z, z, limbs, limb_factor);
        });
        register_row(row("mul_word", "arbitrary", n), o->x, n, [limbs, word_factor](uint16_t* z) {
            return kernel::mul_word(z, z, limbs, word_factor);
        });
        for (const char* name : {"mul_limb", "mul_word"})
            register_row(row(name, "gmp", n), o->gx, n, [gn, gmp_factor](mp_limb_t* z) {
                return mpn_mul_1(z, z, gn, gmp_factor);
            });
    }
}

}  // namespace bench
