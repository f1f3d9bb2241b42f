// Menus: built with the menu functions or loaded from a module's menu template (plain or
// extended), looked up by command or position, and tracked as pop-ups. Tracking asks the
// automation's menu handler for the command instead of waiting for a click.
#include "text.hpp"
#include "windows/menus.hpp"
#include "windows/user_objects.hpp"
#include "windows/window.hpp"

namespace plat::win {
namespace {

// The table is created on the first call and never deleted. Every menu handle in this file is
// issued and resolved through it.
HandleTable<MenuObject>& Menus() {
    static auto* t = new HandleTable<MenuObject>(0x5C000000);
    return *t;
}

// Each new menu, whether top-level or pop-up, starts with no items. The popup flag is only
// recorded here, and the handle is whatever the table's Add returns.
HMENU AddMenu(bool popup) {
    auto m = std::make_shared<MenuObject>();
    m->popup = popup;
    return reinterpret_cast<HMENU>(Menus().Add(m));
}

// Does the same lookup as MenuOf but also sets the last error for an unknown handle, so public
// functions that report failure through GetLastError call this first.
std::shared_ptr<MenuObject> Need(HMENU menu) {
    auto m = MenuOf(menu);
    if (!m) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return m;
}

// Recursively turns parsed template items into items appended in template order. The menu must
// already exist, because the lookup result is used without a check; callers pass handles just made
// by AddMenu.
void Build(HMENU menu, const std::vector<MenuItemData>& items, bool extended) {
    auto m = MenuOf(menu);
    for (const auto& d : items) {
        MenuItem item;
        item.text = d.text;
        item.id = d.id;
        if (extended) {
            item.type = d.type;
            item.state = d.state;
        } else {
            // Plain templates pack type and state bits into one flags word, and the masks split
            // them apart. For example, MF_GRAYED | MF_MENUBREAK gives type MF_MENUBREAK and state
            // MF_GRAYED.
            item.type = d.type & (MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_BITMAP);
            item.state = d.type & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
            // A plain entry with no text, no children and id 0 becomes a separator even when its
            // flags lack MF_SEPARATOR.
            if (d.text.empty() && !d.popup && d.id == 0) item.type |= MF_SEPARATOR;
        }
        if (d.popup) {
            // The sub-menu is filled before its item is appended, so the whole sub-tree exists by
            // the time the parent holds it.
            item.sub = AddMenu(true);
            Build(item.sub, d.children, extended);
            // Plain-template pop-ups get an id with all bits set, as ItemFrom gives them. Extended
            // ones keep their template id, which FindItem can then match.
            item.id = extended ? d.id : 0xFFFFFFFFu;
        }
        m->items.push_back(item);
    }
}

// Works depth-first, removing sub-menus before the menu that holds them. An unknown handle returns
// quietly, so a sub-menu that is already gone is skipped.
void DestroyTree(HMENU menu) {
    auto m = MenuOf(menu);
    if (!m) return;
    for (auto& item : m->items)
        if (item.sub) DestroyTree(item.sub);
    Menus().Remove(menu);
}

// Converts the classic flags, id and text arguments into an item. With MF_POPUP, the id argument
// carries the sub-menu's handle instead of a command.
MenuItem ItemFrom(UINT flags, UINT_PTR id, LPCWSTR text) {
    MenuItem item;
    item.type = flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK);
    item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
    if (flags & MF_POPUP) {
        item.sub = reinterpret_cast<HMENU>(id);
        item.id = 0xFFFFFFFFu;
    } else {
        item.id = static_cast<UINT>(id);
    }
    // Only string items keep text; for separator, bitmap or owner-draw items the text is not read
    // as a string.
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) item.text = text;
    // For owner-draw items, the pointer value passed as text is kept as the item's data.
    if (flags & MF_OWNERDRAW) item.data = reinterpret_cast<ULONG_PTR>(text);
    return item;
}

} // namespace

std::shared_ptr<MenuObject> MenuOf(HMENU menu) { return Menus().Find(menu); }

// By position, only the given menu is checked. By command, the search goes depth-first, and owner
// and position report the menu that actually holds the match. Example: menu A holds [pop-up to B,
// 100] and B holds [101, 102]; looking up 102 returns B's second item with owner B and position 1.
MenuItem* FindItem(HMENU menu, UINT item, bool byPosition, HMENU* owner, int* position) {
    auto m = MenuOf(menu);
    if (!m) return nullptr;
    if (byPosition) {
        if (item >= m->items.size()) return nullptr;
        if (owner) *owner = menu;
        if (position) *position = int(item);
        return &m->items[item];
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItem& it = m->items[i];
        // Command items match on their id.
        if (!it.sub && it.id == item) {
            if (owner) *owner = menu;
            if (position) *position = int(i);
            return &it;
        }
        if (it.sub) {
            // The nested menu is searched before the pop-up item's own id is compared, so a
            // command inside wins over a pop-up item that carries the same id.
            if (MenuItem* found = FindItem(it.sub, item, false, owner, position)) return found;
            // A pop-up item can match only when its id was set, by an extended template or through
            // the item-info functions.
            if (it.id == item) {
                if (owner) *owner = menu;
                if (position) *position = int(i);
                return &it;
            }
        }
    }
    return nullptr;
}

} // namespace plat::win

using namespace plat;
using namespace plat::win;

PLATAPI HMENU CreateMenu(void) { return AddMenu(false); }
PLATAPI HMENU CreatePopupMenu(void) { return AddMenu(true); }

// Fails without creating a menu when the template cannot be loaded. The result is a non-pop-up
// menu whose pop-up items get pop-up sub-menus.
PLATAPI HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
    plat::MenuTemplateData t;
    if (!plat::LoadMenuTemplate(instance, name, &t)) return nullptr;
    HMENU menu = AddMenu(false);
    Build(menu, t.items, t.extended);
    return menu;
}

PLATAPI HMENU LoadMenuIndirectW(const void* menuTemplate) {
    plat::MenuTemplateData t;
    // No length comes with the pointer, so a fixed 65536 (1 << 16) is passed to the parser.
    if (!menuTemplate || !plat::ParseMenuTemplate(menuTemplate, 1 << 16, &t)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    HMENU menu = AddMenu(false);
    Build(menu, t.items, t.extended);
    return menu;
}

// Also destroys every sub-menu reachable from the menu's items.
PLATAPI BOOL DestroyMenu(HMENU menu) {
    if (!Need(menu)) return FALSE;
    DestroyTree(menu);
    return TRUE;
}

PLATAPI BOOL IsMenu(HMENU menu) { return MenuOf(menu) != nullptr; }

// Returns null for a bad handle, an out-of-range position or a non-pop-up item, without setting
// the last error.
PLATAPI HMENU GetSubMenu(HMENU menu, int position) {
    auto m = MenuOf(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return nullptr;
    return m->items[size_t(position)].sub;
}

// Returns -1 for an unknown handle.
PLATAPI int GetMenuItemCount(HMENU menu) {
    auto m = Need(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// Returns all bits set both for pop-up items and for bad input, so the two cases look the same to
// the caller.
PLATAPI UINT GetMenuItemID(HMENU menu, int position) {
    auto m = MenuOf(menu);
    if (!m || position < 0 || size_t(position) >= m->items.size()) return 0xFFFFFFFFu;
    const MenuItem& item = m->items[size_t(position)];
    return item.sub ? 0xFFFFFFFFu : item.id;
}

// The result combines type and state bits. For pop-ups it adds MF_POPUP and the sub-menu's item
// count shifted left 8 bits; for example, 3 items contribute 0x300.
PLATAPI UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    if (!Need(menu)) return 0xFFFFFFFFu;
    MenuItem* it = FindItem(menu, item, (flags & MF_BYPOSITION) != 0, nullptr, nullptr);
    if (!it) return 0xFFFFFFFFu;
    UINT state = it->type | it->state;
    if (it->sub) {
        auto sub = MenuOf(it->sub);
        state |= MF_POPUP | (UINT(sub ? sub->items.size() : 0) << 8);
    }
    return state;
}

PLATAPI int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags) {
    if (!Need(menu)) return 0;
    MenuItem* it = FindItem(menu, item, (flags & MF_BYPOSITION) != 0, nullptr, nullptr);
    if (!it) return 0;
    // Without a buffer, returns the text length in characters, not counting a terminator.
    if (!buffer || size <= 0) return static_cast<int>(it->text.size());
    return CopyOut(it->text, buffer, size);
}

PLATAPI BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
    auto m = Need(menu);
    if (!m) return FALSE;
    // The sub-menu handle is checked before anything changes, so a bad handle leaves the menu
    // untouched.
    if ((flags & MF_POPUP) && !MenuOf(reinterpret_cast<HMENU>(id))) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    m->items.push_back(ItemFrom(flags, id, text));
    return TRUE;
}

PLATAPI BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
    auto m = Need(menu);
    if (!m) return FALSE;
    size_t at = m->items.size();
    HMENU owner = menu;
    // A position past the end appends the item instead of failing.
    if (flags & MF_BYPOSITION) {
        if (position < m->items.size()) at = position;
    } else {
        int pos = -1;
        if (!FindItem(menu, position, false, &owner, &pos)) {
            SetLastError(ERROR_INVALID_PARAMETER); // the item before which to insert is missing
            return FALSE;
        }
        at = size_t(pos);
        // When matching by command, the target item may sit in a nested menu, so the menu to
        // insert into is switched to the owner FindItem reported.
        m = MenuOf(owner);
    }
    m->items.insert(m->items.begin() + ptrdiff_t(at), ItemFrom(flags, id, text));
    return TRUE;
}

PLATAPI BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
    if (!Need(menu)) return FALSE;
    MenuItem* it = FindItem(menu, position, (flags & MF_BYPOSITION) != 0, nullptr, nullptr);
    if (!it) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *it = ItemFrom(flags, id, text);
    return TRUE;
}

PLATAPI BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
    auto m = Need(menu);
    if (!m) return FALSE;
    // Accepts any size that reaches hbmpItem, so a structure that ends before that field is
    // accepted.
    if (!info || info->cbSize < offsetof(MENUITEMINFOW, hbmpItem)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MenuItem n;
    // Only the fields named in fMask are copied; the rest stay 0 or empty.
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) n.type = info->fType;
    if (info->fMask & MIIM_STATE) n.state = info->fState;
    if (info->fMask & MIIM_ID) n.id = info->wID;
    if (info->fMask & MIIM_SUBMENU) n.sub = info->hSubMenu;
    if (info->fMask & MIIM_DATA) n.data = info->dwItemData;
    // The separator test uses the type just copied, so a separator never takes text.
    if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData && !(n.type & MF_SEPARATOR))
        n.text = info->dwTypeData;
    size_t at = m->items.size();
    if (byPosition) {
        if (item < m->items.size()) at = item;
    } else {
        HMENU owner = menu;
        int pos = -1;
        // Unlike InsertMenuW, a command that is not found makes this append to the top menu
        // instead of failing.
        if (FindItem(menu, item, false, &owner, &pos)) {
            m = MenuOf(owner);
            at = size_t(pos);
        }
    }
    m->items.insert(m->items.begin() + ptrdiff_t(at), n);
    return TRUE;
}

PLATAPI BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFOW info) {
    if (!Need(menu)) return FALSE;
    MenuItem* it = FindItem(menu, item, byPosition != FALSE, nullptr, nullptr);
    // A null info is reported as item-not-found as well.
    if (!it || !info) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it->type;
    if (info->fMask & MIIM_STATE) info->fState = it->state;
    if (info->fMask & MIIM_ID) info->wID = it->id;
    if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it->sub;
    if (info->fMask & MIIM_DATA) info->dwItemData = it->data;
    if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
        // cch is set to the full text length whether or not anything was copied, so a caller can
        // size a buffer with a first call.
        if (info->dwTypeData && info->cch) CopyOut(it->text, info->dwTypeData, int(info->cch));
        info->cch = UINT(it->text.size());
    }
    return TRUE;
}

PLATAPI BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFOW info) {
    if (!Need(menu)) return FALSE;
    MenuItem* it = FindItem(menu, item, byPosition != FALSE, nullptr, nullptr);
    if (!it || !info) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) it->type = info->fType;
    if (info->fMask & MIIM_STATE) it->state = info->fState;
    if (info->fMask & MIIM_ID) it->id = info->wID;
    if (info->fMask & MIIM_SUBMENU) it->sub = info->hSubMenu;
    if (info->fMask & MIIM_DATA) it->data = info->dwItemData;
    // A null dwTypeData leaves the existing text unchanged.
    if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData) it->text = info->dwTypeData;
    return TRUE;
}

// Detaches the item from whichever menu holds it; a sub-menu it pointed to stays a valid handle.
PLATAPI BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    if (!Need(menu)) return FALSE;
    HMENU owner = menu;
    int pos = -1;
    if (!FindItem(menu, position, (flags & MF_BYPOSITION) != 0, &owner, &pos)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    auto m = MenuOf(owner);
    m->items.erase(m->items.begin() + pos);
    return TRUE;
}

PLATAPI BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    if (!Need(menu)) return FALSE;
    HMENU owner = menu;
    int pos = -1;
    if (!FindItem(menu, position, (flags & MF_BYPOSITION) != 0, &owner, &pos)) {
        SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
        return FALSE;
    }
    auto m = MenuOf(owner);
    // The sub-menu handle is read and its tree destroyed before the item is erased, because
    // erasing loses the handle.
    if (HMENU sub = m->items[size_t(pos)].sub) DestroyTree(sub);
    m->items.erase(m->items.begin() + pos);
    return TRUE;
}

// Returns the previous MF_CHECKED bit (0 or MF_CHECKED), or all bits set on failure. Only the
// MF_CHECKED bit of the argument is used.
PLATAPI DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    if (!Need(menu)) return 0xFFFFFFFFu;
    MenuItem* it = FindItem(menu, item, (check & MF_BYPOSITION) != 0, nullptr, nullptr);
    if (!it) return 0xFFFFFFFFu;
    DWORD old = it->state & MF_CHECKED;
    it->state = (it->state & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

// Returns the previous grayed and disabled bits, or -1 on failure.
PLATAPI BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    if (!Need(menu)) return -1;
    MenuItem* it = FindItem(menu, item, (enable & MF_BYPOSITION) != 0, nullptr, nullptr);
    if (!it) return -1;
    UINT old = it->state & (MF_GRAYED | MF_DISABLED);
    it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

PLATAPI BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
    auto m = Need(menu);
    if (!m) return FALSE;
    // The default mark is cleared on the top menu's direct items before the lookup, so a failed
    // lookup still leaves no default there. An item all-bits-set asks for no default at all.
    for (auto& it : m->items) it.state &= ~MF_DEFAULT;
    if (item == 0xFFFFFFFFu) return TRUE;
    MenuItem* it = FindItem(menu, item, byPosition != 0, nullptr, nullptr);
    if (!it) return FALSE;
    it->state |= MF_DEFAULT;
    return TRUE;
}

// Nothing is drawn or tracked on screen, and x, y and params are not read. The command comes from
// ChooseMenuCommand, between the entry and exit notifications unless TPM_NONOTIFY is given.
PLATAPI BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPVOID params) {
    if (!Need(menu)) return FALSE;
    if (!Get(owner)) return FALSE;
    bool notify = !(flags & TPM_NONOTIFY);
    if (notify) {
        SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    }
    UINT command = ChooseMenuCommand(menu, owner);
    // A disabled or unknown command cannot be chosen.
    if (command) {
        MenuItem* it = FindItem(menu, command, false, nullptr, nullptr);
        // Pop-up items, separators and grayed or disabled items are rejected just like unknown
        // commands.
        if (!it || it->sub || (it->state & (MF_GRAYED | MF_DISABLED)) || (it->type & MF_SEPARATOR))
            command = 0;
    }
    if (notify) {
        SendMessageW(owner, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
    }
    // With TPM_RETURNCMD the command is returned, 0 meaning none. Otherwise TRUE is returned even
    // when nothing was chosen.
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(command);
    // The command is posted, not sent, so the owner handles it after this call returns; the high
    // word 0 marks it as coming from a menu.
    if (command) PostMessageW(owner, WM_COMMAND, MAKELONG(WORD(command), 0), 0);
    return TRUE;
}

PLATAPI BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                            const RECT* rect) {
    // The reserved and rect arguments are not read.
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

// Tracking always finishes inside TrackPopupMenuEx, so there is never a menu left to end.
PLATAPI BOOL EndMenu(void) { return TRUE; }
