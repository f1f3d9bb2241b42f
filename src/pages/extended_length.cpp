/*
 * Reads a decimal length from text as a value scaled by 100, and writes a value back with two
 * decimals (imperial) or one (metric). It picks the image length limits by model, image type and
 * card size, clamps a value into them, and turns a tape choice into tenths of a millimetre.
 * ParseDecimalEdit and FormatDecimalEdit apply the two text functions to the IMAGE_SIZE_EDIT
 * control of the page window they are given.
 */
#include "src/pages/extended_length.h"

#include <algorithm>
#include <cstdio>

#include "plat/user.h"

// The largest LONG (LONG is 32 bits wide everywhere in the driver).
constexpr long long kLongMax = 0x7FFFFFFF;

LONG ParseDecimalText(LPCWSTR text) {
    if (!text) return 0;
    while (*text == u' ' || *text == u'\t') ++text;
    long long whole = 0;
    bool digits = false;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        digits = true;
        // Capping after each digit keeps whole at most kLongMax, so whole * 10 can never overflow
        // a long long, however many digits follow.
        whole = std::min<long long>(whole * 10 + (*text - u'0'), kLongMax);
    }
    long long fraction = 0;
    if (*text == u'.') {
        ++text;
        // Exactly two places are read. "3.5" gives fraction 50, "3." gives 0, and "3.456" gives
        // 45, leaving the 6 unread.
        for (int place = 0; place < 2; ++place) {
            fraction *= 10;
            if (*text >= u'0' && *text <= u'9') {
                digits = true;
                fraction += *text++ - u'0';
            }
        }
    }
    // A lone "." or blanks give no digits and so 0, while ".5" counts as a number and gives 50.
    if (!digits) return 0;
    // whole is at most kLongMax, so whole * 100 still fits a long long before the final cap. For
    // example, "12.34" gives 1234.
    return static_cast<LONG>(std::min<long long>(whole * 100 + fraction, kLongMax));
}

void FormatDecimalText(LONG value, BOOL imperial, WCHAR* text, int capacity) {
    if (!text || capacity <= 0) return;
    char narrow[32];
    if (imperial)
        std::snprintf(narrow, sizeof(narrow), "%d.%02d", static_cast<int>(value / 100),
                      static_cast<int>(value % 100));
    else
        std::snprintf(narrow, sizeof(narrow), "%d.%d", static_cast<int>(value / 10),
                      static_cast<int>(value % 10));
    int i = 0;
    // Copies the narrow text one character at a time, keeping at most capacity - 1 characters and
    // always terminating. For example, 1234 gives "12.34" imperial and "123.4" metric.
    for (; narrow[i] && i < capacity - 1; ++i) text[i] = static_cast<WCHAR>(narrow[i]);
    text[i] = 0;
}

LengthLimits ImageLengthLimits(SHORT model, SHORT imageType, SHORT cardSize, BOOL imperial) {
    const LengthLimits standard = imperial ? LengthLimits{339, 551} : LengthLimits{860, 1400};
    const LengthLimits extended = imperial ? LengthLimits{339, 1181} : LengthLimits{860, 3000};
    if (model == 1) {
        if (imageType == 4) return imperial ? LengthLimits{339, 1200} : LengthLimits{860, 3048};
        if (imageType == 3) return extended;
        return standard;
    }
    if ((model == 22 || model == 41) && cardSize >= 3 && cardSize <= 6) return extended;
    return standard;
}

LONG LimitImageLength(LONG value, LengthLimits limits) {
    return std::clamp(value, limits.Lower, limits.Upper);
}

LONG TapeLengthTenths(SHORT tapeIndex) {
    // Index 0, 1 and 2 give 1016, 1524 and 2032. Index 3, or any other value, gives 3048.
    return tapeIndex >= 0 && tapeIndex < 3 ? 1016 + 508 * tapeIndex : 3048;
}

LONG ParseDecimalEdit(HWND page) {
    WCHAR text[64] = {};
    GetDlgItemTextW(page, IMAGE_SIZE_EDIT, text, 64);
    return ParseDecimalText(text);
}

void FormatDecimalEdit(HWND page, LONG value, BOOL imperial) {
    WCHAR text[32];
    FormatDecimalText(value, imperial, text, 32);
    SetDlgItemTextW(page, IMAGE_SIZE_EDIT, text);
}
