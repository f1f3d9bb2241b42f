/*
 * Reads magnetic track bit streams back into characters and builds the main range's read record.
 * DecodeTrackBits tries JIS II (on track 1) and both ISO character widths through DecodeJis and
 * DecodeIso, which read bits most significant first through BitAt. DecodedTrackFault checks a
 * decoded text against the stripe rules of the form its encoding names, and BuildMagStripeData
 * packs three track texts into the fixed record.
 */
#include "mag_tracks.h"

#include <bit>

#include "common/mag_track_forms.h"

namespace trvsim {

namespace {

int BitAt(const uint8_t* data, uint32_t i) { return (data[i / 8] >> (7 - i % 8)) & 1; }

// Odd parity: the parity bit is 1 when the data bits hold an even number of ones.
int OddParityBit(unsigned v) { return std::popcount(v) % 2 == 0 ? 1 : 0; }

bool DecodeIso(const uint8_t* data, uint32_t bits, int k, DecodedTrack* out) {
    // Needs whole codes and at least two of them, one data character and the check character; for
    // example, 40 bits with k = 5 give eight codes, which are seven characters and the check.
    if (bits % uint32_t(k) != 0 || bits < 2u * uint32_t(k)) return false;
    const int dataBits = k - 1;
    uint32_t codes = bits / uint32_t(k);
    std::string text;
    unsigned lrc = 0;
    bool ok = true;
    for (uint32_t c = 0; c < codes; ++c) {
        unsigned v = 0;
        // Data bits come least significant first, and each k-bit code ends with its parity bit.
        for (int b = 0; b < dataBits; ++b) v |= unsigned(BitAt(data, c * uint32_t(k) + uint32_t(b))) << b;
        int parity = BitAt(data, c * uint32_t(k) + uint32_t(dataBits));
        if (parity != OddParityBit(v)) ok = false;
        if (c + 1 < codes) {
            // Five-bit codes start at '0' and seven-bit codes at the space, so code 5 reads as '5'
            // or '%'; sentinels stay in the text.
            text += char(v + (k == 5 ? 0x30 : 0x20));
            lrc ^= v;
        } else if (v != lrc) {
            ok = false;
        }
    }
    out->text = text;
    out->encoding = k == 5 ? "iso5" : "iso7";
    out->checkOk = ok;
    // A stream of the right shape is always decoded, even when its checks fail; checkOk tells the
    // caller whether they passed.
    return true;
}

bool DecodeJis(const uint8_t* data, uint32_t bits, DecodedTrack* out) {
    if (bits % 8 != 0 || bits < 16) return false;
    uint32_t codes = bits / 8;
    std::string text;
    unsigned check = 0;
    bool ok = true;
    for (uint32_t c = 0; c < codes; ++c) {
        unsigned code = 0;
        for (int b = 0; b < 8; ++b) code |= unsigned(BitAt(data, c * 8 + uint32_t(b))) << b;  // bit-reversed on the stripe
        if (c + 1 < codes) {
            // The top bit must make the number of ones in the byte even.
            if (((code >> 7) & 1) != unsigned(std::popcount(code & 0x7F) % 2)) ok = false;
            text += char(code & 0x7F);
            if (c > 0) check ^= code;  // the start code is not in the check
        } else if (code != check) {
            ok = false;
        }
    }
    out->text = text;
    out->encoding = "jis2";
    out->checkOk = ok;
    return true;
}

}  // namespace

DecodedTrack DecodeTrackBits(int track, const uint8_t* data, uint32_t bits, bool jis) {
    DecodedTrack out;
    out.bits = bits;
    // The reported bit count stays in out.bits, but reading stops at the record's 112-byte data
    // field (896 bits).
    if (bits > kSarnetTrackDataSize * 8) bits = kSarnetTrackDataSize * 8;
    // A JIS II reading is returned whenever the stream has the right shape, even if its checks
    // fail, so ISO is then not tried.
    if (jis && track == 1 && DecodeJis(data, bits, &out)) return out;
    int first = track == 1 ? 7 : 5;
    int second = track == 1 ? 5 : 7;
    DecodedTrack tryFirst = out, trySecond = out;
    bool hasFirst = DecodeIso(data, bits, first, &tryFirst);
    // An ISO reading is used only if all its checks pass; a reading that parses but fails moves on
    // to the other width, and then to raw bits.
    if (hasFirst && tryFirst.checkOk) return tryFirst;
    bool hasSecond = DecodeIso(data, bits, second, &trySecond);
    if (hasSecond && trySecond.checkOk) return trySecond;
    out.encoding = "bits";
    for (uint32_t i = 0; i < bits; ++i) out.text += char('0' + BitAt(data, i));
    return out;
}

std::string DecodedTrackFault(int track, const DecodedTrack& decoded) {
    mag_track::Form form;
    // Any encoding other than the three character codes, which means "bits", is checked as binary
    // data.
    if (decoded.encoding == "iso7") form = mag_track::Form::IsoAlphanumeric;
    else if (decoded.encoding == "iso5") form = mag_track::Form::IsoNumeric;
    else if (decoded.encoding == "jis2") form = mag_track::Form::Jis2;
    else form = mag_track::Form::Binary;
    const mag_track::Verdict v = mag_track::CheckTrackData(
        reinterpret_cast<const uint8_t*>(decoded.text.data()), decoded.text.size(), form, false);
    const std::string named = "track " + std::to_string(track);
    const mag_track::FormRule rule = mag_track::RuleOf(form);
    switch (v.What) {
    case mag_track::Fault::None: return {};
    case mag_track::Fault::TooLong:
        return named + " holds " + std::to_string(v.Count) + " characters, its stripe holds at most " +
               std::to_string(rule.Most) + " " + rule.Name + " characters";
    case mag_track::Fault::Empty: return named + " carries no data";
    case mag_track::Fault::AfterEnd: return named + " holds characters after its end, which no reader of the stripe reaches";
    default: return named + " holds a character its " + std::string(rule.Name) + " characters cannot record";
    }
}

Bytes BuildMagStripeData(const std::array<std::string, 3>& tracks) {
    Bytes record(kMagStripeDataSize, 0);
    for (int t = 0; t < 3; ++t) {
        const std::string& text = tracks[size_t(t)];
        // Each track is cut to its 172 code bytes; 32 bytes of header words and lengths plus three
        // such fields make up the 548 bytes.
        size_t n = text.size() < 172 ? text.size() : 172;
        WriteBe32(&record[20 + 4 * size_t(t)], uint32_t(n));
        uint8_t* codes = &record[32 + 172 * size_t(t)];
        for (size_t i = 0; i < n; ++i) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            // Track 1 stores each character minus 0x20 in six bits, and tracks 2 and 3 store it
            // minus 0x30 in four bits, so '%' gives 5 on track 1 and '5' gives 5 on tracks 2 and
            // 3; bytes past a track's length stay zero.
            codes[i] = t == 0 ? uint8_t((c - 0x20) & 0x3F) : uint8_t((c - 0x30) & 0x0F);
        }
    }
    return record;
}

}  // namespace trvsim
