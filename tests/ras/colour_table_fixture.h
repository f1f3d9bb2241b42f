// Outside colour tables for the tests, made in the delivered form: a zlib stream of 12-byte
// records (the grid step, then per red, green, blue grid point the cyan, magenta and yellow of
// intents 0 to 3, then for film type 4 the fifth intent in records of four blue points). Their
// values follow simple rules, so that a test can tell what any grid point holds:
//   intents 0-3: cyan 2 x r + v, magenta 3 x g + v, yellow b + 10 x v  (r, g, b grid indices)
//   intent 4:    cyan 200 - r,   magenta 200 - g,   yellow 200 - b
#pragma once

#include <zlib.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/colour_table_format.h"
#include "plat/process.h"

namespace ras_test {

inline int TableCyan(int r, int, int, int v) { return v < 4 ? 2 * r + v : 200 - r; }
inline int TableMagenta(int, int g, int, int v) { return v < 4 ? 3 * g + v : 200 - g; }
inline int TableYellow(int, int, int b, int v) { return v < 4 ? b + 10 * v : 200 - b; }

inline std::vector<unsigned char> TableRecords(bool film4, unsigned step = 4) {
    const int n = 65;
    std::vector<unsigned char> raw(12, 0);
    for (int i = 0; i < 4; ++i) raw[size_t(i)] = static_cast<unsigned char>(step >> (8 * i));
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b) {
                for (int v = 0; v < 4; ++v) raw.push_back(static_cast<unsigned char>(TableCyan(r, g, b, v)));
                for (int v = 0; v < 4; ++v) raw.push_back(static_cast<unsigned char>(TableMagenta(r, g, b, v)));
                for (int v = 0; v < 4; ++v) raw.push_back(static_cast<unsigned char>(TableYellow(r, g, b, v)));
            }
    if (film4)
        for (int r = 0; r < n; ++r)
            for (int g = 0; g < n; ++g)
                for (int first = 0; first < n; first += 4) {
                    unsigned char rec[12] = {};
                    for (int k = 0; k < 4 && first + k < n; ++k) {
                        rec[k] = static_cast<unsigned char>(TableCyan(r, g, first + k, 4));
                        rec[4 + k] = static_cast<unsigned char>(TableMagenta(r, g, first + k, 4));
                        rec[8 + k] = static_cast<unsigned char>(TableYellow(r, g, first + k, 4));
                    }
                    raw.insert(raw.end(), rec, rec + 12);
                }
    return raw;
}

inline std::vector<unsigned char> Compress(const std::vector<unsigned char>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<unsigned char> out(size);
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 1), Z_OK);
    out.resize(size);
    return out;
}

// The driver directory of the current machine root.
inline std::filesystem::path DriverDirectory() {
    char root[1024] = {};
    TrvGetRoot(root, sizeof root);
    std::filesystem::path folder = std::filesystem::path(root) / "c/windows/system32/spool/drivers/x64/3";
    std::filesystem::create_directories(folder);
    return folder;
}

inline void PutDriverFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::ofstream out(DriverDirectory() / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The colour tables the build made, installed into the current root's driver directory as
// trvctl init installs them.
inline void InstallBuiltColourTables() {
    const char* out = std::getenv("TRV_OUT_DIR");
    const std::filesystem::path built = out && *out ? out : TRV_OUT_DIR;
    for (const char* name : ColourTableFiles)
        std::filesystem::copy_file(built / name, DriverDirectory() / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

// The inflated records of a colour-table file; empty when it does not inflate.
inline std::vector<unsigned char> InflatedFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> records(COLOUR_TABLE_MAX_BYTES + 1);
    uLongf size = static_cast<uLongf>(records.size());
    if (uncompress(records.data(), &size, stream.data(), static_cast<uLong>(stream.size())) != Z_OK) return {};
    records.resize(size);
    return records;
}

} // namespace ras_test
