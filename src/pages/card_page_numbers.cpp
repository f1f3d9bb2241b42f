/*
 * Turns an edit's text into a 32-bit number, taking only one decimal number with blanks around it,
 * and holding values beyond the range at its end.
 */
#include "src/pages/card_page_numbers.h"

EditNumberResult ParseEditNumber(LPCWSTR text, BOOL isSigned, LONG* value) {
    *value = 0;
    if (!text) return EDIT_EMPTY;
    while (*text == u' ') ++text;
    if (!*text) return EDIT_EMPTY;
    bool negative = false;
    if (isSigned && (*text == u'-' || *text == u'+')) negative = *text++ == u'-';
    if (*text < u'0' || *text > u'9') return EDIT_NOT_A_NUMBER;
    long long magnitude = 0;
    // Digits stop counting once the magnitude passes 2147483648, so a long run of digits cannot
    // overflow the long long; the clamp below then cuts it.
    for (; *text >= u'0' && *text <= u'9'; ++text)
        if (magnitude <= 0x80000000LL) magnitude = magnitude * 10 + (*text - u'0');
    while (*text == u' ') ++text;
    if (*text) return EDIT_NOT_A_NUMBER;
    // A negative value may reach 2147483648, so "-2147483648" fits exactly, while "-3000000000"
    // becomes -2147483648.
    const long long limit = negative ? 0x80000000LL : 0x7FFFFFFFLL;
    if (magnitude > limit) magnitude = limit;
    *value = static_cast<LONG>(negative ? -magnitude : magnitude);
    return EDIT_NUMBER;
}

EditNumberResult ReadEditNumber(HWND dialog, int id, BOOL isSigned, LONG* value) {
    WCHAR text[64] = {};
    const int length = GetDlgItemTextW(dialog, id, text, 64);
    // A text longer than the buffer is no number of ours: refuse it rather than read its start.
    if (length >= 63) {
        *value = 0;
        return EDIT_NOT_A_NUMBER;
    }
    return ParseEditNumber(text, isSigned, value);
}
