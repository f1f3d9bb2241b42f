// Fuzz target of what the printer sends the SDK library through the monitor: the network-settings
// reply (read into a 100-byte buffer and parsed) and the magnetic read record (548 bytes, decoded
// in place). Neither may read or write outside its buffer, whatever lengths and numbers it holds.
// Built for libFuzzer under clang; otherwise main() replays built-in replies, every prefix of
// them and each with one byte damaged.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "SDK/ip_settings.h"
#include "common/ip_settings_reply.h"

// Byte 0 chooses the reply (even: network settings, odd: magnetic record); the rest is the reply.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t* reply = data + 1;
    const size_t length = size - 1;
    if (data[0] % 2 == 0) {
        // As the export reads it: at most the reply's buffer, one zero byte after it.
        std::vector<char> buffer(IP_SETTINGS_REPLY_SIZE + 1, 0);
        std::memcpy(buffer.data(), reply, length < IP_SETTINGS_REPLY_SIZE ? length : IP_SETTINGS_REPLY_SIZE);
        IpSettings settings = {};
        ParseIpSettingsReply(buffer.data(), &settings);
    } else {
        // An exact allocation of the record, so that a write past it leaves the allocation.
        auto* record = new MagStripeData();
        std::memcpy(record, reply, length < sizeof(MagStripeData) ? length : sizeof(MagStripeData));
        DecodeMagData(record);
        delete record;
    }
    return 0;
}

#ifdef TRV_FUZZ_REPLAY
namespace {

std::vector<uint8_t> Reply(uint8_t kind, const std::string& text) {
    std::vector<uint8_t> r = {kind};
    r.insert(r.end(), text.begin(), text.end());
    return r;
}

void PutBigEndian(std::vector<uint8_t>& r, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) r[at + size_t(i)] = uint8_t(value >> (24 - 8 * i));
}

} // namespace

int main() {
    std::vector<std::vector<uint8_t>> seeds = {
        Reply(0, "\x01NET$$,1,C0A80105,FFFFFF00,C0A801FE,ABCDEF123456\x03"),
        Reply(0, "\x01NET$$,-2147483649,FFFFFFFFFFFFFFFFFFFF,0x1,,ZZ,123"),
        Reply(0, std::string(100, '9')),
        Reply(0, "\x01NET"),
    };
    // Magnetic records: lengths at the ends of their range, codes with the high bits set, end
    // sentinels in the last byte of a track and none at all.
    std::vector<uint8_t> mag(1 + sizeof(MagStripeData), 0xFF);
    mag[0] = 1;
    PutBigEndian(mag, 1 + 20, 0xFFFFFFFF);
    PutBigEndian(mag, 1 + 24, 172);
    PutBigEndian(mag, 1 + 28, 173);
    mag[1 + 204 + 171] = 0x0F;
    seeds.push_back(mag);
    PutBigEndian(mag, 1 + 20, 3);
    mag[1 + 32 + 2] = 0x1F;
    seeds.push_back(mag);
    for (const auto& seed : seeds) {
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        for (size_t cut = 0; cut < seed.size(); cut += seed.size() > 128 ? 37 : 1)
            LLVMFuzzerTestOneInput(seed.data(), cut);
        for (size_t at = 0; at < seed.size(); at += seed.size() > 128 ? 7 : 1) {
            std::vector<uint8_t> bad = seed;
            bad[at] ^= 0xA5;
            LLVMFuzzerTestOneInput(bad.data(), bad.size());
        }
    }
    return 0;
}
#endif
