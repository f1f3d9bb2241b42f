// Fuzz target of the outside colour-table files: any bytes in the file must be inflated and read
// as a table, or refused, without a read or write outside the buffers and without changing the
// loaded table unless the whole table is well formed. Built for libFuzzer under clang; otherwise
// main() replays a delivered-form table (with and without the film-type-4 intent), cut short at
// several places and with single bytes damaged, and a few raw record blocks.
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plat/kernel.h"
#include "plat/platform.h"
#include "ras/pipeline/external_colour_table.h"

namespace {

std::string StreamFile() {
    static std::string path = [] {
        char pattern[] = "/tmp/trv-colour-table-fuzz-XXXXXX";
        const char* folder = mkdtemp(pattern);
        if (!folder) std::abort();
        return std::string(folder) + "/table.dll";
    }();
    return path;
}

// Inflates the bytes as the driver reads a table file, then reads the result as a table.
void TryStream(const uint8_t* data, size_t size, bool film4) {
    const std::string path = StreamFile();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size) fwrite(data, 1, size, f);
    fclose(f);
    std::u16string wide(path.begin(), path.end());
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) std::abort();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, INFLATE_CHUNK);
    SIZE_T inflated = 0;
    if (InflateFileToMemory(file, &block, &inflated) == 0) {
        if (inflated > GlobalSize(block)) std::abort();
        const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(block));
        ParseExternalColourTable(bytes, inflated, film4);
        GlobalUnlock(block);
    }
    GlobalFree(block);
    CloseHandle(file);
}

} // namespace

// Byte 0 tells whether the table is read with the fifth intent; the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const bool film4 = data[0] & 1;
    TryStream(data + 1, size - 1, film4);
    // The same bytes as inflated records, without the stream around them.
    ParseExternalColourTable(data + 1, size - 1, film4);
    // Whatever was read, every colour of every intent stays inside the table.
    for (int v = 0; v <= 4; ++v) {
        BYTE io[6] = {255, 255, 255};
        LookupExternalColour(io, v);
        LookupExternalColourRounded(io, v);
    }
    return 0;
}

#ifdef TRV_FUZZ_REPLAY
namespace {

std::vector<uint8_t> Table(bool film4, uint32_t step) {
    const int n = 65;
    std::vector<uint8_t> raw(12, 0);
    memcpy(raw.data(), &step, 4);
    raw.reserve(size_t(n) * n * n * 12 + 1000000);
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b)
                for (int i = 0; i < 12; ++i) raw.push_back(uint8_t(r + g * 3 + b * 7 + i));
    if (film4) raw.resize(raw.size() + size_t(n) * n * 17 * 12, 0x42);
    return raw;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, raw.data(), uLong(raw.size()), 1) != Z_OK) std::abort();
    out.resize(size);
    return out;
}

void Feed(bool film4, const std::vector<uint8_t>& file) {
    std::vector<uint8_t> input(1, film4 ? 1 : 0);
    input.insert(input.end(), file.begin(), file.end());
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

} // namespace

int main() {
    for (bool film4 : {false, true}) {
        const std::vector<uint8_t> raw = Table(film4, 4);
        const std::vector<uint8_t> stream = Deflate(raw);
        Feed(film4, stream);
        for (size_t cut : {size_t(0), size_t(1), size_t(11), stream.size() / 3, stream.size() - 1}) {
            Feed(film4, std::vector<uint8_t>(stream.begin(), stream.begin() + long(cut)));
        }
        for (size_t at : {size_t(0), size_t(2), stream.size() / 2, stream.size() - 4}) {
            std::vector<uint8_t> damaged = stream;
            damaged[at] ^= 0x5A;
            Feed(film4, damaged);
        }
        // Well-formed streams of malformed tables: other grid steps, records missing.
        Feed(film4, Deflate(Table(film4, 0)));
        Feed(film4, Deflate(Table(film4, 1)));
        Feed(film4, Deflate(std::vector<uint8_t>(raw.begin(), raw.end() - 12)));
    }
    std::printf("colour table replay done\n");
    return 0;
}
#endif
