// Internal to the library: the limb kernels of the quiet long division
// (schoolbook division, Knuth's algorithm D in base 65536) and the shifts it
// normalizes with. They work on runs of 16-bit limbs, least significant
// first, given as (pointer, length); none allocates, none writes a trace.
#ifndef ARBITRARY_NUMBER_QUIET_DIVISION_H
#define ARBITRARY_NUMBER_QUIET_DIVISION_H

#include <cstddef>
#include <cstdint>

namespace quiet {

// r[0..n) := (a[0..n) * 2^s) mod 65536^n; returns floor(a * 2^s / 65536^n),
// the bits shifted out of the top. Precondition: s < 16. r may be a or lie
// above it (the limbs are written from the top down).
uint16_t shift_left(uint16_t* r, const uint16_t* a, std::size_t n, unsigned s);

// r[0..n) := floor(a[0..n) / 2^s); returns (a mod 2^s) * 2^(16 - s) mod
// 65536, the bits shifted out of the bottom. Precondition: s < 16. r may be a
// or lie below it (the limbs are written from the bottom up).
uint16_t shift_right(uint16_t* r, const uint16_t* a, std::size_t n, unsigned s);

// u[0..n) := (u - q * v[0..n)) mod 65536^n; returns the borrow out of the
// top, ceil((q * v - u) / 65536^n) or 0, at most 0x10000. u and v do not
// overlap.
uint32_t submul_limb(uint16_t* u, const uint16_t* v, std::size_t n, uint16_t q);

// u[0..n) := (u + v[0..n)) mod 65536^n; returns the carry out of the top (0
// or 1). u may be v.
uint32_t add_limbs(uint16_t* u, const uint16_t* v, std::size_t n);

// q[0..n) := floor(a[0..n) / d); returns a mod d. Precondition: d != 0. q may
// be a.
uint16_t divide_by_limb(uint16_t* q, const uint16_t* a, std::size_t n, uint16_t d);

// min(floor((u2*65536^2 + u1*65536 + u0) / (v1*65536 + v0)), 0xFFFF): the
// quotient limb estimated from the top two limbs of the window by the
// divisor's top limb, then corrected with the next limb of each (lowered at
// most twice). With the whole divisor behind v1, v0 it is the exact quotient
// limb or one more. Preconditions: v1 >= 0x8000, u2 <= v1.
uint16_t estimate_quotient_limb(uint16_t u2, uint16_t u1, uint16_t u0, uint16_t v1, uint16_t v0);

// The long division of u[0..m] (m + 1 limbs) by v[0..n): q[0..m-n] :=
// floor(u / v) (m - n + 1 limbs; not stored when q is null), u[0..n) := u mod
// v and u[n..m] := 0. Each quotient limb comes from estimate_quotient_limb on
// the top of its window, then the window loses that multiple of v; when the
// estimate was one too large the subtraction borrows out of the window's top
// and v is added back once. Returns how many times v was added back.
// Preconditions: n >= 2, m >= n, v[n-1] >= 0x8000 (normalized), u[m] <
// v[n-1]; q, u and v do not overlap.
std::size_t divide_limbs(uint16_t* q, uint16_t* u, std::size_t m, const uint16_t* v, std::size_t n);

}  // namespace quiet

#endif
