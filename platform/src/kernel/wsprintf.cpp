// wsprintfW / wsprintfA: the platform's small printf. %s is text of the function's own width and
// %S of the other one (converted through the ANSI page); at most 1024 characters are written,
// the terminating zero included.
#include <algorithm>
#include <cstring>
#include <type_traits>
#include <string>

#include "codepages.hpp"
#include "plat/kernel.h"

using namespace plat;

namespace {

// The cap counts the terminating zero, so at most 1023 characters of text come back; Run stops
// reading the format once the output reaches the cap, and then cuts it back.
constexpr size_t kMaxOutput = 1024;

// FromNarrow and FromWide turn a run of characters into the formatter's own width: a change of
// width goes through the ANSI page, and the same width is copied as it is.
template <class Ch> std::basic_string<Ch> FromNarrow(const char* s, size_t n);
template <> std::u16string FromNarrow<char16_t>(const char* s, size_t n) {
    return AnsiToWide({s, n});
}
template <> std::string FromNarrow<char>(const char* s, size_t n) {
    return std::string(s, n);
}
template <class Ch> std::basic_string<Ch> FromWide(const char16_t* s, size_t n);
template <> std::u16string FromWide<char16_t>(const char16_t* s, size_t n) {
    return std::u16string(s, n);
}
template <> std::string FromWide<char>(const char16_t* s, size_t n) {
    return WideToAnsi({s, n});
}

// One conversion's flags, width, precision and size letter; a precision of -1 means none was
// given.
struct Spec {
    bool left = false, zero = false, alternate = false;
    int width = 0;
    int precision = -1;
    enum { Default, Short, Long, Wide64 } size = Default;
};

// The formatter works on its own va_copy of the argument list and ends that copy in its
// destructor; each conversion takes its arguments in format order.
template <class Ch> class Formatter {
  public:
    explicit Formatter(va_list args) { va_copy(args_, args); }
    ~Formatter() { va_end(args_); }

    std::basic_string<Ch> Run(const Ch* fmt) {
        // Once the cap is reached, the later conversions never read their arguments.
        while (*fmt && out_.size() < kMaxOutput) {
            if (*fmt != '%') {
                out_.push_back(*fmt++);
                continue;
            }
            ++fmt;
            Spec spec;
            for (;; ++fmt) {
                if (*fmt == '-')
                    spec.left = true;
                else if (*fmt == '0')
                    spec.zero = true;
                else if (*fmt == '#')
                    spec.alternate = true;
                else
                    break;
            }
            // Width and precision are clamped at 1024 on each digit, so "%99999d" pads to at most
            // 1024 characters before the final cut to 1023.
            for (; *fmt >= '0' && *fmt <= '9'; ++fmt)
                spec.width = std::min(spec.width * 10 + (*fmt - '0'), 1024);
            if (*fmt == '.') {
                spec.precision = 0;
                for (++fmt; *fmt >= '0' && *fmt <= '9'; ++fmt)
                    spec.precision = std::min(spec.precision * 10 + (*fmt - '0'), 1024);
            }
            // Only one size prefix is taken, and "I64" counts only when all three letters are
            // there; anything else leaves the size at Default.
            if (*fmt == 'l')
                spec.size = Spec::Long, ++fmt;
            else if (*fmt == 'h')
                spec.size = Spec::Short, ++fmt;
            else if (fmt[0] == 'I' && fmt[1] == '6' && fmt[2] == '4')
                spec.size = Spec::Wide64, fmt += 3;
            // A format that ends in "%" or in flags without a conversion letter stops the output
            // there.
            if (!*fmt) break;
            Convert(spec, *fmt++);
        }
        // One Pad can overshoot the cap; for example, a width of 1024 on the first conversion
        // gives 1024 characters, and the resize keeps 1023 so that the zero fits.
        if (out_.size() >= kMaxOutput) out_.resize(kMaxOutput - 1);
        return out_;
    }

  private:
    // Own width unless the size or the upper-case letter asks for the other one.
    bool WideText(const Spec& spec, bool upper) const {
        // 'l' always means wide text and 'h' always narrow, whatever the letter's case.
        if (spec.size == Spec::Long) return true;
        if (spec.size == Spec::Short) return false;
        bool own = std::is_same_v<Ch, char16_t>;
        // Example: in wsprintfA %s is narrow and %S wide; in wsprintfW it is the other way round.
        return upper ? !own : own;
    }

    void Convert(const Spec& spec, Ch c) {
        switch (c) {
        case 'd':
        case 'i': {
            // Without I64 the value is read as an int and widened; %hd then narrows it to short,
            // so 70000 prints as 4464.
            long long v = spec.size == Spec::Wide64 ? va_arg(args_, long long) : va_arg(args_, int);
            if (spec.size == Spec::Short) v = static_cast<short>(v);
            // The magnitude is negated in unsigned arithmetic, so the most negative long long
            // still prints its digits.
            Number(spec, v < 0, v < 0 ? 0ull - static_cast<unsigned long long>(v) : v, 10, false);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long long v = spec.size == Spec::Wide64 ? va_arg(args_, unsigned long long)
                                                             : va_arg(args_, unsigned int);
            if (spec.size == Spec::Short) v = static_cast<unsigned short>(v);
            Number(spec, false, v, c == 'u' ? 10 : 16, c == 'X');
            break;
        }
        case 'c':
        case 'C': {
            // A character reaches a variadic call promoted to int, so it is read as an int and
            // then cut to the chosen width.
            int v = va_arg(args_, int);
            std::basic_string<Ch> text;
            if (WideText(spec, c == 'C')) {
                char16_t w = static_cast<char16_t>(v);
                text = FromWide<Ch>(&w, 1);
            } else {
                char n = static_cast<char>(v);
                text = FromNarrow<Ch>(&n, 1);
            }
            Pad(spec, text);
            break;
        }
        case 's':
        case 'S': {
            std::basic_string<Ch> text;
            if (WideText(spec, c == 'S')) {
                auto* s = va_arg(args_, const char16_t*);
                // A null string prints as "(null)", still limited by the precision and padded to
                // the width.
                if (!s) s = u"(null)";
                size_t n = std::char_traits<char16_t>::length(s);
                // The precision caps how many source characters are taken, before any change of
                // width.
                if (spec.precision >= 0) n = std::min(n, static_cast<size_t>(spec.precision));
                text = FromWide<Ch>(s, n);
            } else {
                auto* s = va_arg(args_, const char*);
                if (!s) s = "(null)";
                size_t n = std::strlen(s);
                if (spec.precision >= 0) n = std::min(n, static_cast<size_t>(spec.precision));
                text = FromNarrow<Ch>(s, n);
            }
            Pad(spec, text);
            break;
        }
        default: // '%' and anything unknown stand for themselves
            out_.push_back(c);
            break;
        }
    }

    void Number(const Spec& spec, bool negative, unsigned long long v, unsigned base, bool upper) {
        const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
        std::basic_string<Ch> body;
        // With a do-while, a value of zero still gives one digit.
        do {
            body.insert(body.begin(), static_cast<Ch>(digits[v % base]));
            v /= base;
        } while (v);
        // The precision is the least count of digits, set before the sign and the 0x prefix; for
        // example, %.5d of 42 gives 00042.
        if (spec.precision >= 0 && body.size() < static_cast<size_t>(spec.precision))
            body.insert(0, spec.precision - body.size(), static_cast<Ch>('0'));
        std::basic_string<Ch> prefix;
        if (negative) prefix.push_back('-');
        if (spec.alternate && base == 16) {
            prefix.push_back('0');
            prefix.push_back(upper ? 'X' : 'x');
        }
        size_t len = prefix.size() + body.size();
        // Zero fill goes between the prefix and the digits, and only without '-' or a precision;
        // for example, %#08X of 255 gives 0X0000FF.
        if (spec.zero && !spec.left && spec.precision < 0 && static_cast<size_t>(spec.width) > len)
            body.insert(0, spec.width - len, static_cast<Ch>('0'));
        Pad(spec, prefix + body);
    }

    void Pad(const Spec& spec, const std::basic_string<Ch>& text) {
        // The width counts the characters of the finished text; a text that is already wider is
        // never cut.
        size_t fill = static_cast<size_t>(spec.width) > text.size() ? spec.width - text.size() : 0;
        if (!spec.left) out_.append(fill, static_cast<Ch>(' '));
        out_.append(text);
        if (spec.left) out_.append(fill, static_cast<Ch>(' '));
    }

    va_list args_;
    std::basic_string<Ch> out_;
};

// A null destination or format fails with ERROR_INVALID_PARAMETER and 0; otherwise dst needs room
// for the text and its zero, which together are at most kMaxOutput characters.
template <class Ch> int Write(Ch* dst, const Ch* fmt, va_list args) {
    if (!dst || !fmt) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::basic_string<Ch> text = Formatter<Ch>(args).Run(fmt);
    std::memcpy(dst, text.c_str(), (text.size() + 1) * sizeof(Ch));
    // The count returned leaves out the terminating zero.
    return static_cast<int>(text.size());
}

} // namespace

PLATAPI int wvsprintfW(LPWSTR dst, LPCWSTR fmt, va_list args) {
    return Write(dst, fmt, args);
}
PLATAPI int wvsprintfA(LPSTR dst, LPCSTR fmt, va_list args) {
    return Write(dst, fmt, args);
}

// The variadic forms gather their arguments and share Write with the va_list forms.
PLATAPI int wsprintfW(LPWSTR dst, LPCWSTR fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = Write(dst, fmt, args);
    va_end(args);
    return n;
}

PLATAPI int wsprintfA(LPSTR dst, LPCSTR fmt, ...) {
    va_list args;
    va_start(args, fmt);
    int n = Write(dst, fmt, args);
    va_end(args);
    return n;
}
