/*
 * Decodes the two status sources into an AlertMessage: a main-range descriptor or a second-family
 * status code is mapped to a text id and a button row, the localised text gets the numbers
 * appended, and the row indexes StatusButtonRows, whose 87 entries reuse six caption and
 * visibility pairs.
 */
#include "status/model/status_decode.h"

#include <cstring>

#include "plat/kernel.h"
#include "status/model/message_localiser.h"
#include "status/model/resource_ids.h"

#define MAIN_RANGE_LAST_MESSAGE 38
#define SARNET_FIRST_ERROR 14
#define SARNET_LAST_ERROR 9003

namespace {

constexpr StatusButtonRow OkCancel = {IDS_OK, IDS_CANCEL, BUTTON_HIDDEN, BUTTON_SHOWN};
constexpr StatusButtonRow OkNone = {IDS_OK, IDS_CANCEL, BUTTON_HIDDEN, BUTTON_HIDDEN};
constexpr StatusButtonRow RetryCancel = {IDS_RETRY, IDS_CANCEL, BUTTON_SHOWN, BUTTON_SHOWN};
constexpr StatusButtonRow Clean = {IDS_CLEAN_NOW, IDS_CLEAN_LATER, BUTTON_SHOWN, BUTTON_SHOWN};
constexpr StatusButtonRow CancelOnly = {IDS_RETRY, IDS_CANCEL, BUTTON_HIDDEN, BUTTON_SHOWN};
constexpr StatusButtonRow RetryNone = {IDS_RETRY, IDS_CANCEL, BUTTON_HIDDEN, BUTTON_HIDDEN};

// A decimal number of exactly four digits, or -1.
int FourDigits(const CHAR* text, size_t length, size_t at) {
    // Text ending before the four digits is rejected; e.g. "0012" gives 12 and "00a2" gives -1.
    if (length < at + 4) return -1;
    int value = 0;
    for (size_t i = at; i < at + 4; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

std::u16string Format(LPCWSTR format, int a, int b) {
    WCHAR numbers[64];
    wsprintfW(numbers, format, a, b);
    return numbers;
}

AlertMessage WithRow(UINT textId, LPCWSTR numberFormat, int a, int b, int row) {
    AlertMessage m;
    m.Changes = TRUE;
    m.Text = LocalText(textId) + Format(numberFormat, a, b);
    m.Row = row;
    return m;
}

} // namespace

const StatusButtonRow StatusButtonRows[STATUS_BUTTON_ROWS] = {
    OkCancel,    OkNone,      RetryCancel, RetryCancel, OkNone,      OkNone,      OkNone,      OkNone,      // 0-7
    OkNone,      OkNone,      OkCancel,    OkCancel,    OkNone,      OkNone,      OkNone,      OkCancel,    // 8-15
    OkNone,      OkNone,      OkNone,      RetryCancel, OkCancel,    Clean,       OkCancel,    OkNone,      // 16-23
    OkNone,      OkCancel,    OkCancel,    OkCancel,    OkCancel,    RetryCancel, RetryCancel, OkNone,      // 24-31
    OkNone,      OkNone,      OkCancel,    OkCancel,    OkCancel,    OkCancel,    OkCancel,    CancelOnly,  // 32-39
    CancelOnly,  CancelOnly,  CancelOnly,  RetryCancel, RetryCancel, RetryCancel, RetryCancel, RetryCancel, // 40-47
    RetryNone,   RetryNone,   RetryNone,   RetryCancel, CancelOnly,  RetryCancel, RetryCancel, RetryCancel, // 48-55
    RetryCancel, CancelOnly,  CancelOnly,  CancelOnly,  CancelOnly,  RetryCancel, RetryCancel, CancelOnly,  // 56-63
    CancelOnly,  CancelOnly,  CancelOnly,  CancelOnly,  CancelOnly,  CancelOnly,  CancelOnly,  CancelOnly,  // 64-71
    CancelOnly,  CancelOnly,  RetryCancel, RetryCancel, RetryCancel, RetryCancel, RetryCancel, RetryCancel, // 72-79
    RetryCancel, RetryCancel, RetryNone,   RetryNone,   RetryNone,   RetryNone,   RetryNone,                // 80-86
};

AlertMessage DecodeMainRangeMessage(const CHAR* descriptor) {
    AlertMessage m;
    if (!descriptor) return m;
    size_t length = strnlen(descriptor, 256);
    if (std::strncmp(descriptor, "&&&", 3) != 0) {
        // Shown as it stands: at most 255 characters of the ANSI text.
        WCHAR text[256] = {};
        // The length is capped at 255 so the last slot of text stays free for the terminator; a
        // failed conversion leaves an empty text that still replaces the alert's.
        int n = MultiByteToWideChar(CP_ACP, 0, descriptor, int(length < 255 ? length : 255), text, 255);
        text[n > 0 ? n : 0] = 0;
        m.Changes = TRUE;
        m.Text = text;
        return m;
    }
    // The number is read from offset 6 and the detail from offset 11; e.g. "&&&RSL0012:0003" gives
    // 12 and 3.
    int number = FourDigits(descriptor, length, 6);
    int detail = FourDigits(descriptor, length, 11);
    if (number == 0) return m;
    // A number that is not four digits is -1 and so becomes "Unknown Error"; a detail that is not
    // four digits stays -1 and prints as "-1".
    if (number < 0 || number > MAIN_RANGE_LAST_MESSAGE) {
        m.Changes = TRUE;
        m.Text = u"Unknown Error";
        return m;
    }
    // Message 12 with detail 3 shows text 62062 followed by "12:03" and takes row 12.
    return WithRow(IDS_MAIN_MESSAGE_BASE + UINT(number), u"%02d:%02d", number, detail, number);
}

AlertMessage DecodeSarnetMessage(DWORD statusCode) {
    AlertMessage m;
    // E.g. 0x04060002 gives error 1030 and detail 2.
    int error = int(HIWORD(statusCode));
    int detail = int(LOWORD(statusCode));
    if (statusCode == 0 || error < SARNET_FIRST_ERROR || error > SARNET_LAST_ERROR) return m;
    UINT text;
    int row;
    // The cases are tried in this order, so 1024 to 2047 is matched before any later one. Error
    // 1030 takes text 64007 and row 49; from 1039 on the row is 41 + (error - 1024), so 1040 takes
    // row 57.
    if (error >= 1024 && error <= 2047) {
        text = 64001 + UINT(error - 1024);
        row = error <= 1038 ? 43 + (error - 1024) : 41 + (error - 1024);
    } else if (error >= 9000) {
        text = 64410 + UINT(error - 9000);
        row = 72 + (error - 9000);
    } else if (error == 104) {
        text = 64304;
        row = 41;
    } else if (error == 111 || error == 115) {
        text = 64200 + UINT(error);
        row = 42;
    } else if (error == 14 || error == 15) {
        text = 64088 + UINT(error);
        row = 39 + (error - 14);
    } else if (error >= 2048 && error <= 2055) {
        text = 64350 + UINT(error - 2048);
        row = 70;
    } else {
        text = IDS_SARNET_GENERAL_ERROR;
        row = 71;
    }
    // Only the first case can run past the table: error 1070 gives row 87, which becomes row 71.
    if (row >= STATUS_BUTTON_ROWS) row = SARNET_OUT_OF_TABLE_ROW;
    return WithRow(text, u"%d.%d", error, detail, row);
}
