// Products by one wide limb on mulx, adcx and adox; see mulx.h.
//
// A row of addmul_1 in four wide limbs a step: for each x[k], mulx gives
// hi:lo = x[k] * m; adcx adds the previous product's hi (and CF) into lo, the
// CF chain; adox adds z[k] (and OF) into lo, the OF chain. Each chain's carry
// belongs one wide limb up, where the next step's adcx or adox takes it, so
// neither waits for the other; after the last step both flags go into the
// last hi, which cannot overflow (z + x*m + a < 2^(64(n+1))). The loops' own
// bookkeeping is mov, lea and jrcxz, which leave both flags alone: the first
// n % 4 wide limbs one at a time, then the steps of four, one chain of each
// flag through both.
#include "number/wide/mulx.h"

#include <cassert>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ARBITRARY_WIDE_MULX 1
#include <cpuid.h>
#endif

namespace wide {

namespace {

bool wanted = true;

bool cpu_has_mulx() {
#if defined(ARBITRARY_WIDE_MULX)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) return false;
    const unsigned bmi2 = 1u << 8, adx = 1u << 19;  // CPUID.(EAX=7,ECX=0):EBX
    return (b & bmi2) != 0 && (b & adx) != 0;
#else
    return false;
#endif
}

#if defined(ARBITRARY_WIDE_MULX)

// z[0..n) + c<<(64n) = z[0..n) + x[0..n) * m + a; z and x disjoint or equal.
wlimb addmul_1_carry(wlimb* z, const wlimb* x, std::size_t n, wlimb m, wlimb a) {
    assert(x == z || z + n <= x || x + n <= z);
    const std::size_t head = n % 4, blocks = n / 4;
    wlimb carry = a, lo, h0, h1;
    std::size_t count;
    __asm__ volatile(
        "xorl %k[lo], %k[lo]\n\t"  // CF = OF = 0
        "movq %[head], %[n]\n\t"
        "jrcxz 3f\n"
        "4:\n\t"
        "mulx (%[x]), %[lo], %[h0]\n\t"
        "adcx %[c], %[lo]\n\t"
        "adox (%[z]), %[lo]\n\t"
        "movq %[lo], (%[z])\n\t"
        "movq %[h0], %[c]\n\t"
        "leaq 8(%[x]), %[x]\n\t"
        "leaq 8(%[z]), %[z]\n\t"
        "leaq -1(%[n]), %[n]\n\t"
        "jrcxz 3f\n\t"
        "jmp 4b\n"
        "3:\n\t"
        "movq %[blocks], %[n]\n\t"
        "jrcxz 2f\n"
        "1:\n\t"
        "mulx (%[x]), %[lo], %[h0]\n\t"
        "adcx %[c], %[lo]\n\t"
        "adox (%[z]), %[lo]\n\t"
        "movq %[lo], (%[z])\n\t"
        "mulx 8(%[x]), %[lo], %[h1]\n\t"
        "adcx %[h0], %[lo]\n\t"
        "adox 8(%[z]), %[lo]\n\t"
        "movq %[lo], 8(%[z])\n\t"
        "mulx 16(%[x]), %[lo], %[h0]\n\t"
        "adcx %[h1], %[lo]\n\t"
        "adox 16(%[z]), %[lo]\n\t"
        "movq %[lo], 16(%[z])\n\t"
        "mulx 24(%[x]), %[lo], %[c]\n\t"
        "adcx %[h0], %[lo]\n\t"
        "adox 24(%[z]), %[lo]\n\t"
        "movq %[lo], 24(%[z])\n\t"
        "leaq 32(%[x]), %[x]\n\t"
        "leaq 32(%[z]), %[z]\n\t"
        "leaq -1(%[n]), %[n]\n\t"
        "jrcxz 2f\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "movl $0, %k[lo]\n\t"
        "adcx %[lo], %[c]\n\t"
        "adox %[lo], %[c]\n\t"
        : [c] "+&r"(carry), [x] "+&r"(x), [z] "+&r"(z), [n] "=&c"(count), [lo] "=&r"(lo),
          [h0] "=&r"(h0), [h1] "=&r"(h1)
        : "d"(m), [head] "r"(head), [blocks] "r"(blocks)
        : "cc", "memory");
    return carry;
}

#endif

}  // namespace

bool mulx_supported() {
    static const bool supported = cpu_has_mulx();
    return supported;
}

bool& mulx_kernels() {
    return wanted;
}

bool use_mulx() {
    return wanted && mulx_supported();
}

#if defined(ARBITRARY_WIDE_MULX)

wlimb mul_1_mulx(wlimb* z, const wlimb* x, std::size_t n, wlimb m, wlimb a) {
    assert(z + n <= x || x + n <= z);
    for (std::size_t i = 0; i < n; ++i)
        z[i] = 0;
    return addmul_1_carry(z, x, n, m, a);
}

wlimb addmul_1_mulx(wlimb* z, const wlimb* x, std::size_t n, wlimb m) {
    return addmul_1_carry(z, x, n, m, 0);
}

#else

// Never called where use_mulx() is false; the portable rows keep them defined.
wlimb mul_1_mulx(wlimb* z, const wlimb* x, std::size_t n, wlimb m, wlimb a) {
    return mul_1(z, x, n, m, a);
}

wlimb addmul_1_mulx(wlimb* z, const wlimb* x, std::size_t n, wlimb m) {
    return addmul_1(z, x, n, m);
}

#endif

}  // namespace wide
