// The graphics hot paths on a full card side (1016 x 642, 24 bits): a SRCCOPY blit and a solid
// fill, each beside a memcpy / memset of the same bytes in the same run (the memory-bandwidth
// bound; the goal is to stay within twice it), and the HALFTONE self-stretch with a colour
// adjustment that the rendering library makes at each page end, reported per card.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "plat/gdi.h"
#include "plat/winddi.h"

namespace {

constexpr int kW = 1016, kH = 642;

struct Card {
    HDC dc = nullptr;
    HBITMAP bm = nullptr;
    BYTE* bits = nullptr;
    Card() {
        BITMAPINFO bi{};
        bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, -kH, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        dc = CreateCompatibleDC(nullptr);
        bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        SelectObject(dc, bm);
        for (size_t i = 0; i < Bytes(); ++i) bits[i] = BYTE(i * 31);
    }
    ~Card() {
        DeleteDC(dc);
        DeleteObject(bm);
    }
    static size_t Bytes() { return size_t((kW * 3 + 3) & ~3) * kH; }
};

void BM_CardSrcCopyBlit(benchmark::State& state) {
    Card src, dst;
    for (auto _ : state) {
        BitBlt(dst.dc, 0, 0, kW, kH, src.dc, 0, 0, SRCCOPY);
        benchmark::DoNotOptimize(dst.bits[0]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Card::Bytes()));
}
BENCHMARK(BM_CardSrcCopyBlit);

void BM_CardMemcpy(benchmark::State& state) {
    std::vector<BYTE> a(Card::Bytes(), 1), b(Card::Bytes());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Card::Bytes()));
}
BENCHMARK(BM_CardMemcpy);

void BM_CardSolidFill(benchmark::State& state) {
    Card dst;
    HBRUSH b = CreateSolidBrush(RGB(200, 30, 40));
    RECT all{0, 0, kW, kH};
    for (auto _ : state) {
        FillRect(dst.dc, &all, b);
        benchmark::DoNotOptimize(dst.bits[0]);
    }
    DeleteObject(b);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Card::Bytes()));
}
BENCHMARK(BM_CardSolidFill);

void BM_CardMemset(benchmark::State& state) {
    std::vector<BYTE> a(Card::Bytes());
    for (auto _ : state) {
        std::memset(a.data(), 0x5A, a.size());
        benchmark::DoNotOptimize(a.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Card::Bytes()));
}
BENCHMARK(BM_CardMemset);

void BM_CardHalftoneSelfStretch(benchmark::State& state) {
    HBITMAP hb = EngCreateBitmap(SIZEL{kW, kH}, 0, BMF_24BPP, BMF_TOPDOWN, nullptr);
    SURFOBJ* so = EngLockSurface(hb);
    for (LONG y = 0; y < kH; ++y) {
        BYTE* row = static_cast<BYTE*>(so->pvScan0) + y * so->lDelta;
        for (LONG x = 0; x < kW * 3; ++x) row[x] = BYTE(x + y);
    }
    // The adjustment of a colour-corrected card: gammas raised, illuminant D50.
    COLORADJUSTMENT ca{sizeof(COLORADJUSTMENT), 0, 4, 15376, 15376, 15376, 512, 10000, 0, 0, 0, 0};
    RECTL all{0, 0, kW, kH};
    POINTL org{0, 0};
    for (auto _ : state) {
        EngStretchBlt(so, so, nullptr, nullptr, nullptr, &ca, &org, &all, &all, nullptr, HALFTONE);
        benchmark::DoNotOptimize(so->pvScan0);
    }
    EngUnlockSurface(so);
    EngDeleteSurface(hb);
    state.SetLabel("per card");
}
BENCHMARK(BM_CardHalftoneSelfStretch)->Unit(benchmark::kMillisecond);

} // namespace
