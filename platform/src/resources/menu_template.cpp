// Menu templates, plain (MENU) and extended (MENUEX), parsed into a tree of items.
#include "byte_reader.hpp"
#include "plat/resource.h"

using namespace plat::res;

namespace plat {

namespace {

// Plain-template flag bits; the end bit also marks the last item of a level in extended templates.
constexpr WORD kPopup = 0x0010; // plain item flag: has children
constexpr WORD kEnd = 0x0080;   // last item of its level
constexpr WORD kExPopup = 0x0001;
// Menus nest a few levels; damaged data must not recurse without end.
constexpr int kMaxDepth = 16;

// Reads items until one carries the end bit; a popup carries no id and its children follow its
// text at once, read one level deeper, so depth 17 fails.
bool ParsePlainLevel(ByteReader& r, int depth, std::vector<MenuItemData>* items) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        MenuItemData item;
        WORD flags = r.U16();
        item.popup = (flags & kPopup) != 0;
        // type keeps every flag but the end bit, the popup bit included.
        item.type = flags & ~kEnd;
        if (!item.popup) item.id = r.U16();
        item.text = r.String();
        if (!r.ok()) return false;
        if (item.popup && !ParsePlainLevel(r, depth + 1, &item.children)) return false;
        items->push_back(std::move(item));
        if (flags & kEnd) return true;
    }
}

bool ParseExLevel(ByteReader& r, int depth, std::vector<MenuItemData>* items) {
    if (depth > kMaxDepth) return false;
    for (;;) {
        // Each extended item starts on a 4-byte boundary, and a popup's help id follows its padded
        // text before its children.
        r.Align(4);
        MenuItemData item;
        item.type = r.U32();
        item.state = r.U32();
        item.id = r.U32();
        WORD flags = r.U16();
        item.text = r.String();
        r.Align(4);
        if (!r.ok()) return false;
        item.popup = (flags & kExPopup) != 0;
        if (item.popup) {
            item.helpId = r.U32();
            if (!r.ok() || !ParseExLevel(r, depth + 1, &item.children)) return false;
        }
        items->push_back(std::move(item));
        if (flags & kEnd) return true;
    }
}

} // namespace

bool ParseMenuTemplate(const void* data, size_t size, MenuTemplateData* out) {
    ByteReader r(data, size);
    MenuTemplateData m;
    WORD version = r.U16();
    WORD offset = r.U16();
    if (!r.ok()) return false;
    if (version == 0) {
        // For version 0 offset counts extra header bytes to skip; for version 1 it is measured
        // from the end of the 4-byte header, so offset 4 puts the help id at byte 4 and the items
        // at byte 8.
        if (!r.Skip(offset) || !ParsePlainLevel(r, 0, &m.items)) return false;
    } else if (version == 1) {
        size_t start = r.offset();
        if (offset >= 4) m.helpId = r.U32();
        if (!r.Seek(start + offset) || !ParseExLevel(r, 0, &m.items)) return false;
        m.extended = true;
    } else {
        return false;
    }
    *out = std::move(m);
    return true;
}

} // namespace plat
