// Menu objects of the window system.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/user.h"

#ifndef ERROR_MENU_ITEM_NOT_FOUND
#define ERROR_MENU_ITEM_NOT_FOUND 1456L
#endif

namespace plat::win {

struct MenuItem {
    UINT type = 0;  // MFT_* (MF_SEPARATOR, MF_BITMAP, ...)
    UINT state = 0; // MFS_* (MF_GRAYED, MF_CHECKED, MF_DEFAULT, ...)
    UINT id = 0;
    HMENU sub = nullptr;
    std::u16string text;
    ULONG_PTR data = 0;
};

struct MenuObject {
    std::vector<MenuItem> items;
    bool popup = false;
};

std::shared_ptr<MenuObject> MenuOf(HMENU menu);
// An item by command (searching sub-menus) or by position, with the menu that holds it.
MenuItem* FindItem(HMENU menu, UINT item, bool byPosition, HMENU* owner, int* position);
// The automation's choice for a tracked pop-up menu (0: none).
UINT ChooseMenuCommand(HMENU menu, HWND owner);

} // namespace plat::win
