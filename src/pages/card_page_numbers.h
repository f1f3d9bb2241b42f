// Numbers typed into the edits of the card pages' dialogs, read strictly.
#pragma once

#include "plat/user.h"

// Reading a number typed into an edit: the whole text is one decimal number (a sign only where
// signed numbers are read, blanks around it allowed); a value beyond the 32-bit range is held at
// the range's end rather than wrapped.
enum EditNumberResult { EDIT_NUMBER, EDIT_EMPTY, EDIT_NOT_A_NUMBER };
EditNumberResult ReadEditNumber(HWND dialog, int id, BOOL isSigned, LONG* value);
// The same for a text.
EditNumberResult ParseEditNumber(LPCWSTR text, BOOL isSigned, LONG* value);
