// Heaps and global/local memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plat/kernel.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Defined only in builds with AddressSanitizer, so the leak check after HeapDestroy runs only
// where the sanitizer's leak checker is linked in.
#define TRV_HAVE_LEAK_CHECK 1
#endif

namespace {

// Reads n bytes one at a time and stops at the first nonzero one; with n == 0 the loop never runs
// and the answer is true.
bool AllZero(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i)
        if (b[i]) return false;
    return true;
}

// Fifty blocks of 100 to 149 bytes are left allocated on purpose, and only one block is freed by
// hand, so HeapDestroy alone must release the rest.
TEST(Heaps, DestroyFreesEveryBlockStillAllocated) {
    HANDLE heap = HeapCreate(0, 0, 0);
    ASSERT_NE(heap, nullptr);
    // The heap handle is expected to be a small number below 0x10000, not the address of the
    // heap's memory.
    EXPECT_LT(reinterpret_cast<uintptr_t>(heap), 0x10000u);
    for (int i = 0; i < 50; ++i)
        ASSERT_NE(HeapAlloc(heap, 0, 100 + i), nullptr);
    void* freed = HeapAlloc(heap, 0, 10);
    EXPECT_TRUE(HeapFree(heap, 0, freed));
    EXPECT_TRUE(HeapDestroy(heap));
#ifdef TRV_HAVE_LEAK_CHECK
    // Nothing the destroyed heap gave out may be left behind.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
    // Once destroyed, the same handle value is refused with ERROR_INVALID_HANDLE, and a second
    // HeapDestroy fails as well.
    EXPECT_EQ(HeapAlloc(heap, 0, 1), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(HeapDestroy(heap));
    EXPECT_FALSE(HeapDestroy(GetProcessHeap())); // the process heap lives as long as the process
}

TEST(Heaps, AllocateResizeAndFree) {
    HANDLE heap = HeapCreate(0, 0, 0);
    auto* p = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 64));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllZero(p, 64));
    // HeapSize reports the size asked for, 64, not a rounded-up capacity.
    EXPECT_EQ(HeapSize(heap, 0, p), 64u);
    std::memset(p, 0xAB, 64);

    // Growing from 64 to 256 bytes with HEAP_ZERO_MEMORY keeps the 64 bytes of 0xAB and zeroes
    // only the 256 - 64 = 192 new bytes checked below.
    auto* q = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 256));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(HeapSize(heap, 0, q), 256u);
    EXPECT_EQ(q[0], 0xAB);
    EXPECT_EQ(q[63], 0xAB);
    EXPECT_TRUE(AllZero(q + 64, 192)); // the grown part is zeroed on request

    // Growing in place only is refused here and leaves the block as it was.
    EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, q, 1024), nullptr);
    EXPECT_EQ(HeapSize(heap, 0, q), 256u);
    // Shrinking with HEAP_REALLOC_IN_PLACE_ONLY is allowed and returns the same pointer.
    EXPECT_EQ(HeapReAlloc(heap, HEAP_REALLOC_IN_PLACE_ONLY, q, 16), q);

    // A block of another heap is refused, not freed.
    void* foreign = HeapAlloc(GetProcessHeap(), 0, 8);
    EXPECT_FALSE(HeapFree(heap, 0, foreign));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // For a block this heap did not hand out, HeapSize answers (SIZE_T)-1 rather than a size.
    EXPECT_EQ(HeapSize(heap, 0, foreign), static_cast<SIZE_T>(-1));
    EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, foreign));
    // Freeing a null pointer counts as success.
    EXPECT_TRUE(HeapFree(heap, 0, nullptr));
    EXPECT_TRUE(HeapFree(heap, 0, q));
    EXPECT_FALSE(HeapFree(heap, 0, q)); // a second free is caught
    EXPECT_TRUE(HeapDestroy(heap));
}

TEST(Heaps, MaximumSizeBoundsAHeap) {
    // The maximum is 1024 bytes: 800 + 400 = 1200 does not fit, but after the 800-byte block is
    // freed the 400-byte request does.
    HANDLE heap = HeapCreate(0, 0, 1024);
    void* a = HeapAlloc(heap, 0, 800);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(HeapAlloc(heap, 0, 400), nullptr);
    EXPECT_TRUE(HeapFree(heap, 0, a));
    EXPECT_NE(HeapAlloc(heap, 0, 400), nullptr);
    EXPECT_TRUE(HeapDestroy(heap));
}

TEST(GlobalMemory, FixedMemoryIsItsOwnHandle) {
    // GPTR goes through GlobalAlloc and LPTR through LocalAlloc, but both results are then used
    // with GlobalLock and GlobalSize. Because fixed memory is its own handle, locking returns the
    // handle itself.
    for (UINT flags : {UINT{GPTR}, UINT{LPTR}}) {
        HGLOBAL fixed = flags == GPTR ? GlobalAlloc(flags, 32) : LocalAlloc(flags, 32);
        ASSERT_NE(fixed, nullptr);
        EXPECT_TRUE(AllZero(fixed, 32));
        EXPECT_EQ(GlobalLock(fixed), fixed);
        EXPECT_EQ(GlobalSize(fixed), 32u);
        EXPECT_EQ(flags == GPTR ? GlobalFree(fixed) : LocalFree(fixed), nullptr);
    }
    // GlobalFree of null returns null, the success value.
    EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(GlobalMemory, MoveableMemoryIsLockedToAPointer) {
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, nullptr);
    // A moveable block's handle is a small number rather than the block's address, so it must be
    // locked before use.
    EXPECT_LT(reinterpret_cast<uintptr_t>(h), 0x10000u);
    auto* p = static_cast<char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(AllZero(p, 16));
    std::memcpy(p, "card", 5);
    // The second lock returns the same pointer and raises the lock count to two, so the first
    // unlock leaves it locked.
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_TRUE(GlobalUnlock(h)); // still locked once
    // Reaching a lock count of zero returns FALSE while setting NO_ERROR, which tells it apart
    // from a failed unlock.
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));

    // The reallocation keeps the handle. The 5 bytes of "card" with its terminator survive, and
    // with GMEM_ZEROINIT bytes 16 to 4095, 4080 in all, read as zero.
    EXPECT_EQ(GlobalReAlloc(h, 4096, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 4096u);
    auto* grown = static_cast<char*>(GlobalLock(h));
    EXPECT_STREQ(grown, "card");
    EXPECT_TRUE(AllZero(grown + 16, 4096 - 16));
    GlobalUnlock(h);

    EXPECT_EQ(GlobalFree(h), nullptr);
    EXPECT_EQ(GlobalFree(h), h); // freeing twice fails and hands the handle back
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

} // namespace
