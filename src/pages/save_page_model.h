// The Save/Restore page keeps no values of its own: only its pictures and its page handle.
#pragma once

#include "src/controls/page_picture.h"

// Two pictures on the classic page, three on the modern tab.
#define SAVE_PAGE_PICTURES 3

struct SavePageModel {
    PagePicture Pictures[SAVE_PAGE_PICTURES];
    HANDLE Page;
};
