// The store's hot paths: registry reads and writes, printer-data reads (every poll of a monitor
// and every property page does them), a printer opened by name (the rendering library reads the
// film's values so on every side) and raw job data through WritePrinter.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "plat/platform.h"

namespace {

// A machine root with one key, one driver and one printer, made once for all benchmarks.
struct BenchRoot {
    std::string folder;
    BenchRoot() {
        // mkdtemp replaces the trailing XXXXXX in this array in place, so the pattern has to be a
        // writable array rather than a string literal; the folder name is unique to each run.
        char pattern[] = "/tmp/trv-store-bench-XXXXXX";
        folder = mkdtemp(pattern);
        // The registry and printer calls below act on whichever root is current, so the root is
        // set, created and given administrator identity before any of them.
        TrvSetRoot(folder.c_str());
        TrvCreateMachineRoot();
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Bench", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr);
        // The DWORD 7 is written both as the key's "Value" and as the printer's "bDebug", each 4
        // bytes, and is what the read benchmarks fetch.
        DWORD v = 7;
        RegSetValueExW(key, u"Value", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
        RegCloseKey(key);
        DRIVER_INFO_2W di{3, const_cast<LPWSTR>(u"Trelvo M200 (V2)"), nullptr,
                          const_cast<LPWSTR>(u"TRVU.dll"), const_cast<LPWSTR>(u"TRVU.dll"),
                          const_cast<LPWSTR>(u"TRVUI.dll")};
        AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&di));
        // The FILE: port is added before AddPrinterW, which names it as the printer's port.
        TrvAddPortW(u"FILE:");
        PRINTER_INFO_2W pi{};
        pi.pPrinterName = const_cast<LPWSTR>(u"Bench Printer");
        // The printer refers to the driver by the same name string that was just installed.
        pi.pDriverName = di.pName;
        pi.pPortName = const_cast<LPWSTR>(u"FILE:");
        HANDLE printer = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
        SetPrinterDataW(printer, const_cast<LPWSTR>(u"bDebug"), REG_DWORD,
                        reinterpret_cast<BYTE*>(&v), 4);
        ClosePrinter(printer);
    }
    // As a function-local static, the root is destroyed at program exit; removal errors are
    // ignored.
    ~BenchRoot() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// The first caller builds the root and every later call returns that same one, so all benchmarks
// share one key, driver and printer.
BenchRoot& Root() {
    static BenchRoot root;
    return root;
}

HANDLE OpenBenchPrinter() {
    Root();
    // Full access is requested because BM_WritePrinter starts a document and writes through this
    // handle.
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE printer = nullptr;
    OpenPrinterW(const_cast<LPWSTR>(u"Bench Printer"), &printer, &defaults);
    return printer;
}

void BM_RegistryQueryValue(benchmark::State& state) {
    Root();
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Bench", 0, KEY_READ, &key);
    for (auto _ : state) {
        // RegQueryValueExW writes the value's size back through size, so it is reset to 4 on each
        // iteration.
        DWORD v = 0, size = 4;
        benchmark::DoNotOptimize(
            RegQueryValueExW(key, u"Value", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size));
    }
    RegCloseKey(key);
}
BENCHMARK(BM_RegistryQueryValue);

void BM_RegistrySetValue(benchmark::State& state) {
    Root();
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Trelvo\\Bench", 0, KEY_ALL_ACCESS, &key);
    DWORD v = 0;
    for (auto _ : state) {
        // v changes on each pass, so each pass writes a new value rather than the same one.
        ++v;
        benchmark::DoNotOptimize(
            RegSetValueExW(key, u"Counter", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4));
    }
    RegCloseKey(key);
}
BENCHMARK(BM_RegistrySetValue);

void BM_GetPrinterData(benchmark::State& state) {
    HANDLE printer = OpenBenchPrinter();
    for (auto _ : state) {
        DWORD v = 0, type = 0, needed = 0;
        benchmark::DoNotOptimize(GetPrinterDataW(printer, const_cast<LPWSTR>(u"bDebug"), &type,
                                                 reinterpret_cast<BYTE*>(&v), 4, &needed));
    }
    ClosePrinter(printer);
}
BENCHMARK(BM_GetPrinterData);

void BM_OpenPrinterByName(benchmark::State& state) {
    Root();
    for (auto _ : state) {
        HANDLE printer = nullptr;
        // Default access is used here, and each handle is closed in the same iteration, so the
        // timing covers one open and one close.
        benchmark::DoNotOptimize(OpenPrinterW(const_cast<LPWSTR>(u"Bench Printer"), &printer, nullptr));
        ClosePrinter(printer);
    }
}
BENCHMARK(BM_OpenPrinterByName);

void BM_WritePrinter(benchmark::State& state) {
    HANDLE printer = OpenBenchPrinter();
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"bench"), nullptr, const_cast<LPWSTR>(u"RAW")};
    StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
    std::vector<BYTE> chunk(static_cast<size_t>(state.range(0)), 0x5A);
    for (auto _ : state) {
        DWORD written = 0;
        benchmark::DoNotOptimize(WritePrinter(printer, chunk.data(),
                                              static_cast<DWORD>(chunk.size()), &written));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    // AbortPrinter deletes the job, so the written bytes are never completed as a print job.
    AbortPrinter(printer);
    ClosePrinter(printer);
}
// One run writes 1024-byte chunks and the other 4096-byte chunks, taken from state.range(0).
BENCHMARK(BM_WritePrinter)->Arg(1024)->Arg(4096);

} // namespace
