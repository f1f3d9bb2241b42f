// MultiByteToWideChar / WideCharToMultiByte: UTF-8 and the single-byte pages are converted here,
// the East-Asian double-byte pages (and any other page number) through glibc's iconv.
#include "codepages.hpp"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <iconv.h>
#include <unordered_map>

#include "codepage_tables.hpp"
#include "plat/kernel.h"
#include "process_settings.hpp"
#include "text.hpp"

namespace plat {
namespace {

// The value callers pass for the thread's ANSI page; ResolveCodePage treats it exactly like
// CP_ACP.
constexpr UINT kThreadAcp = 3;
constexpr char16_t kReplacement = 0xFFFD;

// ---- UTF-8 -------------------------------------------------------------------------------------

// Decodes one scalar value at in[i]; returns the bytes used, 0 for an invalid sequence.
size_t DecodeUtf8At(std::string_view in, size_t i, char32_t& cp) {
    // Reads the byte at k as unsigned, so lead and continuation bytes compare as 0x80-0xFF rather
    // than as negative chars.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(in[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        cp = c;
        return 1;
    }
    size_t len;
    char32_t min;
    // Leads 0xC0 and 0xC1 are refused here because they could only start an overlong two-byte
    // form, and 0xF5-0xFF because they would go past U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the input is invalid; for example, a lone 0xE2 as the last
    // byte returns 0.
    if (i + len > in.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // min rejects overlong forms that the lead check cannot catch: E0 80 80 builds cp 0, which is
    // below 0x800, so it returns 0. UTF-16 surrogate values are refused as well.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

// Non-strict mode skips one byte per failure. A four-byte lead followed by one continuation byte
// at the end therefore gives two U+FFFD, because the continuation byte alone also fails.
ConvertResult DecodeUtf8(std::string_view in, bool strict, std::u16string& out) {
    for (size_t i = 0; i < in.size();) {
        char32_t cp;
        size_t used = DecodeUtf8At(in, i, cp);
        if (used == 0) {
            if (strict) return ConvertResult::InvalidInput;
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        i += used;
        // Splits a supplementary character into a surrogate pair. U+1F600 minus 0x10000 is 0xF600,
        // whose top ten bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return ConvertResult::Ok;
}

void EncodeUtf8(std::u16string_view in, std::string& out) {
    // Lone surrogates become U+FFFD, as in the layer's own UTF-8 helper.
    out += Utf16ToUtf8(in);
}

// ---- single-byte tables ------------------------------------------------------------------------

void DecodeTable(const char16_t* high, std::string_view in, std::u16string& out) {
    for (char ch : in) {
        auto b = static_cast<unsigned char>(ch);
        // high holds 128 entries, one for each byte 0x80-0xFF, so b - 0x80 always indexes within
        // it.
        out.push_back(b < 0x80 ? b : high[b - 0x80]);
    }
}

// Builds the reverse maps for all four table pages once, on the first call. The local static is
// initialised thread-safely and never freed. at() throws for any other page, so callers only come
// here after SingleByteTable(page) returned a table.
const std::unordered_map<char16_t, char>& ReverseTable(UINT page) {
    static const auto* maps = [] {
        auto* m = new std::unordered_map<UINT, std::unordered_map<char16_t, char>>;
        for (UINT p : {1250u, 1251u, 1252u, 1254u}) {
            auto& r = (*m)[p];
            const char16_t* t = SingleByteTable(p);
            for (int b = 0; b < 128; ++b)
                r.emplace(t[b], static_cast<char>(0x80 + b));
        }
        return m;
    }();
    return maps->at(page);
}

void EncodeTable(UINT page, std::u16string_view in, std::string_view defaultChar, std::string& out,
                 bool* usedDefault) {
    const auto& reverse = ReverseTable(page);
    for (size_t i = 0; i < in.size(); ++i) {
        char16_t c = in[i];
        // Units below 0x80 are ASCII on every table page, so they need no lookup.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        if (auto it = reverse.find(c); it != reverse.end()) {
            out.push_back(it->second);
            continue;
        }
        // A surrogate pair is one character: one default character for both units.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < in.size() && in[i + 1] >= 0xDC00 &&
            in[i + 1] < 0xE000)
            ++i;
        out.append(defaultChar);
        *usedDefault = true;
    }
}

// ---- iconv -------------------------------------------------------------------------------------

std::string IconvName(UINT page) {
    // For example, 932 becomes "CP932"; the page is then resolved by glibc's iconv, and a name it
    // does not know makes iconv_open fail.
    return "CP" + std::to_string(page);
}

// One conversion descriptor, closed when the conversion ends.
class Iconv {
  public:
    Iconv(const std::string& to, const std::string& from)
        : cd_(iconv_open(to.c_str(), from.c_str())) {}
    ~Iconv() {
        if (ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    // iconv_open reports failure with (iconv_t)-1, so that value marks a descriptor that must not
    // be used or closed.
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // Converts as much as it can; returns iconv's result and errno in err.
    size_t Step(const char*& in, size_t& inLeft, std::string& out, int& err) {
        // Output goes through a fixed 512-byte buffer. When it fills, iconv fails with E2BIG after
        // converting what fit, and the callers simply call Step again.
        char buffer[512];
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        auto* src = const_cast<char*>(in);
        size_t r = iconv(cd_, &src, &inLeft, &dst, &dstLeft);
        // errno is saved at once, before append can run and change it.
        err = errno;
        in = src;
        out.append(buffer, dst - buffer);
        return r;
    }
    // Passing all null pointers returns the descriptor to its initial shift state after an error.
    void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

  private:
    iconv_t cd_;
};

ConvertResult DecodeIconv(UINT page, std::string_view in, bool strict, std::u16string& out) {
    Iconv cv("UTF-16LE", IconvName(page));
    if (!cv.ok()) return ConvertResult::UnsupportedPage;
    std::string bytes;
    const char* p = in.data();
    size_t left = in.size();
    // Assembles the UTF-16LE bytes iconv produced into code units, low byte first; for example,
    // bytes 0x42 0x30 become U+3042.
    auto flush = [&] {
        for (size_t k = 0; k + 1 < bytes.size(); k += 2)
            out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[k]) |
                                                (static_cast<unsigned char>(bytes[k + 1]) << 8)));
        bytes.clear();
    };
    while (left > 0) {
        int err = 0;
        // A result other than (size_t)-1 means iconv consumed all the input, so left is 0 and the
        // loop ends.
        if (cv.Step(p, left, bytes, err) != static_cast<size_t>(-1)) continue;
        if (err == E2BIG) continue;
        if (strict) return ConvertResult::InvalidInput;
        // Output gathered so far is flushed before the '?' so the replacement lands in its place
        // in the text.
        flush();
        out.push_back(u'?');
        cv.Reset();
        if (err == EILSEQ) {
            ++p, --left; // skip the byte that starts no character and go on
        } else {
            break; // EINVAL: a lead byte at the very end
        }
    }
    flush();
    return ConvertResult::Ok;
}

ConvertResult EncodeIconv(UINT page, std::u16string_view in, std::string_view defaultChar,
                          std::string& out, bool* usedDefault) {
    Iconv cv(IconvName(page), "UTF-16LE");
    if (!cv.ok()) return ConvertResult::UnsupportedPage;
    std::string le;
    // The input is laid out as UTF-16LE bytes, low byte first, to match the "UTF-16LE" source
    // encoding given to iconv.
    le.reserve(in.size() * 2);
    for (char16_t c : in) {
        le.push_back(static_cast<char>(c & 0xFF));
        le.push_back(static_cast<char>(c >> 8));
    }
    const char* p = le.data();
    size_t left = le.size();
    while (left > 0) {
        int err = 0;
        if (cv.Step(p, left, out, err) != static_cast<size_t>(-1)) continue;
        if (err == E2BIG) continue;
        out.append(defaultChar);
        *usedDefault = true;
        cv.Reset();
        if (err != EILSEQ) break; // a high surrogate at the very end
        // Skip the character iconv could not map: two units for a surrogate pair.
        char16_t unit = static_cast<unsigned char>(p[0]) | (static_cast<unsigned char>(p[1]) << 8);
        // A high surrogate with its partner still in the input covers four bytes; any other unit
        // covers two.
        size_t skip = (unit >= 0xD800 && unit < 0xDC00 && left >= 4) ? 4 : 2;
        p += skip, left -= skip;
    }
    return ConvertResult::Ok;
}

} // namespace

UINT ResolveCodePage(UINT codePage) {
    // The OEM page follows from the ANSI page. 1250, 1251 and 1254 have their own OEM pages, the
    // double-byte pages serve as their own OEM page, and every other ANSI page, 1252 included,
    // gets 850. Values other than these three pass through unchanged.
    if (codePage == CP_ACP || codePage == kThreadAcp) return AnsiCodePage();
    if (codePage == CP_OEMCP) {
        switch (AnsiCodePage()) {
        case 1250:
            return 852;
        case 1251:
            return 866;
        case 1254:
            return 857;
        case 932:
        case 936:
        case 949:
        case 950:
            return AnsiCodePage();
        default:
            return 850;
        }
    }
    return codePage;
}

ConvertResult DecodeCodePage(UINT codePage, std::string_view in, bool strict, std::u16string& out) {
    // The order matters: UTF-8 first, then the four table pages, and only then iconv. A page iconv
    // cannot open yields UnsupportedPage.
    UINT page = ResolveCodePage(codePage);
    if (page == CP_UTF8) return DecodeUtf8(in, strict, out);
    if (const char16_t* high = SingleByteTable(page)) {
        DecodeTable(high, in, out);
        return ConvertResult::Ok;
    }
    return DecodeIconv(page, in, strict, out);
}

ConvertResult EncodeCodePage(UINT codePage, std::u16string_view in, std::string_view defaultChar,
                             std::string& out, bool* usedDefault) {
    UINT page = ResolveCodePage(codePage);
    bool ignored = false;
    // Both fallbacks make the encoders free to write *usedDefault and defaultChar without null or
    // empty checks.
    if (!usedDefault) usedDefault = &ignored;
    if (defaultChar.empty()) defaultChar = "?";
    if (page == CP_UTF8) {
        // UTF-8 can encode every character, so usedDefault is never set on this path.
        EncodeUtf8(in, out);
        return ConvertResult::Ok;
    }
    if (SingleByteTable(page)) {
        EncodeTable(page, in, defaultChar, out, usedDefault);
        return ConvertResult::Ok;
    }
    return EncodeIconv(page, in, defaultChar, out, usedDefault);
}

std::u16string AnsiToWide(std::string_view s) {
    std::u16string out;
    // The result is ignored. On a page iconv cannot open, the output stays empty, and invalid
    // bytes become replacement characters.
    DecodeCodePage(CP_ACP, s, false, out);
    return out;
}

std::string WideToAnsi(std::u16string_view s) {
    std::string out;
    // Passing an empty default character makes unmappable characters come out as '?'.
    EncodeCodePage(CP_ACP, s, {}, out, nullptr);
    return out;
}

} // namespace plat

using namespace plat;

namespace {

// The two-call pattern: no buffer asks for the size; a short one fails and tells so.
template <class Ch> int Deliver(const std::basic_string<Ch>& out, Ch* dst, int dstLen) {
    // A dstLen of 0 asks only for the size, counted in units of Ch and including a terminator if
    // the source length covered one.
    if (dstLen == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<size_t>(dstLen)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dst, out.data(), out.size() * sizeof(Ch));
    return static_cast<int>(out.size());
}

bool IsDoubleBytePage(UINT codePage) {
    // The page is resolved first, so CP_ACP counts as double-byte when the process's ANSI page is
    // 932, 936, 949 or 950.
    UINT page = ResolveCodePage(codePage);
    return page == 932 || page == 936 || page == 949 || page == 950;
}

// Sets the last error for each failing result and returns true for any result other than Ok.
bool Fails(ConvertResult r) {
    if (r == ConvertResult::UnsupportedPage) SetLastError(ERROR_INVALID_PARAMETER);
    if (r == ConvertResult::InvalidInput) SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return r != ConvertResult::Ok;
}

} // namespace

PLATAPI int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLen, LPWSTR dst,
                                int dstLen) {
    if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A length of -1 takes in the terminating NUL, so the output ends with a NUL too and the
    // returned count includes it.
    size_t n = srcLen == -1 ? std::strlen(src) + 1 : static_cast<size_t>(srcLen);
    std::u16string out;
    if (Fails(DecodeCodePage(codePage, {src, n}, (flags & MB_ERR_INVALID_CHARS) != 0, out)))
        return 0;
    return Deliver(out, dst, dstLen);
}

PLATAPI int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int srcLen, LPSTR dst,
                                int dstLen, LPCSTR defaultChar, LPBOOL usedDefault) {
    if (!src || srcLen == 0 || srcLen < -1 || dstLen < 0 || (dstLen > 0 && !dst)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // UTF-8 shows every character, so a default character makes no sense there.
    if (ResolveCodePage(codePage) == CP_UTF8 && (defaultChar || usedDefault)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n =
        srcLen == -1 ? std::char_traits<char16_t>::length(src) + 1 : static_cast<size_t>(srcLen);
    std::string out;
    bool used = false;
    // The default character is one character of the page: two bytes only on a double-byte page.
    std::string_view fallback;
    // Only as many bytes as one character of the page are taken. With "ab" as the default, page
    // 1252 uses "a" and page 932 uses "ab". An empty string leaves fallback empty, and the encoder
    // then uses '?'.
    if (defaultChar && *defaultChar)
        fallback = std::string_view(defaultChar, IsDoubleBytePage(codePage)
                                                     ? std::min<size_t>(std::strlen(defaultChar), 2)
                                                     : 1);
    if (Fails(EncodeCodePage(codePage, {src, n}, fallback, out, &used))) return 0;
    // *usedDefault is written only when the conversion succeeded.
    if (usedDefault) *usedDefault = used ? TRUE : FALSE;
    return Deliver(out, dst, dstLen);
}
