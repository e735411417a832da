// The digit trace of root_digits written with GMP's integers, for
// bench/program.sh: reads the number of places and prints the same "NO = "
// and "i= ..., n= ..." lines (not the prompt or the products after them),
// each ended with std::endl as root_digits ends its lines.
#include <gmpxx.h>

#include <iostream>

int main() {
    long places = 0;
    if (!(std::cin >> places)) return 1;
    mpz_class NO = 2;
    mpz_class testM = 0;
    std::cout << "NO = " << NO << std::endl;
    for (long i = 0; places >= 0; ++i) {
        for (int j = 0; j <= 10; ++j) {
            const mpz_class trial = testM + j;
            const mpz_class trial_square = trial * trial;
            std::cout << "i= " << i << ", n= " << j << std::endl;
            std::cout << "NO = " << NO << std::endl;
            if (trial_square > NO) {
                testM = (i == 0 ? mpz_class(j - 1) : testM + (j - 1)) * 10;
                NO *= 100;
                break;
            }
        }
        if (i == places) break;
    }
    return 0;
}
