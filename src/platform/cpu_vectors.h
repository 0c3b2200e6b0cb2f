#pragma once

// The vector instruction sets the fast pixel paths may use, asked of the processor once: the
// answer cannot change while the program runs. ZV_HAVE_X86 says whether the intrinsics exist at
// all on the target.
#if defined(__x86_64__) || defined(__i386__)
// GCC 12's AVX-512 intrinsics start most results from an undefined vector and then warn of it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop
#define ZV_HAVE_X86 1
#else
#define ZV_HAVE_X86 0
#endif

namespace zv {

struct CpuVectors {
    bool avx512f = false;     // foundation: 512-bit vectors of 32- and 64-bit lanes
    bool avx512bw = false;    // byte and word lanes
    bool avx512vl = false;    // the same instructions on 128- and 256-bit vectors
    bool avx512dq = false;    // more doubleword and quadword instructions
    bool avx512vbmi = false;  // byte permutes across the vector
};

inline const CpuVectors& cpu_vectors() {
    static const CpuVectors vectors = [] {
        CpuVectors v;
#if ZV_HAVE_X86
        __builtin_cpu_init();
        v.avx512f = __builtin_cpu_supports("avx512f") != 0;
        v.avx512bw = __builtin_cpu_supports("avx512bw") != 0;
        v.avx512vl = __builtin_cpu_supports("avx512vl") != 0;
        v.avx512dq = __builtin_cpu_supports("avx512dq") != 0;
        v.avx512vbmi = __builtin_cpu_supports("avx512vbmi") != 0;
#endif
        return v;
    }();
    return vectors;
}

}  // namespace zv
