// Which kernel variants this build and this CPU can run.
#include "number/kernel/vector_kernels.h"

bool kernel::supports(path p) {
    switch (p) {
        case path::word:
            return true;
#if defined(__x86_64__)
        case path::sse2:
            return true;  // part of x86-64
        case path::avx2:
            // Also checks that the operating system saves the AVX registers.
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") != 0;
#else
        case path::sse2:
        case path::avx2:
            return false;
#endif
    }
    return false;
}

kernel::path kernel::best_path() {
    if (supports(path::avx2)) return path::avx2;
    if (supports(path::sse2)) return path::sse2;
    return path::word;
}
