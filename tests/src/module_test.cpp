// The library as a module: what it exports and how long it stays loaded.
#include <elf.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "trvui_fixture.h"

namespace {

// The names of the defined global symbols of a shared object's dynamic symbol table.
std::set<std::string> DefinedDynamicSymbols(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr)) return names;
    const auto* header = reinterpret_cast<const Elf64_Ehdr*>(file.data());
    const auto* sections = reinterpret_cast<const Elf64_Shdr*>(file.data() + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM) continue;
        const char* strings = file.data() + sections[sections[i].sh_link].sh_offset;
        const auto* symbols = reinterpret_cast<const Elf64_Sym*>(file.data() + sections[i].sh_offset);
        const size_t count = sections[i].sh_size / sizeof(Elf64_Sym);
        for (size_t s = 0; s < count; ++s) {
            const int binding = ELF64_ST_BIND(symbols[s].st_info);
            if (symbols[s].st_shndx == SHN_UNDEF) continue;
            if (binding != STB_GLOBAL && binding != STB_WEAK) continue;
            names.insert(strings + symbols[s].st_name);
        }
    }
    return names;
}

TEST(src_trvui_module, ExportsOnlyItsEntryPoints) {
    const char* out = std::getenv("TRV_OUT_DIR");
    const std::string dir = out ? out : TRV_OUT_DIR;
    std::set<std::string> exported = DefinedDynamicSymbols(dir + "/TRVUI.so");
    // Names the toolchain reserves (with a leading underscore) are not the library's.
    for (auto it = exported.begin(); it != exported.end();)
        it = (*it)[0] == '_' ? exported.erase(it) : std::next(it);
    // The resource symbols are how the layer finds the library's own texts; the card-output
    // check is how the rendering library confirms the file of a card job, and the card-output
    // failure how it tells the split that a card's job is not whole.
    const std::set<std::string> expected = {
        "CardOutputFailed",  "CardOutputOffered", "DllMain", "DevQueryPrintEx",
        "DrvAdvancedDocumentProperties",               "DrvConvertDevMode",
        "DrvDeviceCapabilities", "DrvDevicePropertySheets", "DrvDocumentEvent",
        "DrvDocumentProperties", "DrvDocumentPropertySheets", "DrvPrinterEvent",
        "DrvQueryJobAttributes", "DrvUpgradePrinter",   "PrinterProperties",
        "TrvResourceBlob",       "TrvResourceBlobSize",
    };
    EXPECT_EQ(exported, expected);
}

TEST(src_trvui_module, StaysLoadedAfterTheCallersFree) {
    HMODULE module = LoadLibraryW(u"TRVUI.dll");
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_NE(GetModuleHandleW(u"TRVUI.dll"), nullptr);
    EXPECT_NE(GetProcAddress(module, "DrvConvertDevMode"), nullptr);
}

} // namespace
