// Writes the binary inputs of the resource tests at build time, so that none is kept in the tree:
//   fixture_gen ico OUT        an icon with a 16 x 16 and a 32 x 32 image (32 bits)
//   fixture_gen bmp OUT        an 8-bit 5 x 3 bitmap with a four-colour table
//   fixture_gen damage IN OUT  a copy of a compiled resource file whose fourth entry (counting
//                              the empty marker) claims a header larger than the file
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint32_t v) { b.push_back(uint8_t(v)), b.push_back(uint8_t(v >> 8)); }
void Put32(Bytes& b, uint32_t v) { Put16(b, v & 0xFFFF), Put16(b, v >> 16); }

bool Write(const char* path, const Bytes& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    return bool(out);
}

Bytes IconImage(int side) {
    Bytes b;
    Put32(b, 40), Put32(b, uint32_t(side)), Put32(b, uint32_t(side * 2)); // both masks
    Put16(b, 1), Put16(b, 32), Put32(b, 0), Put32(b, 0), Put32(b, 0), Put32(b, 0), Put32(b, 0),
        Put32(b, 0);
    for (int i = 0; i < side * side; ++i) Put32(b, 0xFF2060C0u); // opaque blue
    int maskRow = ((side + 31) / 32) * 4;
    b.insert(b.end(), size_t(maskRow) * side, 0);
    return b;
}

Bytes Icon() {
    Bytes small = IconImage(16), large = IconImage(32);
    Bytes b;
    Put16(b, 0), Put16(b, 1), Put16(b, 2);
    uint32_t offset = 6 + 2 * 16;
    for (const Bytes* img : {&small, &large}) {
        int side = img == &small ? 16 : 32;
        b.push_back(uint8_t(side)), b.push_back(uint8_t(side)), b.push_back(0), b.push_back(0);
        Put16(b, 1), Put16(b, 32), Put32(b, uint32_t(img->size())), Put32(b, offset);
        offset += uint32_t(img->size());
    }
    b.insert(b.end(), small.begin(), small.end());
    b.insert(b.end(), large.begin(), large.end());
    return b;
}

// 5 x 3 pixels, bottom-up rows padded to 8 bytes; pixel (x, y) from the top holds (x + y) % 4.
Bytes Bitmap() {
    Bytes b;
    const uint32_t rowBytes = 8, bitsSize = rowBytes * 3, offBits = 14 + 40 + 4 * 4;
    b.push_back('B'), b.push_back('M');
    Put32(b, offBits + bitsSize), Put32(b, 0), Put32(b, offBits);
    Put32(b, 40), Put32(b, 5), Put32(b, 3), Put16(b, 1), Put16(b, 8), Put32(b, 0),
        Put32(b, bitsSize), Put32(b, 3780), Put32(b, 3780), Put32(b, 4), Put32(b, 0);
    const uint32_t palette[] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF}; // as RGB
    for (uint32_t c : palette)
        b.push_back(uint8_t(c)), b.push_back(uint8_t(c >> 8)), b.push_back(uint8_t(c >> 16)),
            b.push_back(0);
    for (int row = 2; row >= 0; --row) {
        for (int x = 0; x < 5; ++x) b.push_back(uint8_t((x + row) % 4));
        b.insert(b.end(), rowBytes - 5, 0);
    }
    return b;
}

bool Damage(const char* in, const char* out) {
    std::ifstream f(in, std::ios::binary);
    Bytes b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t offset = 0;
    for (int entry = 0; entry < 4; ++entry) {
        if (offset + 8 > b.size()) return false;
        uint32_t data, header;
        std::memcpy(&data, &b[offset], 4);
        std::memcpy(&header, &b[offset + 4], 4);
        if (entry == 3) {
            uint32_t huge = uint32_t(b.size()) * 2;
            std::memcpy(&b[offset + 4], &huge, 4);
            break;
        }
        offset = (offset + header + data + 3) / 4 * 4;
    }
    return Write(out, b);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string what = argv[1];
    if (what == "ico") return Write(argv[2], Icon()) ? 0 : 1;
    if (what == "bmp") return Write(argv[2], Bitmap()) ? 0 : 1;
    if (what == "damage" && argc == 4) return Damage(argv[2], argv[3]) ? 0 : 1;
    return 2;
}
