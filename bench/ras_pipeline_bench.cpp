// The rendering library's page pipeline from a drawn card surface to the job's bytes: each timed
// step is one EndPage of a printer device context (the halftone gamma pass, resin extraction,
// separation with colour matching, halftoning, colour under resin, sharpening, packing and the
// job's header and planes, for the second family with its preview), on the printer lines of
// every family, with a memcpy of a 1016 x 642 x 4 surface measured in the same run beside it
// (counter x_memcpy: the side's time in memcpys). Both are the thread's processor time, so that
// other work on a shared machine counts less. The card: a photograph, a grey picture, black text,
// a black and a coloured rectangle. The job goes to /dev/null.
//
// Also the peak memory of a device context printing a two-sided card (counter peak_MB: the growth
// of a fresh process's peak resident size from creating the context to deleting it).
//
// Build with the release preset (cmake --preset release; cmake --build --preset release
// --target ras_pipeline_bench) and run build/release/out/ras_pipeline_bench.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/card_devmode.h"
#include "common/colour_table_format.h"
#include "common/devmode_defaults.h"
#include "common/model_table.h"
#include "plat/gdi.h"
#include "plat/platform.h"
#include "plat/spooler.h"

namespace {

namespace fs = std::filesystem;
// The thread's processor time: the machine is shared, and time spent waiting for a processor
// is not the pipeline's.
double ThreadSeconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

constexpr int kCardWidth = 1016, kCardHeight = 642;

fs::path BuiltFolder() {
    const char* out = std::getenv("TRV_OUT_DIR");
    return out && *out ? fs::path(out) : fs::path(TRV_OUT_DIR);
}

// A machine root in the folder with the driver's files in its driver directory, as trvctl init
// installs them.
void InstallRoot(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    TrvSetRoot(folder.c_str());
    TrvCreateMachineRoot();
    TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
    TrvAddPortW(u"FILE:");
    const fs::path drivers = folder / "c/windows/system32/spool/drivers/x64/3";
    fs::create_directories(drivers);
    for (const char* module : {"TRVU.so", "trvmeng.so"}) fs::create_symlink(BuiltFolder() / module, drivers / module);
    for (const char* table : ColourTableFiles) fs::copy_file(BuiltFolder() / table, drivers / table);
}

// Lets go of the root and removes it.
void RemoveRoot() {
    char root[4096] = {};
    TrvGetRoot(root, sizeof root);
    TrvSetRoot((std::string(root) + "-closed").c_str());
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

fs::path RootFolder(const char* what) {
    return fs::temp_directory_path() / ("trv-ras-bench-" + std::string(what) + "-" + std::to_string(getpid()));
}

// The program's machine root, made once.
void MakeRoot() {
    static const bool made = [] {
        InstallRoot(RootFolder("sides"));
        std::atexit(RemoveRoot);
        return true;
    }();
    (void)made;
}

// A printer of the model, named after it, in the current root.
std::u16string AddModelPrinter(SHORT model) {
    std::u16string driver = DriverNameOfModel(model), name = u"Bench " + driver, env = TRV_DRIVER_ENVIRONMENT,
                   render = u"TRVU.dll", none = u"", port = u"FILE:";
    DRIVER_INFO_2W di = {};
    di.cVersion = TRV_DRIVER_VERSION;
    di.pName = driver.data();
    di.pEnvironment = env.data();
    di.pDriverPath = di.pDataFile = render.data();
    di.pConfigFile = none.data();
    AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&di));
    PRINTER_INFO_2W pi = {};
    pi.pPrinterName = name.data();
    pi.pDriverName = driver.data();
    pi.pPortName = port.data();
    HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
    if (h) ClosePrinter(h);
    return name;
}

// A printer of the model in the program's root; added once.
std::u16string Printer(SHORT model) {
    MakeRoot();
    static std::vector<SHORT> added;
    if (std::find(added.begin(), added.end(), model) == added.end()) {
        AddModelPrinter(model);
        added.push_back(model);
    }
    return u"Bench " + std::u16string(DriverNameOfModel(model));
}

// The pictures of the card, made once.
struct Pictures {
    std::vector<BYTE> photo, grey;
    BITMAPINFO photoInfo = {};
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } greyInfo = {};
    static constexpr int kPhotoW = 640, kPhotoH = 560, kGreyW = 300, kGreyH = 200;
    Pictures() {
        photoInfo.bmiHeader = {sizeof(BITMAPINFOHEADER), kPhotoW, -kPhotoH, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        const int stride = (kPhotoW * 3 + 3) & ~3;
        photo.assign(size_t(stride) * kPhotoH, 0);
        for (int y = 0; y < kPhotoH; ++y)
            for (int x = 0; x < kPhotoW; ++x) {
                BYTE* p = &photo[size_t(y) * stride + size_t(x) * 3]; // blue, green, red
                p[0] = BYTE((x + y) * 255 / (kPhotoW + kPhotoH));
                p[1] = BYTE(y * 255 / kPhotoH);
                p[2] = BYTE(x * 255 / kPhotoW);
                if ((x / 40 + y / 40) % 7 == 0) p[0] = p[1] = p[2] = 0; // pure black inside a picture
            }
        greyInfo.header = {sizeof(BITMAPINFOHEADER), kGreyW, -kGreyH, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
        for (int i = 0; i < 256; ++i) greyInfo.colours[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
        const int greyStride = (kGreyW + 3) & ~3;
        grey.assign(size_t(greyStride) * kGreyH, 0);
        for (int y = 0; y < kGreyH; ++y)
            for (int x = 0; x < kGreyW; ++x) grey[size_t(y) * greyStride + size_t(x)] = BYTE(30 + (x * 7 + y * 3) % 200);
    }
};

void DrawCard(HDC dc) {
    static const Pictures pictures;
    StretchDIBits(dc, 20, 40, Pictures::kPhotoW, Pictures::kPhotoH, 0, 0, Pictures::kPhotoW, Pictures::kPhotoH,
                  pictures.photo.data(), &pictures.photoInfo, DIB_RGB_COLORS, SRCCOPY);
    StretchDIBits(dc, 690, 40, Pictures::kGreyW, Pictures::kGreyH, 0, 0, Pictures::kGreyW, Pictures::kGreyH,
                  pictures.grey.data(), reinterpret_cast<const BITMAPINFO*>(&pictures.greyInfo), DIB_RGB_COLORS,
                  SRCCOPY);
    HFONT font = CreateFontW(-36, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 690, 280, u"ALEX SAMPLE", 11);
    TextOutW(dc, 690, 330, u"No 0123456789", 13);
    SetTextColor(dc, RGB(20, 60, 160));
    TextOutW(dc, 690, 380, u"Member since 2020", 17);
    SelectObject(dc, old);
    DeleteObject(font);
    RECT bar = {690, 450, 990, 500}, stripe = {690, 520, 990, 600};
    FillRect(dc, &bar, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    HBRUSH brush = CreateSolidBrush(RGB(200, 30, 40));
    FillRect(dc, &stripe, brush);
    DeleteObject(brush);
}

// Milliseconds of one memcpy of a 1016 x 642 x 4 surface: the median of a series.
double MemcpyMillis() {
    std::vector<BYTE> from(size_t(kCardWidth) * kCardHeight * 4, 1), to(from.size());
    std::vector<double> times;
    for (int i = 0; i < 31; ++i) {
        const double start = ThreadSeconds();
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        times.push_back((ThreadSeconds() - start) * 1000);
    }
    std::nth_element(times.begin(), times.begin() + 15, times.end());
    return times[15];
}

// The settings of the model, changed by the case.
CardDevmode Settings(SHORT model, const std::function<void(CardDevmode&)>& change) {
    CardDevmode d;
    InitDefaultDevmode(&d, DriverNameOfModel(model));
    if (change) change(d);
    return d;
}

// One card side per EndPage; only EndPage is timed.
void RunSide(benchmark::State& state, SHORT model, const std::function<void(CardDevmode&)>& change) {
    const std::u16string printer = Printer(model);
    const CardDevmode settings = Settings(model, change);
    HDC dc = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, &settings.Public);
    DOCINFOW doc = {sizeof(DOCINFOW), u"Bench", u"/dev/null", nullptr, 0};
    if (!dc || StartDocW(dc, &doc) <= 0) {
        state.SkipWithError("the printer's device context does not print");
        if (dc) DeleteDC(dc);
        return;
    }
    const double memcpyMs = MemcpyMillis();
    double total = 0;
    for (auto _ : state) {
        StartPage(dc);
        DrawCard(dc);
        const double start = ThreadSeconds();
        const int result = EndPage(dc);
        const double seconds = ThreadSeconds() - start;
        state.SetIterationTime(seconds);
        total += seconds;
        if (result <= 0) state.SkipWithError("a page failed");
    }
    EndDoc(dc);
    DeleteDC(dc);
    const double sideMs = total * 1000 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["memcpy_ms"] = memcpyMs;
    state.counters["x_memcpy"] = sideMs / memcpyMs;
}

void Ymck(CardDevmode& d) { d.Private.FrontColourFormat = COLOUR_FORMAT_YMCK; }
void KOnly(CardDevmode& d) { d.Private.FrontColourFormat = COLOUR_FORMAT_K; }
std::function<void(CardDevmode&)> YmckWith(SHORT correction) {
    return [correction](CardDevmode& d) {
        Ymck(d);
        d.Private.ColourCorrection = correction;
    };
}

// Family 3: line GA (gamma 1, no matching), line GC through its colour table (saturation), line
// GDQ with the built-in matching, and a K-only side.
void BM_Family3GammaSide(benchmark::State& s) { RunSide(s, 7, Ymck); }
void BM_Family3TableMatchedSide(benchmark::State& s) { RunSide(s, 10, YmckWith(6)); }
void BM_Family3BuiltInMatchedSide(benchmark::State& s) { RunSide(s, 24, YmckWith(3)); }
void BM_Family3KOnlySide(benchmark::State& s) { RunSide(s, 7, KOnly); }
// Family 1: model 1 with gamma 2, and through the colour table (perceptual).
void BM_Family1GammaSide(benchmark::State& s) { RunSide(s, 1, YmckWith(2)); }
void BM_Family1TableMatchedSide(benchmark::State& s) { RunSide(s, 1, YmckWith(5)); }
// The second family: through its colour table (saturation, its default) with the preview, and a
// K-only side.
void BM_SecondFamilyTableMatchedSide(benchmark::State& s) { RunSide(s, 53, Ymck); }
void BM_SecondFamilyKOnlySide(benchmark::State& s) { RunSide(s, 53, KOnly); }

void BM_SurfaceMemcpy(benchmark::State& state) {
    std::vector<BYTE> from(size_t(kCardWidth) * kCardHeight * 4, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}

// Kilobytes of a /proc/self/status line ("VmHWM:", "VmRSS:").
long StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    return -1;
}

// Prints a two-sided card through the colour table of line GC, both sides YMCK, in a fresh
// process with a root of its own, and gives the growth of its peak resident size in megabytes
// from just before the device context is made to after it is deleted; -1 when it fails.
double PeakOfTwoSidedCard() {
    int channel[2];
    if (pipe(channel) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        InstallRoot(RootFolder("peak"));
        const std::u16string printer = AddModelPrinter(10);
        const CardDevmode settings = Settings(10, [](CardDevmode& d) {
            d.Private.FrontColourFormat = d.Private.BackColourFormat = COLOUR_FORMAT_YMCK;
            d.Private.Duplex = SIDES_BOTH;
            d.Public.dmFields |= DM_DUPLEX;
            d.Public.dmDuplex = DMDUP_VERTICAL;
            d.Private.DocumentPageCount = 2;
        });
        // The peak is counted from here: writing 5 to clear_refs resets it to the present size.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKb("VmRSS:");
        double peak = -1;
        HDC dc = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, &settings.Public);
        DOCINFOW doc = {sizeof(DOCINFOW), u"Bench", u"/dev/null", nullptr, 0};
        if (dc && StartDocW(dc, &doc) > 0) {
            bool printed = true;
            for (int page = 0; page < 2; ++page) {
                StartPage(dc);
                DrawCard(dc);
                printed = EndPage(dc) > 0 && printed;
            }
            printed = EndDoc(dc) > 0 && printed;
            if (printed) peak = double(StatusKb("VmHWM:") - before) / 1024;
        }
        if (dc) DeleteDC(dc);
        RemoveRoot();
        const ssize_t written = write(channel[1], &peak, sizeof peak);
        _exit(written == sizeof peak ? 0 : 1);
    }
    close(channel[1]);
    double peak = -1;
    if (child < 0 || read(channel[0], &peak, sizeof peak) != sizeof peak) peak = -1;
    close(channel[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return peak;
}

void BM_PeakMemoryTwoSidedCard(benchmark::State& state) {
    double peakMb = -1;
    for (auto _ : state) peakMb = PeakOfTwoSidedCard();
    if (peakMb < 0) state.SkipWithError("the two-sided card did not print");
    state.counters["peak_MB"] = peakMb;
}

} // namespace

// First, before this process has loaded the library: the measuring child starts from the
// program's own state, so the peak includes loading the library and its colour table.
BENCHMARK(BM_PeakMemoryTwoSidedCard)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurfaceMemcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Family3GammaSide)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Family3TableMatchedSide)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Family3BuiltInMatchedSide)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Family3KOnlySide)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Family1GammaSide)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Family1TableMatchedSide)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondFamilyTableMatchedSide)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SecondFamilyKOnlySide)->UseManualTime()->Unit(benchmark::kMillisecond);
