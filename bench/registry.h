// The benchmark groups, registered at start-up by main.
#ifndef ARBITRARY_BENCH_REGISTRY_H
#define ARBITRARY_BENCH_REGISTRY_H

namespace bench {

// Decimal output, parsing, products, squares, addition and ordering, each
// beside GMP on the same operands.
void register_arithmetic();
// The run kernels of `+=`, `-=` and `*=` by an int per bit beside GMP's
// mpn_add_n, mpn_sub_n and mpn_mul_1.
void register_kernels();
// The division by 10 in its variants beside the limb-by-limb hardware divide,
// alone and inside the output workload of the program.
void register_division();
// Text in other bases and the strict ways in beside `<<`, the text
// constructor and GMP; shifts, bitwise operations and number theory beside
// GMP.
void register_text_bits();
// `/` and `%` beside mpz_tdiv_qr, binary operators beside their compound
// forms, moves beside copies.
void register_value();
// n-th roots, the square test, modular inverses, single bits, bit counts and
// floor division beside GMP.
void register_vocabulary();

}  // namespace bench

#endif
