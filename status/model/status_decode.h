// Turning what the monitors publish into the alert's message text and answer buttons: the main
// range's message code ("&&&RSL" + error number and detail, four digits each) and the second
// family's "StatusCode" (error number in the upper 16 bits, detail in the lower).
#pragma once

#include <string>

#include "plat/types.h"

// The show commands of the table.
#define BUTTON_HIDDEN 0
#define BUTTON_SHOWN 5

// One row per message: the captions (text ids) of buttons 1009 and 1010 and whether each shows.
struct StatusButtonRow {
    LONG Caption1;
    LONG Caption2;
    LONG Show1;
    LONG Show2;
};

#define STATUS_BUTTON_ROWS 87
extern const StatusButtonRow StatusButtonRows[STATUS_BUTTON_ROWS];

// The row of second-family messages whose error number selects no row of the table (1070 to
// 2047): the row of the family's general error, whose Cancel button lets the user clear the job.
#define SARNET_OUT_OF_TABLE_ROW 71

// What a message does to the alert.
struct AlertMessage {
    BOOL Changes = FALSE; // FALSE: text and buttons stay as they are
    std::u16string Text;
    int Row = -1;         // the button row, or -1: the buttons stay as they are
};

// The main range's rule: a descriptor not starting with "&&&" is shown as it is; message 0
// changes nothing; messages 1 to 38 show text 62050 + n followed by "nn:ss" with their row;
// anything else "Unknown Error".
AlertMessage DecodeMainRangeMessage(const CHAR* descriptor);
// The second family's rule; error numbers below 14 or above 9003 change nothing.
AlertMessage DecodeSarnetMessage(DWORD statusCode);
