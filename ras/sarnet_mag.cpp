/*
 * Turns the text of magnetic tracks 1 to 3 into the binary job's magnetic record. For each track,
 * BuildSarnetMagRecord takes the JIS encoder on track 1 when the settings ask for it, and
 * otherwise the encoder that the slot's BitsPerChar names. Each encoder fills the track's 112
 * bytes top bit first and returns the number of bits it wrote.
 */
#include "ras/sarnet_mag.h"

#include <cstring>

namespace {

const int kMaxIso5Chars = 107;
const int kMaxIso7Chars = 79;
const int kMaxJisCodes = 72;
const int kMaxBinaryChars = 896;
const int kMaxHexDigits = 112;
const BYTE kJisFrame = 0xFF;

int Ones(unsigned v) {
    int n = 0;
    for (; v; v >>= 1) n += v & 1;
    return n;
}

// Appends the top bits of each code, most significant first, without gaps.
class BitWriter {
public:
    // Clears all 112 bytes at construction, so bits that are never put read 0; bits past the 896th
    // are dropped without notice.
    explicit BitWriter(BYTE* data) : data_(data) { std::memset(data_, 0, SARNET_TRACK_BYTES); }
    void Put(BYTE code, int bits) {
        for (int i = 0; i < bits && bit_ < SARNET_TRACK_BYTES * 8; ++i, ++bit_)
            if (code & (0x80 >> i)) data_[bit_ / 8] |= static_cast<BYTE>(0x80 >> (bit_ % 8));
    }

private:
    BYTE* data_;
    size_t bit_ = 0;
};

// Five-bit code of "0" to "?": the value's bits 0 to 3 in bits 7 to 4, odd parity in bit 3.
bool Iso5Code(CHAR c, BYTE* code) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x30 || u > 0x3F) return false;
    const unsigned v = u - 0x30;
    BYTE out = 0;
    for (int b = 0; b < 4; ++b)
        if (v & (1u << b)) out |= static_cast<BYTE>(0x80 >> b);
    // Sets the parity bit when the four data bits hold an even count of ones, so every code has an
    // odd count: '3' gives 0xC0 plus 0x08, which is 0xC8.
    if (Ones(v) % 2 == 0) out |= 0x08;
    *code = out;
    return true;
}

// Seven-bit code of 0x20 to 0x6F: the value's bits 0 to 6 in bits 7 to 1, odd parity ORed into
// bit 1.
bool Iso7Code(CHAR c, BYTE* code) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x6F) return false;
    const unsigned v = u - 0x20;
    BYTE out = 0;
    for (int b = 0; b < 7; ++b)
        if (v & (1u << b)) out |= static_cast<BYTE>(0x80 >> b);
    if (Ones(v) % 2 == 0) out |= 0x02;
    *code = out;
    return true;
}

BYTE JisCode(CHAR c) {
    const BYTE low = static_cast<BYTE>(c) & 0x7F;
    // Keeps the low seven bits and sets bit 7 when they hold an odd count of ones, so every code
    // has even parity.
    return Ones(low) % 2 == 1 ? static_cast<BYTE>(low | 0x80) : low;
}

BYTE Reversed(BYTE b) {
    BYTE r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1 << i)) r |= static_cast<BYTE>(0x80 >> i);
    return r;
}

const CHAR* SkipOneSpace(const CHAR* text) { return *text == ' ' ? text + 1 : text; }

// The ISO encoders differ only in the code table, the character limit and the parity width.
DWORD EncodeIso(const CHAR* text, BYTE* data, bool (*codeOf)(CHAR, BYTE*), int maxChars, int bits,
                BYTE parityBit, BYTE dataMask) {
    text = SkipOneSpace(text);
    BYTE codes[kMaxIso5Chars + 2];
    int count = 0;
    int coded = 0;
    CHAR last = 0;
    for (const CHAR* p = text; *p && coded < maxChars; ++p) {
        BYTE code;
        // A character outside the code table cannot be written on the stripe: it is left out.
        if (!codeOf(*p, &code)) continue;
        codes[count++] = code;
        ++coded;
        last = *p;
        // A doubled end sentinel ends the data; the second one goes.
        if (*p == '?' && p[1] == '?') break;
    }
    // The end sentinel is added only when the last coded character is not '?'; a '?' earlier in
    // the data does not count.
    if (last != '?') {
        BYTE end;
        codeOf('?', &end);
        codes[count++] = end;
    }
    // The check is the XOR of every code, the end sentinel included, masked to its data bits and
    // given its own odd parity. For five-bit "1", the codes are 0x80 and the end 0xF8; their XOR
    // is 0x78, masked to 0x70, which has three ones and so gets no parity bit: 15 bits in all.
    BYTE check = 0;
    for (int i = 0; i < count; ++i) check ^= codes[i];
    check &= dataMask;
    if (Ones(check) % 2 == 0) check |= parityBit;
    codes[count++] = check;
    BitWriter out(data);
    for (int i = 0; i < count; ++i) out.Put(codes[i], bits);
    return static_cast<DWORD>(count * bits);
}

BYTE HexValue(CHAR c) {
    if (c >= '0' && c <= '9') return static_cast<BYTE>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<BYTE>(c - 'A' + 10);
    return static_cast<BYTE>(c - 'a' + 10);
}
bool IsHex(CHAR c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

} // namespace

DWORD MagEncodeIso5(const CHAR* text, BYTE* data) {
    return EncodeIso(text, data, Iso5Code, kMaxIso5Chars, 5, 0x08, 0xF0);
}

DWORD MagEncodeIso7(const CHAR* text, BYTE* data) {
    return EncodeIso(text, data, Iso7Code, kMaxIso7Chars, 7, 0x02, 0xFC);
}

DWORD MagEncodeJis2(const CHAR* text, BYTE* data) {
    BYTE codes[kMaxJisCodes + 2];
    int count = 0;
    if ((static_cast<BYTE>(*text) & 0x7F) != 0x7F) codes[count++] = kJisFrame;
    BYTE last = 0;
    // At most 72 codes including the start, then the end frame. A doubled 0x7F ends the data, and
    // the second one is dropped.
    for (const CHAR* p = text; *p && count < kMaxJisCodes; ++p) {
        codes[count++] = JisCode(*p);
        last = static_cast<BYTE>(*p) & 0x7F;
        if (last == 0x7F && (static_cast<BYTE>(p[1]) & 0x7F) == 0x7F) break;
    }
    if (last != 0x7F) codes[count++] = kJisFrame;
    // The check leaves out the start code, whether added here or typed in the text.
    BYTE check = 0;
    for (int i = 1; i < count; ++i) check ^= codes[i];
    BitWriter out(data);
    for (int i = 0; i < count; ++i) out.Put(Reversed(codes[i]), 8);
    out.Put(Reversed(check), 8);
    // Counts every code plus the check, eight bits each: an empty text gives two frames and a
    // check, which is 24 bits.
    return static_cast<DWORD>((count + 1) * 8);
}

DWORD MagBitsFromBinaryText(const CHAR* text, BYTE* data) {
    text = SkipOneSpace(text);
    // Reads at most 896 characters, one per bit of the 112 bytes; characters after the last 1 are
    // neither counted nor checked.
    int length = static_cast<int>(strnlen(text, kMaxBinaryChars));
    int used = 0; // characters up to and including the last "1"
    for (int i = 0; i < length; ++i)
        if (text[i] == '1') used = i + 1;
    std::memset(data, 0, SARNET_TRACK_BYTES);
    if (used == 0) return 0;
    BYTE bytes[SARNET_TRACK_BYTES] = {};
    // A character other than 0 or 1 before the last 1 returns 0 and leaves data all 0, because the
    // bits are built in a local copy first. "0100" gives 0x40 and 2 bits.
    for (int i = 0; i < used; ++i) {
        if (text[i] != '0' && text[i] != '1') return 0;
        if (text[i] == '1') bytes[i / 8] |= static_cast<BYTE>(0x80 >> (i % 8));
    }
    std::memcpy(data, bytes, sizeof(bytes));
    return static_cast<DWORD>(used);
}

DWORD MagBitsFromHexText(const CHAR* text, BYTE* data) {
    text = SkipOneSpace(text);
    std::memset(data, 0, SARNET_TRACK_BYTES);
    int digits = 0;
    for (const CHAR* p = text; *p; ++p) {
        if (!IsHex(*p)) return 0;
        ++digits;
    }
    // An odd last digit is dropped, and at most 112 digits (56 bytes) are used. A character that
    // is not a hex digit anywhere in the text gives 0 bits.
    digits -= digits % 2;
    if (digits > kMaxHexDigits) digits = kMaxHexDigits;
    const int bytes = digits / 2;
    if (bytes == 0) return 0;
    for (int i = 0; i < bytes; ++i)
        data[i] = static_cast<BYTE>((HexValue(text[2 * i]) << 4) | HexValue(text[2 * i + 1]));
    // The bit count ends at the lowest set bit of the last byte. For "1234" the last byte is 0x34,
    // whose lowest one is bit 2, so the count is 8 + 6 = 14 bits; a last byte of 0 adds none of
    // its bits.
    const BYTE last = data[bytes - 1];
    int position = 0;
    for (int bit = 0; bit < 8; ++bit)
        if (last & (1 << bit)) {
            position = 8 - bit;
            break;
        }
    return static_cast<DWORD>(8 * (bytes - 1) + position);
}

BOOL BuildSarnetMagRecord(const RenderPdev* pdev, SarnetMagRecord* record) {
    std::memset(record, 0, sizeof(*record));
    const PrivateSettings& ps = pdev->Devmode.Private;
    BOOL any = FALSE;
    for (int track = 1; track <= 3; ++track) {
        const MagTrackRecord& slot = pdev->MagTracks[track];
        if (!slot.Text[0]) continue;
        any = TRUE;
        // Each track with text overwrites Coercivity, so the last such track sets it.
        record->Coercivity = static_cast<DWORD>(slot.Coercivity);
        SarnetMagTrack& out = record->Tracks[track - 1];
        // The data follow the slot digit and its comma.
        const size_t length = strnlen(slot.Text, MAG_TEXT_CHARS);
        const CHAR* text = length >= 2 ? slot.Text + 2 : slot.Text + length;
        CHAR copy[MAG_TEXT_CHARS] = {};
        std::memcpy(copy, text, strnlen(text, MAG_TEXT_CHARS - 1));
        DWORD bits = 0;
        // A BitsPerChar outside the four encodings leaves the track's data all 0 and its Bits 0.
        if (track == 1 && ps.MagJis)
            bits = MagEncodeJis2(copy, out.Data);
        else if (slot.BitsPerChar == MAG_BITS_SEVEN)
            bits = MagEncodeIso7(copy, out.Data);
        else if (slot.BitsPerChar == MAG_BITS_FIVE)
            bits = MagEncodeIso5(copy, out.Data);
        else if (slot.BitsPerChar == MAG_BITS_BINARY)
            bits = MagBitsFromBinaryText(copy, out.Data);
        else if (slot.BitsPerChar == MAG_BITS_HEX)
            bits = MagBitsFromHexText(copy, out.Data);
        out.Bits = bits;
        out.Density = static_cast<DWORD>(slot.BitsPerInch);
    }
    if (any) {
        record->StartPosition = static_cast<DWORD>(ps.MagStartPosition);
        record->Verify = ps.MagVerify ? 3 : 0;
        record->Jis = ps.MagJis ? 1 : 0;
    }
    return any;
}
