// The page pipeline on one full card side: separation with resin extraction, halftoning of the
// resin, colour under resin with sharpening, and packing for the printhead, for a main-range
// printer (with and without the built-in colour matching) and a second-family printer. The device
// record talks to a real printer of a temporary machine root, so the printhead position is read
// from printer data as in a job.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/driver_files.h"
#include "common/devmode_defaults.h"
#include "common/model_table.h"
#include "plat/platform.h"
#include "plat/spooler.h"
#include "ras/pipeline/head_packing.h"
#include "ras/pipeline/k_halftone.h"
#include "ras/pipeline/separation.h"
#include "ras/render_api.h"

namespace {

struct Surface {
    std::vector<BYTE> bits;
    SURFOBJ so = {};
    Surface(int width, int height, int bitsPerPixel, BYTE fill) {
        LONG stride = ((width * bitsPerPixel + 31) / 32) * 4;
        bits.assign(size_t(stride) * size_t(height), fill);
        so.sizlBitmap = {width, height};
        so.pvScan0 = so.pvBits = bits.data();
        so.lDelta = stride;
    }
    BYTE* Row(int y) { return bits.data() + size_t(y) * size_t(so.lDelta); }
};

// A machine root with one printer of the model, made once for the program.
HANDLE BenchPrinter(SHORT model) {
    static HANDLE printer = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "trv-ras-bench").string();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        TrvSetRoot(folder.c_str());
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        TrvAddPortW(u"FILE:");
        return HANDLE(nullptr);
    }();
    static std::vector<std::pair<SHORT, HANDLE>> printers;
    for (auto& [m, h] : printers)
        if (m == model) return h;
    std::u16string driver = DriverNameOfModel(model), env = TRV_DRIVER_ENVIRONMENT, render = u"TRVU.dll",
                   name = u"Bench " + std::u16string(1, char16_t(u'A' + printers.size())), port = u"FILE:";
    DRIVER_INFO_2W di = {};
    di.cVersion = TRV_DRIVER_VERSION;
    di.pName = driver.data();
    di.pEnvironment = env.data();
    di.pDriverPath = di.pDataFile = di.pConfigFile = render.data();
    AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&di));
    InstallDriverFiles({"TRVU.so"});
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = name.data();
    pi.pDriverName = driver.data();
    pi.pPortName = port.data();
    HANDLE added = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
    if (added) ClosePrinter(added);
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    OpenPrinterW(name.data(), &h, &defaults);
    DWORD position = 50;
    SetPrinterDataW(h, const_cast<LPWSTR>(u"PrintheadPosition"), REG_DWORD, reinterpret_cast<LPBYTE>(&position), 4);
    printers.push_back({model, h});
    (void)printer;
    return h;
}

// One landscape card side with everything the page end works on, as the page start prepares it.
struct CardSide {
    std::unique_ptr<RenderPdev> pdev{new RenderPdev()};
    std::unique_ptr<Surface> page, work, map, rotated, kImage, kBits;
    std::vector<BYTE> lineBuffers[3], packed[3], packedK, pagePlanes;

    CardSide(SHORT model, SHORT correction) {
        RenderPdev* p = pdev.get();
        memset(p, 0, sizeof *p);
        InitDefaultDevmode(&p->Devmode, DriverNameOfModel(model));
        PrivateSettings& ps = p->Devmode.Private;
        ps.ColourCorrection = correction;
        ps.Sharpness = 0;
        p->Signature = p->TailSignature = RENDER_PDEV_SIGNATURE;
        p->PrinterHandle = BenchPrinter(model);
        const bool sarnet = ps.PrinterFamily == PRINTER_FAMILY_SARNET;
        const int length = sarnet ? 1036 : 1016, width = sarnet ? 664 : 642;
        p->PrintableLength = p->PhysicalLength = SHORT(length);
        p->PrintableWidth = p->PhysicalWidth = SHORT(width);
        p->WorkWidth = SHORT(sarnet ? length : 642);
        p->WorkHeight = SHORT(sarnet ? width : length);
        p->Devmode.Public.dmOrientation = DMORIENT_LANDSCAPE;
        p->Devmode.Public.dmPaperSize = 261;
        p->SideFormat = COLOUR_FORMAT_YMCK;
        p->FrontSide = 1;
        p->UnderKRadius = 25;
        p->LineWidth = p->WorkWidth;
        p->PackedLineBytes = PackedColourLineBytes(ps.PrinterFamily);
        p->PackedKLineBytes = PackedResinLineBytes(ps.PrinterFamily);
        page = std::make_unique<Surface>(length, width, 24, 255);
        work = std::make_unique<Surface>(p->WorkWidth, p->WorkHeight, 32, 0);
        map = std::make_unique<Surface>(length, width, 8, 0);
        rotated = std::make_unique<Surface>(p->WorkWidth, p->WorkHeight, 8, 0);
        kImage = std::make_unique<Surface>(p->WorkWidth, p->WorkHeight, 8, 255);
        kBits = std::make_unique<Surface>(p->WorkWidth, p->WorkHeight, 1, 0);
        for (int i = 0; i < 3; ++i) {
            lineBuffers[i].assign(size_t(p->LineWidth), 0);
            packed[i].assign(p->PackedLineBytes, 0);
            p->LineBuffers[i] = lineBuffers[i].data();
            p->PackedLines[i] = packed[i].data();
        }
        packedK.assign(p->PackedKLineBytes, 0);
        p->PackedKLine = packedK.data();
        pagePlanes.assign(size_t(PAGE_PLANE_COUNT) * size_t(p->LineWidth) * size_t(p->WorkHeight), 0);
        for (int i = 0; i < PAGE_PLANE_COUNT; ++i)
            p->PagePlanes[i] = pagePlanes.data() + size_t(i) * size_t(p->LineWidth) * size_t(p->WorkHeight);
        for (int i = 0; i < PLANES_PER_SIDE; ++i) {
            p->Planes[i].Type = DWORD(i);
            p->Planes[i].Data = static_cast<BYTE*>(GlobalAlloc(GPTR, SidePlaneCapacity(p, i)));
        }
        Draw();
    }
    ~CardSide() {
        for (PlaneBuffer& plane : pdev->Planes)
            if (plane.Data) GlobalFree(plane.Data);
    }

    // A photograph-like gradient over most of the card, a black text block and a grey logo.
    void Draw() {
        const int w = page->so.sizlBitmap.cx, h = page->so.sizlBitmap.cy;
        for (int y = 0; y < h; ++y) {
            BYTE* row = page->Row(y);
            for (int x = 0; x < w; ++x) {
                BYTE* px = row + 3 * x;
                if (x < w * 2 / 3) {
                    px[0] = BYTE(x * 255 / w);
                    px[1] = BYTE(y * 255 / h);
                    px[2] = BYTE((x + y) & 0xFF);
                    map->Row(y)[x] = OBJECT_COLOUR_PICTURE;
                } else if (y > h / 2 && (x / 6 + y / 9) % 3 == 0) {
                    px[0] = px[1] = px[2] = 0;
                    map->Row(y)[x] = OBJECT_BLACK_TEXT;
                } else if (y < h / 3) {
                    px[0] = px[1] = px[2] = BYTE(40 + (x % 200));
                    map->Row(y)[x] = OBJECT_GREY_PICTURE;
                }
            }
        }
    }

    // Fresh page state before each run: the page as drawn, the planes empty, the maps in place.
    void Reset(const Surface& drawn, const Surface& drawnMap) {
        memcpy(page->bits.data(), drawn.bits.data(), drawn.bits.size());
        memcpy(map->bits.data(), drawnMap.bits.data(), drawnMap.bits.size());
        RenderPdev* p = pdev.get();
        p->ObjectMap = &map->so;
        p->RotatedMap = &rotated->so;
        p->KImage = &kImage->so;
        p->KLineBits = &kBits->so;
        p->WorkSurface = &work->so;
        p->BlackPrintedWith = 1;
        p->TextToResin = p->MonoBitmapsToResin = 1;
        for (PlaneBuffer& plane : p->Planes) plane.Length = plane.HasData = 0;
    }
};

void RunSide(benchmark::State& state, SHORT model, SHORT correction) {
    CardSide side(model, correction);
    const Surface drawn = *side.page, drawnMap = *side.map;
    for (auto _ : state) {
        state.PauseTiming();
        side.Reset(drawn, drawnMap);
        state.ResumeTiming();
        RenderPdev* p = side.pdev.get();
        ExtractResin(p, &side.page->so);
        SeparateColours(p, &side.page->so);
        BuildKPlane(p, &side.page->so, p->WorkSurface);
        ColourUnderK(p);
        benchmark::DoNotOptimize(p->Planes[PLANE_RESIN].Length);
    }
}

void BM_MainRangeSide(benchmark::State& state) { RunSide(state, 9, 0); }
void BM_MainRangeSideBuiltInMatching(benchmark::State& state) { RunSide(state, 24, 3); }
void BM_SecondFamilySide(benchmark::State& state) { RunSide(state, 53, 0); }

// The steps on their own, on the main-range side.
void BM_SeparationOnly(benchmark::State& state) {
    CardSide side(9, 0);
    const Surface drawn = *side.page, drawnMap = *side.map;
    for (auto _ : state) {
        state.PauseTiming();
        side.Reset(drawn, drawnMap);
        state.ResumeTiming();
        SeparateColours(side.pdev.get(), &side.page->so);
    }
}

void BM_DiffuseKOnly(benchmark::State& state) {
    Surface k(642, 1016, 8, 0);
    for (int y = 0; y < 1016; ++y)
        for (int x = 0; x < 642; ++x) k.Row(y)[x] = BYTE((x * 3 + y) & 0xFF);
    const Surface grey = k;
    for (auto _ : state) {
        state.PauseTiming();
        memcpy(k.bits.data(), grey.bits.data(), grey.bits.size());
        state.ResumeTiming();
        DiffuseK(&k.so);
    }
}

void BM_PackColourLines(benchmark::State& state) {
    CardSide side(9, 0);
    std::vector<BYTE> line(642);
    for (size_t i = 0; i < line.size(); ++i) line[i] = BYTE(i % 64);
    RenderPdev* p = side.pdev.get();
    for (auto _ : state) {
        p->Planes[PLANE_CYAN].Length = 0;
        BeginSidePacking(p);
        for (int y = 0; y < p->WorkHeight; ++y) PackColourLine(p, line.data(), PLANE_CYAN, 1);
        EndSidePacking(p);
    }
}

} // namespace

BENCHMARK(BM_MainRangeSide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MainRangeSideBuiltInMatching)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondFamilySide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeparationOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffuseKOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackColourLines)->Unit(benchmark::kMillisecond);
