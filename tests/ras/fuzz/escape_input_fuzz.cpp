// Fuzz target of the escape inputs an application hands a printer device context: setting
// requests, whole settings records, copy counts, support queries and the output sizes that go
// with them must be answered or refused without a read or write outside the caller's buffers.
// Built for libFuzzer under clang; otherwise main() replays built-in requests, every prefix of
// them and each with one byte damaged.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../driver_files.h"
#include "common/card_devmode.h"
#include "plat/gdi.h"
#include "plat/kernel.h"
#include "plat/platform.h"
#include "../../driver_record.h"

namespace {

// The escapes an application may send; the job-output ones (pass-through data, the card file)
// are left out because they write wherever their handle points.
const ULONG kEscapes[] = {8, 17, 20, 42, 9001, 15000, 15001, 15002, 15003, 65537, 65538, 0x1234};

std::string RootFolder;

HDC CardContext() {
    static HDC dc = [] {
        char pattern[] = "/tmp/trv-ras-fuzz-XXXXXX";
        const char* root = mkdtemp(pattern);
        if (!root) std::abort();
        RootFolder = root;
        TrvSetRoot(root);
        if (!TrvCreateMachineRoot()) std::abort();
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        TrvAddPortW(u"FILE:");
        std::u16string driver = u"Trelvo M200 (V2)", printer = u"Fuzz Printer", port = u"FILE:";
        AddTestDriverRecord({driver.c_str(), nullptr, u"TRVU.dll", u"", u"TRVU.dll"});
        InstallDriverFiles({"TRVU.so"});
        AddTestPrinter(printer.c_str(), driver.c_str(), port.c_str());
        HDC made = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, nullptr);
        if (!made) std::abort();
        return made;
    }();
    return dc;
}

} // namespace

// Byte 0 chooses the escape, bytes 1 and 2 the output size; the rest is the escape's input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const ULONG escape = kEscapes[data[0] % (sizeof(kEscapes) / sizeof(kEscapes[0]))];
    const size_t outSize = (static_cast<size_t>(data[1]) | (static_cast<size_t>(data[2]) << 8)) % 4096;
    // Exact copies, so that a read or write past either end leaves an allocation.
    std::vector<char> in(data + 3, data + size);
    std::vector<char> out(outSize);
    ExtEscape(CardContext(), static_cast<int>(escape), static_cast<int>(in.size()), in.empty() ? nullptr : in.data(),
              static_cast<int>(out.size()), out.empty() ? nullptr : out.data());
    return 0;
}

#ifdef TRV_FUZZ_REPLAY
namespace {

std::vector<uint8_t> Request(uint8_t escapeIndex, uint16_t outSize, std::vector<int32_t> words) {
    std::vector<uint8_t> r = {escapeIndex, static_cast<uint8_t>(outSize & 0xFF), static_cast<uint8_t>(outSize >> 8)};
    const auto* bytes = reinterpret_cast<const uint8_t*>(words.data());
    r.insert(r.end(), bytes, bytes + words.size() * sizeof(int32_t));
    return r;
}

} // namespace

int main() {
    std::vector<std::vector<uint8_t>> seeds = {
        Request(9, 16, {13, 0, 0, 1}),                     // get an overcoat area
        Request(10, 0, {13, 1, 1, 0, 10, 20, 30, 40}),     // set a hole
        Request(10, 0, {14, 0, 9, 1000, 100, 600, 100}),   // set a resin area
        // Rectangles at the ends of the number range: corners far out, edges past 32 bits.
        Request(10, 0, {13, 0, 0, 0, INT32_MIN, 5, INT32_MIN, 5}),
        Request(10, 0, {14, 1, 0, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}),
        Request(10, 0, {14, 0, 1, INT32_MIN, -1, INT32_MIN, -1}),
        Request(10, 0, {23, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX}),
        Request(9, 16, {23}),                              // get the erase area
        Request(10, 0, {20, -7}),                          // Lumapatch position
        Request(9, 4, {15, 1}),                            // watermark type
        Request(10, 0, {27, 1}),                           // the user's lock
        Request(0, 0, {17}),                               // support query
        Request(1, 4, {0x7FFFFFFF}),                       // copy count
        Request(7, 0, {}),                                 // settings record size
        Request(8, 2, {}),                                 // printer name, too little room
    };
    // A whole settings record of the driver's own, as an application gets and gives it back.
    std::vector<uint8_t> record(3 + sizeof(CardDevmode), 0);
    record[0] = 6; // set the record
    record[1] = static_cast<uint8_t>(sizeof(CardDevmode) & 0xFF);
    record[2] = static_cast<uint8_t>(sizeof(CardDevmode) >> 8);
    ExtEscape(CardContext(), 15000, 0, nullptr, sizeof(CardDevmode), reinterpret_cast<LPSTR>(record.data() + 3));
    seeds.push_back(record);
    record[0] = 5; // get it, with its size as the output's
    seeds.push_back(record);
    for (const auto& seed : seeds) {
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        for (size_t cut = 0; cut < seed.size(); cut += seed.size() > 64 ? 97 : 1)
            LLVMFuzzerTestOneInput(seed.data(), cut);
        for (size_t at = 0; at < seed.size() && at < 256; ++at) {
            std::vector<uint8_t> bad = seed;
            bad[at] ^= 0xA5;
            LLVMFuzzerTestOneInput(bad.data(), bad.size());
        }
    }
    // Every setting code, got and set, with the ends of the 32-bit range and their neighbours in
    // each word a code reads: behind a valid side, kind and slot, and in their place. A value a
    // rule computes with (value - 1, a shift, a sum of corners) must not overflow.
    const int32_t extremes[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 2, 24, 25, 32767, 32768, INT32_MAX - 1, INT32_MAX};
    for (int32_t code = -1; code <= 30; ++code)
        for (int32_t value : extremes)
            for (size_t valid = 0; valid <= 3; ++valid)
                for (uint8_t escape : {uint8_t(9), uint8_t(10)}) {
                    std::vector<int32_t> words(8, value);
                    words[0] = code;
                    for (size_t i = 1; i <= valid; ++i) words[i] = 0;
                    const std::vector<uint8_t> request = Request(escape, 16, words);
                    LLVMFuzzerTestOneInput(request.data(), request.size());
                }
    // And the copy count at its ends.
    for (int32_t value : extremes) {
        const std::vector<uint8_t> request = Request(1, 4, {value});
        LLVMFuzzerTestOneInput(request.data(), request.size());
    }
    DeleteDC(CardContext());
    TrvSetRoot((RootFolder + "-closed").c_str());
    std::error_code ignored;
    std::filesystem::remove_all(RootFolder, ignored);
    return 0;
}
#endif
