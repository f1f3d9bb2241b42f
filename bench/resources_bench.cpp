// Resource lookups that the sheets make in bulk: texts of a dialog's controls, dialog templates,
// bitmaps of the bitmap library. Each lookup walks the module's resource data from its start.
// Run from the folder of the built modules (or with TRV_OUT_DIR set to it).
#include <benchmark/benchmark.h>

#include <vector>

#include "plat/kernel.h"
#include "plat/resource.h"

namespace {

HMODULE Library(LPCWSTR name) {
    HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return module;
}

void BM_LoadEveryEnglishText(benchmark::State& state) {
    HMODULE english = Library(u"trvmeng.dll");
    if (!english) {
        state.SkipWithError("trvmeng.dll not built");
        return;
    }
    std::vector<std::pair<UINT, std::u16string>> texts;
    plat::ListStrings(english, &texts);
    WCHAR buffer[1000];
    for (auto _ : state)
        for (const auto& t : texts) benchmark::DoNotOptimize(LoadStringW(english, t.first, buffer, 1000));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(BM_LoadEveryEnglishText);

void BM_ParseDialogTemplate(benchmark::State& state) {
    HMODULE english = Library(u"trvmeng.dll");
    if (!english) {
        state.SkipWithError("trvmeng.dll not built");
        return;
    }
    for (auto _ : state) {
        plat::DialogTemplateData d;
        benchmark::DoNotOptimize(plat::LoadDialogTemplate(english, MAKEINTRESOURCEW(21572), &d));
    }
}
BENCHMARK(BM_ParseDialogTemplate);

void BM_FindLastBitmap(benchmark::State& state) {
    HMODULE pictures = Library(u"trvbmps.dll");
    if (!pictures) {
        state.SkipWithError("trvbmps.dll not built");
        return;
    }
    for (auto _ : state) {
        plat::DibView dib;
        benchmark::DoNotOptimize(plat::LoadDibResource(pictures, MAKEINTRESOURCEW(24676), &dib));
    }
}
BENCHMARK(BM_FindLastBitmap);

} // namespace
