// Interlocked operations: sequentially consistent atomics on a 32-bit value.
#include "plat/kernel.h"

PLATAPI LONG InterlockedIncrement(LONG volatile* v) {
    return __atomic_add_fetch(v, 1, __ATOMIC_SEQ_CST);
}
PLATAPI LONG InterlockedDecrement(LONG volatile* v) {
    return __atomic_sub_fetch(v, 1, __ATOMIC_SEQ_CST);
}
PLATAPI LONG InterlockedExchange(LONG volatile* v, LONG value) {
    return __atomic_exchange_n(v, value, __ATOMIC_SEQ_CST);
}
PLATAPI LONG InterlockedCompareExchange(LONG volatile* v, LONG exchange, LONG comparand) {
    __atomic_compare_exchange_n(v, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand; // the value found, whether or not it was replaced
}
