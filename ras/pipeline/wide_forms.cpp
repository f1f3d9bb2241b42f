/*
 * Answers whether a wide form may run. The processor's features are checked once into statics,
 * each AVX-512 level needing the one below, and AllowWideForms' switch can refuse all of them.
 */
#include "ras/pipeline/wide_forms.h"

namespace {

BOOL allowed = TRUE;

} // namespace

BOOL WideFormRuns(WideFormNeeds needs) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const BOOL avx2 = __builtin_cpu_supports("avx2");
    static const BOOL bw = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    static const BOOL vl = bw && __builtin_cpu_supports("avx512vl");
    static const BOOL vbmi = vl && __builtin_cpu_supports("avx512vbmi");
    if (!allowed) return FALSE;
    switch (needs) {
    case WIDE_AVX2: return avx2;
    case WIDE_AVX512_BW: return bw;
    case WIDE_AVX512_VL: return vl;
    case WIDE_AVX512_VBMI: return vbmi;
    }
#else
    (void)needs;
#endif
    // Builds for other processors or compilers never take a wide form.
    return FALSE;
}

void AllowWideForms(BOOL allow) { allowed = allow; }
