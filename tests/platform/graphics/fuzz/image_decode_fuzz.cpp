// Fuzz target of the image object's decoders: any bytes, taken as a BMP, PNG or JPEG file, must be
// refused or decoded without a read outside them, and a decoded image must draw. Built for
// libFuzzer under clang; otherwise main() replays the files named on the command line and every
// prefix of them.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "plat/gdi.h"
#include "plat/image.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy, so that a read past the end is a read past an allocation.
    std::vector<BYTE> copy(data, data + size);
    auto img = plat::Image::FromMemory(copy.data(), copy.size());
    if (img) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bm = CreateBitmap(8, 8, 1, 32, nullptr);
        SelectObject(dc, bm);
        img->Draw(dc, 0, 0, 8, 8);
        DeleteDC(dc);
        DeleteObject(bm);
    }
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
        for (size_t cut = 0; cut < bytes.size(); ++cut) LLVMFuzzerTestOneInput(bytes.data(), cut);
        // Each byte flipped in turn: damaged headers and data of every kind.
        for (size_t at = 0; at < bytes.size() && at < 1024; ++at) {
            std::vector<uint8_t> bad = bytes;
            bad[at] ^= 0xA5;
            LLVMFuzzerTestOneInput(bad.data(), bad.size());
        }
    }
    return 0;
}
#endif
