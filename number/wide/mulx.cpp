// Products by one wide limb on mulx, adcx and adox; see mulx.h.
//
// A row of addmul_1 in eight wide limbs a step: for each x[k], mulx gives
// hi:lo = x[k] * m; adcx adds the previous product's hi (and CF) into lo, the
// CF chain; adox adds z[k] (and OF) into lo, the OF chain. Each chain's carry
// belongs one wide limb up, where the next step's adcx or adox takes it, so
// neither waits for the other; after the last step both flags go into the
// last hi, which cannot overflow (z + x*m + a < 2^(64(n+1))). The loops' own
// bookkeeping is mov, lea and jrcxz, which leave both flags alone: the first
// n % 4 wide limbs one at a time, then the steps of eight (an odd block of
// four entering at the second half), one chain of each flag through both. A row of submul_1 runs
// the product on the OF chain alone (adox) and adds each product wide limb's complement into z on
// the CF chain (adcx), not between them leaving the flags alone.
#include "number/wide/mulx.h"

#include <cassert>

// ARBITRARY_NO_MULX builds the portable rows alone (as on other processors).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(ARBITRARY_NO_MULX)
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

// One step of a row at byte offset `at` of xp and zp: the product's low half
// plus the carry-in hi_in (CF) plus z (OF) into z, its high half into hi_out.
#define ARBITRARY_MULX_STEP(at, hi_in, hi_out) \
    "mulx " at "(%[xp]), %[lo], " hi_out       \
    "\n\t"                                     \
    "adcx " hi_in                              \
    ", %[lo]\n\t"                              \
    "adox " at                                 \
    "(%[zp]), %[lo]\n\t"                       \
    "movq %[lo], " at "(%[zp])\n\t"

// One row, z[0..n) + c<<(64n) = z[0..n) + x[0..n) * u + c, with xp and zp
// at x and z, u in rdx, the carry c in, CF and OF clear; c out, xp and zp
// past the row: the first n % 4 wide limbs one at a time, then eight a step,
// an odd block of four entering the loop at its second half (pairs =
// ceil(n/8), even = 1 when n / 4 is even: jrcxz tests only rcx, and the
// chains leave no flag free); the loop's own count costs as much per step
// of eight as it did per step of four.
#define ARBITRARY_MULX_ROW \
    "movq %[head], %[n]\n\t"                             \
    "jrcxz 3f\n"                                         \
    "4:\n\t"                                             \
    "mulx (%[xp]), %[lo], %[h0]\n\t"                     \
    "adcx %[c], %[lo]\n\t"                               \
    "adox (%[zp]), %[lo]\n\t"                            \
    "movq %[lo], (%[zp])\n\t"                            \
    "movq %[h0], %[c]\n\t"                               \
    "leaq 8(%[xp]), %[xp]\n\t"                           \
    "leaq 8(%[zp]), %[zp]\n\t"                           \
    "leaq -1(%[n]), %[n]\n\t"                            \
    "jrcxz 3f\n\t"                                       \
    "jmp 4b\n"                                           \
    "3:\n\t"                                             \
    "movq %[pairs], %[n]\n\t"                            \
    "jrcxz 8f\n\t"                                       \
    "movq %[even], %[n]\n\t"                             \
    "jrcxz 6f\n\t"                                       \
    "movq %[pairs], %[n]\n\t"                            \
    "jmp 1f\n"                                           \
    "8:\n\t" /* jrcxz reaches 127 bytes: on by jmp */   \
    "jmp 2f\n"                                           \
    "6:\n\t" /* an odd block: the second half first */  \
    "leaq -32(%[xp]), %[xp]\n\t"                         \
    "leaq -32(%[zp]), %[zp]\n\t"                         \
    "movq %[pairs], %[n]\n\t"                            \
    "jmp 7f\n"                                           \
    "1:\n\t"                                             \
    ARBITRARY_MULX_STEP("0", "%[c]", "%[h0]")            \
    ARBITRARY_MULX_STEP("8", "%[h0]", "%[h1]")           \
    ARBITRARY_MULX_STEP("16", "%[h1]", "%[h0]")          \
    ARBITRARY_MULX_STEP("24", "%[h0]", "%[c]")           \
    "7:\n\t"                                             \
    ARBITRARY_MULX_STEP("32", "%[c]", "%[h0]")           \
    ARBITRARY_MULX_STEP("40", "%[h0]", "%[h1]")          \
    ARBITRARY_MULX_STEP("48", "%[h1]", "%[h0]")          \
    ARBITRARY_MULX_STEP("56", "%[h0]", "%[c]")           \
    "leaq 64(%[xp]), %[xp]\n\t"                          \
    "leaq 64(%[zp]), %[zp]\n\t"                          \
    "leaq -1(%[n]), %[n]\n\t"                            \
    "jrcxz 2f\n\t"                                       \
    "jmp 1b\n"                                           \
    "2:\n\t"                                             \
    "movl $0, %k[lo]\n\t"                                \
    "adcx %[lo], %[c]\n\t"                               \
    "adox %[lo], %[c]\n\t"

// The row's counts for n wide limbs: n % 4, then the steps of eight and
// whether the blocks of four pair up.
struct row_counts {
    std::size_t head, pairs, even;
    explicit row_counts(std::size_t n)
        : head(n % 4), pairs((n / 4 + 1) / 2), even((n / 4 + 1) % 2) {}
};

// z[0..n) + c<<(64n) = z[0..n) + x[0..n) * m + a; z and x disjoint or equal.
wlimb addmul_1_carry(wlimb* z, const wlimb* x, std::size_t n, wlimb m, wlimb a) {
    assert(x == z || z + n <= x || x + n <= z);
    const row_counts counts(n);
    wlimb carry = a, lo, h0, h1;
    std::size_t count;
    __asm__ volatile(
        "xorl %k[lo], %k[lo]\n\t"  // CF = OF = 0
        ARBITRARY_MULX_ROW
        : [c] "+&r"(carry), [xp] "+&r"(x), [zp] "+&r"(z), [n] "=&c"(count), [lo] "=&r"(lo),
          [h0] "=&r"(h0), [h1] "=&r"(h1)
        : "d"(m), [head] "m"(counts.head), [pairs] "m"(counts.pairs), [even] "m"(counts.even)
        : "cc", "memory");
    return carry;
}

// One step of submul_1_mulx's row at byte offset `at` of xp and zp: p =
// lo(x[k] * m) + the previous hi (and OF), the OF chain; z[k] + ~p (and CF),
// the CF chain, with not (which leaves the flags alone) between them.
// clang-format off
#define ARBITRARY_MULX_SUB_STEP(at, hi_in, hi_out) \
    "mulx " at "(%[xp]), %[lo], " hi_out "\n\t"   \
    "adox " hi_in ", %[lo]\n\t"                  \
    "notq %[lo]\n\t"                             \
    "adcx " at "(%[zp]), %[lo]\n\t"              \
    "movq %[lo], " at "(%[zp])\n\t"
// clang-format on

// z[0..n) - b<<(64n) = z[0..n) - x[0..n) * m; z and x disjoint or equal. The
// product's wide limbs p_k (x * m = sum p_k 2^(64k), p_n its top) come on
// the OF chain as in the addmul row; z - (p mod 2^(64n)) is z + ~p + 1 -
// 2^(64n), added on the CF chain from CF = 1, so the borrow out is p_n plus 1
// - CF (cmc, then adc).
wlimb submul_1_carry(wlimb* z, const wlimb* x, std::size_t n, wlimb m) {
    assert(x == z || z + n <= x || x + n <= z);
    const std::size_t head = n % 4, blocks = n / 4;
    wlimb carry = 0, lo, h0, h1;
    std::size_t count;
    __asm__ volatile(
        // clang-format off
        "xorl %k[lo], %k[lo]\n\t"  // CF = OF = 0
        "stc\n\t"                  // CF = 1: the + 1 of the complement
        "movq %[head], %[n]\n\t"
        "jrcxz 3f\n"
        "4:\n\t"
        ARBITRARY_MULX_SUB_STEP("0", "%[c]", "%[h0]")
        "movq %[h0], %[c]\n\t"
        "leaq 8(%[xp]), %[xp]\n\t"
        "leaq 8(%[zp]), %[zp]\n\t"
        "leaq -1(%[n]), %[n]\n\t"
        "jrcxz 3f\n\t"
        "jmp 4b\n"
        "3:\n\t"
        "movq %[blocks], %[n]\n\t"
        "jrcxz 2f\n"
        "1:\n\t"
        ARBITRARY_MULX_SUB_STEP("0", "%[c]", "%[h0]")
        ARBITRARY_MULX_SUB_STEP("8", "%[h0]", "%[h1]")
        ARBITRARY_MULX_SUB_STEP("16", "%[h1]", "%[h0]")
        ARBITRARY_MULX_SUB_STEP("24", "%[h0]", "%[c]")
        "leaq 32(%[xp]), %[xp]\n\t"
        "leaq 32(%[zp]), %[zp]\n\t"
        "leaq -1(%[n]), %[n]\n\t"
        "jrcxz 2f\n\t"
        "jmp 1b\n"
        "2:\n\t"
        "movl $0, %k[lo]\n\t"
        "adox %[lo], %[c]\n\t"  // p_n
        "cmc\n\t"
        "adcx %[lo], %[c]\n\t"  // plus 1 - CF
        // clang-format on
        : [c] "+&r"(carry), [xp] "+&r"(x), [zp] "+&r"(z), [n] "=&c"(count), [lo] "=&r"(lo),
          [h0] "=&r"(h0), [h1] "=&r"(h1)
        : "d"(m), [head] "r"(head), [blocks] "r"(blocks)
        : "cc", "memory");
    return carry;
}

#endif

}  // namespace

#if defined(ARBITRARY_WIDE_MULX)

// The outputs that the kernels of whole rows share: the row's registers (as
// ARBITRARY_MULX_ROW names them), u in rdx and the row's place in z.
#define ARBITRARY_MULX_ROWS_OUT                                                         \
    [c] "=&r"(carry), [xp] "=&r"(xp), [zp] "=&r"(zp), [n] "=&c"(count), [lo] "=&r"(lo), \
        [h0] "=&r"(h0), [h1] "=&r"(h1), [u] "=&d"(u), [zj] "+&r"(zj)

void addmul_rows_mulx(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn,
                      wlimb k, std::size_t carry_at) {
    assert(xn >= 1 && yn >= 1 && (carry_at == 0 || carry_at == xn));
    assert(z + xn + yn <= x || x + xn <= z);
    assert(y == z || z + xn + yn <= y || y + yn <= z);
    const row_counts counts(xn);
    const std::size_t carry_offset = 8 * carry_at;
    std::size_t rows = yn, count;
    wlimb *zp, *zj = z;
    const wlimb* xp;
    const wlimb* yj = y;
    wlimb carry, u, lo, h0, h1;
    // Each row as addmul_1_carry's loops, with u = y[j] * k ahead of it and
    // its carry stored at z[j + carry_at] after it; the rows' own count is
    // kept by dec, between the chains.
    __asm__ volatile(
        "5:\n\t"
        "movq (%[yj]), %[u]\n\t"
        "imulq %[k], %[u]\n\t"
        "movq %[x], %[xp]\n\t"
        "movq %[zj], %[zp]\n\t"
        "xorl %k[c], %k[c]\n\t"  // the carry, CF and OF all 0
        ARBITRARY_MULX_ROW
        "addq %[offset], %[zj]\n\t"
        "movq %[c], (%[zj])\n\t"
        "subq %[offset], %[zj]\n\t"
        "leaq 8(%[zj]), %[zj]\n\t"
        "leaq 8(%[yj]), %[yj]\n\t"
        "decq %[rows]\n\t"
        "jnz 5b\n\t"
        : ARBITRARY_MULX_ROWS_OUT, [yj] "+&r"(yj), [rows] "+&r"(rows)
        : [x] "m"(x), [k] "m"(k), [head] "m"(counts.head), [pairs] "m"(counts.pairs),
          [even] "m"(counts.even), [offset] "m"(carry_offset)
        : "cc", "memory");
}

void square_rows_mulx(wlimb* z, const wlimb* x, std::size_t n) {
    assert(n >= 2 && (z + 2 * n <= x || x + n <= z));
    for (std::size_t i = 0; i < 2 * n; ++i)
        z[i] = 0;
    std::size_t length = n - 1, count, head, pairs, even;
    wlimb* zj = z + 1;
    const wlimb* xj = x;  // x[i], the row's multiplier; the row is x[i+1..n)
    wlimb carry, u, lo, h0, h1, *zp;
    const wlimb* xp;
    // Row i as addmul_1_carry's loops over n - 1 - i wide limbs, its counts
    // worked out ahead of it, its carry stored where it ends (z[n + i]).
    __asm__ volatile(
        "5:\n\t"
        "movq (%[xj]), %[u]\n\t"
        "leaq 8(%[xj]), %[xp]\n\t"
        "movq %[zj], %[zp]\n\t"
        "movq %[length], %[lo]\n\t"
        "andq $3, %[lo]\n\t"
        "movq %[lo], %[head]\n\t"
        "movq %[length], %[lo]\n\t"
        "shrq $2, %[lo]\n\t"
        "leaq 1(%[lo]), %[h0]\n\t"
        "shrq $1, %[h0]\n\t"
        "movq %[h0], %[pairs]\n\t"
        "notq %[lo]\n\t"
        "andq $1, %[lo]\n\t"
        "movq %[lo], %[even]\n\t"
        "xorl %k[c], %k[c]\n\t"  // the carry, CF and OF all 0
        ARBITRARY_MULX_ROW
        "movq %[c], (%[zp])\n\t"
        "leaq 16(%[zj]), %[zj]\n\t"
        "leaq 8(%[xj]), %[xj]\n\t"
        "decq %[length]\n\t"
        "jnz 5b\n\t"
        : ARBITRARY_MULX_ROWS_OUT, [xj] "+&r"(xj), [length] "+&r"(length), [head] "=m"(head),
          [pairs] "=m"(pairs), [even] "=m"(even)
        :
        : "cc", "memory");
}

void double_add_squares_mulx(wlimb* z, const wlimb* x, std::size_t n) {
    assert(n >= 1 && (z + 2 * n <= x || x + n <= z));
    std::size_t count;
    wlimb lo, hi, a, b;
    // Per x[i]: a:b = z[2i..2i+2), doubled by adox (the OF chain carries the
    // bit shifted out into the next word), x[i]^2 added by adcx (the CF chain).
    __asm__ volatile(
        "xorl %k[lo], %k[lo]\n\t"  // CF = OF = 0
        "1:\n\t"
        "movq (%[x]), %%rdx\n\t"
        "mulx %%rdx, %[lo], %[hi]\n\t"
        "movq (%[z]), %[a]\n\t"
        "movq 8(%[z]), %[b]\n\t"
        "adox %[a], %[a]\n\t"
        "adox %[b], %[b]\n\t"
        "adcx %[lo], %[a]\n\t"
        "adcx %[hi], %[b]\n\t"
        "movq %[a], (%[z])\n\t"
        "movq %[b], 8(%[z])\n\t"
        "leaq 8(%[x]), %[x]\n\t"
        "leaq 16(%[z]), %[z]\n\t"
        "leaq -1(%[n]), %[n]\n\t"
        "jrcxz 2f\n\t"
        "jmp 1b\n"
        "2:\n\t"
        : [x] "+&r"(x), [z] "+&r"(z), [n] "=&c"(count), [lo] "=&r"(lo), [hi] "=&r"(hi),
          [a] "=&r"(a), [b] "=&r"(b)
        : "2"(n)
        : "rdx", "cc", "memory");
}

#undef ARBITRARY_MULX_ROWS_OUT
#undef ARBITRARY_MULX_ROW
#undef ARBITRARY_MULX_STEP
#undef ARBITRARY_MULX_SUB_STEP

#endif

#if defined(ARBITRARY_WIDE_ADC)

// One step of add_n or sub_n at wide limb `off`: x[off] op y[off] with CF
// into z[off].
// clang-format off
#define ARBITRARY_ADC_STEP(op, off)             \
    "movq " #off "(%[x]), %[a]\n\t"             \
    op " " #off "(%[y]), %[a]\n\t"              \
    "movq %[a], " #off "(%[z])\n\t"

// The whole run with CF for the carry or borrow: n % 4 wide limbs one at a
// time, then four a step; lea, dec and mov leave CF alone (dec sets ZF).
#define ARBITRARY_ADC_RUN(op)                   \
    "movq %[head], %[n]\n\t"                    \
    "negq %[c]\n\t" /* CF = the carry in */     \
    "jrcxz 3f\n"                                \
    "4:\n\t"                                    \
    ARBITRARY_ADC_STEP(op, 0)                   \
    "leaq 8(%[x]), %[x]\n\t"                    \
    "leaq 8(%[y]), %[y]\n\t"                    \
    "leaq 8(%[z]), %[z]\n\t"                    \
    "decq %[n]\n\t"                             \
    "jnz 4b\n"                                  \
    "3:\n\t"                                    \
    "movq %[blocks], %[n]\n\t"                  \
    "jrcxz 2f\n"                                \
    "1:\n\t"                                    \
    ARBITRARY_ADC_STEP(op, 0)                   \
    ARBITRARY_ADC_STEP(op, 8)                   \
    ARBITRARY_ADC_STEP(op, 16)                  \
    ARBITRARY_ADC_STEP(op, 24)                  \
    "leaq 32(%[x]), %[x]\n\t"                   \
    "leaq 32(%[y]), %[y]\n\t"                   \
    "leaq 32(%[z]), %[z]\n\t"                   \
    "decq %[n]\n\t"                             \
    "jnz 1b\n"                                  \
    "2:\n\t"                                    \
    "movl $0, %k[c]\n\t"                        \
    "adcl $0, %k[c]\n\t" /* the carry out */
// clang-format on

// add_n_adc and sub_n_sbb: one body, the instruction of the step (adcq or
// sbbq) given; c is the carry or the borrow, in and out.
// clang-format off
#define ARBITRARY_ADC_FUNCTION(name, op)                                               \
    wlimb name(wlimb* z, const wlimb* x, const wlimb* y, std::size_t n, wlimb c) {     \
        assert(c <= 1);                                                                \
        assert(same_or_disjoint(z, x, n) && same_or_disjoint(z, y, n));                \
        const std::size_t head = n % 4, blocks = n / 4;                                \
        wlimb a;                                                                       \
        std::size_t count;                                                             \
        __asm__ volatile(ARBITRARY_ADC_RUN(op)                                         \
                         : [c] "+&r"(c), [x] "+&r"(x), [y] "+&r"(y), [z] "+&r"(z),     \
                           [n] "=&c"(count), [a] "=&r"(a)                              \
                         : [head] "r"(head), [blocks] "r"(blocks)                      \
                         : "cc", "memory");                                            \
        return c;                                                                      \
    }
// clang-format on

ARBITRARY_ADC_FUNCTION(add_n_adc, "adcq")
ARBITRARY_ADC_FUNCTION(sub_n_sbb, "sbbq")

#undef ARBITRARY_ADC_FUNCTION
#undef ARBITRARY_ADC_RUN
#undef ARBITRARY_ADC_STEP

#endif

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

wlimb submul_1_mulx(wlimb* z, const wlimb* x, std::size_t n, wlimb m) {
    return submul_1_carry(z, x, n, m);
}

#else

// Never called where use_mulx() is false; the portable rows keep them defined.
void square_rows_mulx(wlimb* z, const wlimb* x, std::size_t n) {
    for (std::size_t i = 0; i < 2 * n; ++i)
        z[i] = 0;
    for (std::size_t i = 0; i + 1 < n; ++i)
        z[n + i] = addmul_1(z + 2 * i + 1, x + i + 1, n - 1 - i, x[i]);
}

void double_add_squares_mulx(wlimb* z, const wlimb* x, std::size_t n) {
    lshift(z, z, 2 * n, 1);
    wlimb carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
        wlimb square[2];
        square[1] = mul_wide(x[i], x[i], square[0]);
        carry = add_n(z + 2 * i, z + 2 * i, square, 2, carry);
    }
}

void addmul_rows_mulx(wlimb* z, const wlimb* x, std::size_t xn, const wlimb* y, std::size_t yn,
                      wlimb k, std::size_t carry_at) {
    for (std::size_t j = 0; j < yn; ++j) {
        const wlimb c = addmul_1(z + j, x, xn, y[j] * k);
        z[j + carry_at] = c;
    }
}

wlimb mul_1_mulx(wlimb* z, const wlimb* x, std::size_t n, wlimb m, wlimb a) {
    return mul_1(z, x, n, m, a);
}

wlimb addmul_1_mulx(wlimb* z, const wlimb* x, std::size_t n, wlimb m) {
    return addmul_1(z, x, n, m);
}

wlimb submul_1_mulx(wlimb* z, const wlimb* x, std::size_t n, wlimb m) {
    return submul_1(z, x, n, m);
}

#endif

}  // namespace wide
