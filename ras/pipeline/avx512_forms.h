// What every pass built for AVX-512 needs: the intrinsics and the target attributes of its
// functions. The library stays built for the baseline x86-64 processor; such a function is called
// only after WideFormRuns (wide_forms.h) has said the processor has what its attribute names.
#pragma once

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

// GCC 12's AVX-512 intrinsics start their "undefined" vectors from themselves, which its own
// uninitialised-value checks report at every use.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// The forms' needs, as WideFormNeeds names them.
#define AVX512_BW_FORM __attribute__((target("avx512f,avx512bw")))
#define AVX512_VL_FORM __attribute__((target("avx512f,avx512bw,avx512vl")))
#define AVX512_VBMI_FORM __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi")))
#endif
