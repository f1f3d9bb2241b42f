/*
 * Formats the job check's messages. It walks the format string once and hands each output
 * character to a writer that stores it while room remains. The writer also counts every character
 * offered, so a text that is cut short still reports the full size it needs.
 */
#include "src/query_message.h"

#include <cstdarg>

#include "plat/kernel.h"
#include "plat/resource.h"

#define MESSAGE_TEXT_CHARS 256

namespace {

// Puts characters into the destination while room is left and counts every character offered.
struct MessageWriter {
    LPWSTR Destination;
    DWORD Room;
    DWORD Written;
    DWORD Offered;

    void Put(WCHAR c) {
        // With Room 0 the test Written + 1 < Room is never true, so nothing is stored and only
        // Offered grows.
        if (Destination && Written + 1 < Room) Destination[Written++] = c;
        ++Offered;
    }
    void PutText(LPCWSTR text) {
        for (; text && *text; ++text) Put(*text);
    }
    void PutNumber(DWORD value, DWORD base, bool upper) {
        // Twelve digits is enough: a 32-bit value has at most 10 decimal or 8 hexadecimal digits.
        WCHAR digits[12];
        int n = 0;
        // The digits are produced least significant first and put out in reverse. For example, 255
        // in base 16 gives "f", "f", and zero gives the single digit "0".
        do {
            const DWORD digit = value % base;
            digits[n++] = static_cast<WCHAR>(digit < 10 ? u'0' + digit
                                                        : (upper ? u'A' : u'a') + digit - 10);
            value /= base;
        } while (value);
        while (n) Put(digits[--n]);
    }
};

} // namespace

DWORD FormatQueryMessage(HINSTANCE module, LPWSTR destination, DWORD room, LPDWORD needed,
                         LPCWSTR format, ...) {
    MessageWriter out = {destination, room, 0, 0};
    va_list args;
    va_start(args, format);
    for (const WCHAR* p = format; p && *p; ++p) {
        if (*p != u'%') {
            out.Put(*p);
            continue;
        }
        // A "%" that ends the format ends the formatting, and nothing is put for it.
        const WCHAR kind = *++p;
        if (!kind) break;
        switch (kind) {
        case u'!': {
            WCHAR text[MESSAGE_TEXT_CHARS] = {};
            if (LoadStringW(module, va_arg(args, UINT), text, MESSAGE_TEXT_CHARS) > 0)
                out.PutText(text);
            break;
        }
        case u's': out.PutText(va_arg(args, LPCWSTR)); break;
        case u'd': {
            const LONG value = va_arg(args, LONG);
            if (value < 0) out.Put(u'-');
            // Negating as unsigned keeps the most negative value exact: -2147483648 is printed as
            // "-2147483648".
            out.PutNumber(value < 0 ? 0u - static_cast<DWORD>(value) : static_cast<DWORD>(value),
                          10, false);
            break;
        }
        case u'u': out.PutNumber(va_arg(args, DWORD), 10, false); break;
        case u'x': out.PutNumber(va_arg(args, DWORD), 16, false); break;
        case u'X': out.PutNumber(va_arg(args, DWORD), 16, true); break;
        case u'c': out.Put(static_cast<WCHAR>(va_arg(args, int))); break;
        default: out.Put(kind); break;
        }
    }
    va_end(args);
    // For example, with room 4 and the text "Hello", "Hel" and a zero are stored, *needed becomes
    // 6 and the return is 3.
    if (destination && room > 0) destination[out.Written] = 0;
    if (needed) *needed = out.Offered + 1;
    return out.Written;
}
