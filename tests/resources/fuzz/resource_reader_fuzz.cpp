// Fuzz target of the resource readers: any bytes, taken as compiled resource data, must be walked
// and every entry parsed as its type without a read outside the data. Built for libFuzzer under
// clang; otherwise main() replays the files named on the command line.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "plat/resource.h"
#include "res_file.hpp"
#include "string_blocks.hpp"

namespace {

void ParseAs(const plat::res::ResEntry& e) {
    if (!e.type.isOrdinal) return;
    // Copy the data so that a read past its end is a read past an allocation.
    std::vector<BYTE> data(e.data, e.data + e.dataSize);
    switch (e.type.ordinal) {
    case 2: {
        plat::DibView dib;
        if (plat::ParseDib(data.data(), data.size(), &dib) && dib.bitsSize) {
            volatile BYTE last = dib.bits[dib.bitsSize - 1];
            (void)last;
        }
        break;
    }
    case 4: {
        plat::MenuTemplateData menu;
        plat::ParseMenuTemplate(data.data(), data.size(), &menu);
        break;
    }
    case 5: {
        plat::DialogTemplateData dialog;
        if (plat::ParseDialogTemplate(data.data(), data.size(), &dialog)) {
            // What was read must write back to a template that reads the same.
            std::vector<BYTE> again = plat::SerializeDialogTemplate(dialog);
            plat::DialogTemplateData reread;
            if (!plat::ParseDialogTemplate(again.data(), again.size(), &reread) ||
                reread.items.size() != dialog.items.size())
                __builtin_trap();
        }
        break;
    }
    case 14:
    case 12: {
        std::vector<plat::IconDirEntry> entries;
        plat::ParseIconDirectory(data.data(), data.size(), &entries);
        break;
    }
    case 16: {
        plat::VersionInfoData version;
        plat::ParseVersionInfo(data.data(), data.size(), &version);
        break;
    }
    default:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> copy(data, data + size);
    plat::res::ForEachEntry(copy.data(), copy.size(), [](const plat::res::ResEntry& e) {
        ParseAs(e);
        return true;
    });
    std::map<UINT, std::u16string> texts;
    plat::res::StringsOfBlob(copy.data(), copy.size(), &texts);
    // Each parser also takes the whole input as its own kind of data.
    plat::DialogTemplateData dialog;
    plat::ParseDialogTemplate(copy.data(), copy.size(), &dialog);
    plat::MenuTemplateData menu;
    plat::ParseMenuTemplate(copy.data(), copy.size(), &menu);
    plat::DibView dib;
    plat::ParseDib(copy.data(), copy.size(), &dib);
    plat::VersionInfoData version;
    plat::ParseVersionInfo(copy.data(), copy.size(), &version);
    return 0;
}

#ifdef TRV_FUZZ_REPLAY
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 2;
        }
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        // Every prefix of a real file is damaged data of the most likely kind.
        for (size_t cut = 0; cut < bytes.size() && cut < 4096; cut += 7)
            LLVMFuzzerTestOneInput(bytes.data(), cut);
    }
    return 0;
}
#endif
