/*
 * Converts typed values between the command line and output text. TakeValueOption reads the single
 * value option and builds the bytes of a REG_DWORD, REG_SZ or REG_BINARY value. FormatValue turns
 * stored bytes back into one line, writing bytes in the same lowercase hex that --binary accepts.
 * HexDump lays raw bytes out in rows of 16.
 */
#include "value_text.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace trvctl {
namespace {

std::string TypeName(DWORD type) {
    switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    case REG_QWORD: return "REG_QWORD";
    default: return "type " + std::to_string(type);
    }
}

// Two lowercase digits per byte with no separators, so the text can be given back to --binary as
// it is.
std::string Hex(const std::vector<BYTE>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (BYTE b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

bool ParseDword(const std::string& text, DWORD* value) {
    // strtoull would accept a sign and negate the value, turning "-1" into a large number, so any
    // leading sign is refused before parsing. Base 0 reads "0x10" as 16 and "010" as 8.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    // errno catches values beyond unsigned long long, *end catches trailing text, and the bound
    // catches anything above 32 bits. For example, "4294967296" is refused.
    if (errno || *end || v > 0xFFFFFFFFull) return false;
    *value = static_cast<DWORD>(v);
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHex(const std::string& text, std::vector<BYTE>* bytes) {
    // Odd lengths are refused, and empty text gives an empty value. Bytes are appended in order:
    // "01ab" gives 0x01 then 0xab.
    if (text.size() % 2) return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = HexValue(text[i]), lo = HexValue(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes->push_back(static_cast<BYTE>(hi * 16 + lo));
    }
    return true;
}

// The UTF-16 strings of a value up to its terminator (or its end).
std::vector<std::u16string> Strings(const std::vector<BYTE>& bytes) {
    // A trailing odd byte is dropped, so 7 bytes give 3 characters.
    std::u16string all(bytes.size() / 2, u'\0');
    if (!all.empty()) std::memcpy(all.data(), bytes.data(), all.size() * 2);
    std::vector<std::u16string> out;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find(u'\0', start);
        if (end == std::u16string::npos) end = all.size();
        // An empty string ends the list, so reading stops at a REG_MULTI_SZ's double terminator.
        if (end == start) break;
        out.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

} // namespace

int TakeValueOption(Args& args, TypedValue* value) {
    auto dword = args.Option("--dword");
    auto sz = args.Option("--sz");
    auto binary = args.Option("--binary");
    if (!args.error.empty()) return BadArgs(args.error);
    int given = (dword ? 1 : 0) + (sz ? 1 : 0) + (binary ? 1 : 0);
    // Exactly one option must be present; giving none, two or three returns kBadArgs.
    if (given != 1) return BadArgs("give the value with exactly one of --dword N, --sz TEXT, --binary HEX");
    if (dword) {
        DWORD v = 0;
        if (!ParseDword(*dword, &v)) return BadArgs("--dword takes a number from 0 to 4294967295: " + *dword);
        value->type = REG_DWORD;
        // The four bytes are taken in this machine's memory order.
        value->bytes.assign(reinterpret_cast<BYTE*>(&v), reinterpret_cast<BYTE*>(&v) + 4);
    } else if (sz) {
        std::u16string text = Wide(*sz);
        // The terminator is stored with the text, so "ab" becomes 6 bytes.
        text.push_back(u'\0');
        value->type = REG_SZ;
        value->bytes.resize(text.size() * 2);
        std::memcpy(value->bytes.data(), text.data(), value->bytes.size());
    } else {
        if (!ParseHex(*binary, &value->bytes))
            return BadArgs("--binary takes pairs of hex digits: " + *binary);
        value->type = REG_BINARY;
    }
    return kOk;
}

std::string FormatValue(DWORD type, const std::vector<BYTE>& bytes) {
    char text[64];
    // A DWORD or QWORD whose byte count does not match its type falls through to hex. A 4-byte
    // DWORD of 16 prints "REG_DWORD 0x00000010 (16)", and the longest QWORD line also fits in
    // text.
    if (type == REG_DWORD && bytes.size() == 4) {
        DWORD v;
        std::memcpy(&v, bytes.data(), 4);
        std::snprintf(text, sizeof text, "REG_DWORD 0x%08x (%u)", v, v);
        return text;
    }
    if (type == REG_QWORD && bytes.size() == 8) {
        unsigned long long v;
        std::memcpy(&v, bytes.data(), 8);
        std::snprintf(text, sizeof text, "REG_QWORD 0x%016llx (%llu)", v, v);
        return text;
    }
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        auto strings = Strings(bytes);
        // Only the first string is shown. An empty value prints the type name followed by a single
        // space.
        return TypeName(type) + " " + (strings.empty() ? std::string() : Utf8(strings[0]));
    }
    if (type == REG_MULTI_SZ) {
        std::string out = TypeName(type);
        for (const auto& s : Strings(bytes)) out += " \"" + Utf8(s) + "\"";
        return out;
    }
    // Any other type is printed as hex: REG_BINARY bytes 01 ab print "REG_BINARY 01ab".
    return TypeName(type) + " " + Hex(bytes);
}

std::string HexDump(const BYTE* data, size_t size) {
    std::string out;
    char line[32];
    for (size_t at = 0; at < size; at += 16) {
        // Each row starts with an eight-digit hex offset. Every byte adds a space before itself,
        // so the offset is followed by two spaces. The last row may be shorter, and a size of 0
        // gives empty text.
        std::snprintf(line, sizeof line, "%08zx ", at);
        out += line;
        for (size_t i = at; i < at + 16 && i < size; ++i) {
            std::snprintf(line, sizeof line, " %02x", data[i]);
            out += line;
        }
        out += '\n';
    }
    return out;
}

} // namespace trvctl
