// Dialog templates, plain (DIALOG) and extended (DIALOGEX), parsed into DialogTemplateData and
// written back in the same layout. The composition step of the language libraries writes with
// the same code that the window system reads with.
#include <algorithm>

#include "byte_reader.hpp"
#include "byte_writer.hpp"
#include "plat/resource.h"
#include "plat/winstyles.h"

using namespace plat::res;

namespace plat {

namespace {

// An extended template opens with the word 1 and then this word; a plain one opens with its 32-bit
// style, low word first.
constexpr WORD kExtendedSignature = 0xFFFF;

// Items start on a four-byte boundary counted from the start of the data. The extended layout has
// a help ID first, the extended style before the style and a 32-bit ID; the plain one has the
// style first and a 16-bit ID. The creation-data count follows the title, and its bytes follow the
// count.
bool ParseItem(ByteReader& r, bool extended, DialogItemTemplate* item) {
    r.Align(4);
    if (extended) {
        item->helpId = r.U32();
        item->exStyle = r.U32();
        item->style = r.U32();
    } else {
        item->style = r.U32();
        item->exStyle = r.U32();
    }
    item->x = r.I16();
    item->y = r.I16();
    item->cx = r.I16();
    item->cy = r.I16();
    item->id = extended ? r.U32() : r.U16();
    item->windowClass = r.NameOrOrdinal();
    item->title = r.NameOrOrdinal();
    WORD extra = r.U16();
    if (!r.ok()) return false;
    if (extra) {
        const BYTE* p = r.Bytes(extra);
        if (!p) return false;
        item->creationData.assign(p, p + extra);
    }
    return r.ok();
}

} // namespace

bool ParseDialogTemplate(const void* data, size_t size, DialogTemplateData* out) {
    ByteReader r(data, size);
    DialogTemplateData d;
    WORD first = r.U16();
    WORD second = r.U16();
    if (!r.ok()) return false;
    d.extended = first == 1 && second == kExtendedSignature;
    WORD count = 0;
    if (d.extended) {
        d.helpId = r.U32();
        d.exStyle = r.U32();
        d.style = r.U32();
    } else {
        // The two words already read are the plain style: words 0x0040 and 0x80C8 give style
        // 0x80C80040.
        d.style = DWORD(first) | (DWORD(second) << 16);
        d.exStyle = r.U32();
    }
    count = r.U16();
    d.x = r.I16();
    d.y = r.I16();
    d.cx = r.I16();
    d.cy = r.I16();
    d.menu = r.NameOrOrdinal();
    d.windowClass = r.NameOrOrdinal();
    d.title = r.String();
    if (!r.ok()) return false;
    // The font block is there only when the style has DS_SETFONT; weight, italic and charset are
    // there only in the extended layout.
    if (d.style & DS_SETFONT) {
        d.hasFont = true;
        d.pointSize = r.U16();
        if (d.extended) {
            d.weight = r.U16();
            d.italic = r.U8();
            d.charset = r.U8();
        }
        d.typeface = r.String();
        if (!r.ok()) return false;
    }
    // Each control takes at least 18 bytes: never reserve more than the data can hold.
    d.items.reserve(std::min<size_t>(count, r.remaining() / 18));
    for (WORD i = 0; i < count; ++i) {
        DialogItemTemplate item;
        if (!ParseItem(r, d.extended, &item)) return false;
        d.items.push_back(std::move(item));
    }
    *out = std::move(d);
    return true;
}

std::vector<BYTE> SerializeDialogTemplate(const DialogTemplateData& d) {
    ByteWriter w;
    // DS_SETFONT is forced to match hasFont, so parsing the output finds the font block exactly
    // when one was written.
    DWORD style = d.hasFont ? (d.style | DS_SETFONT) : (d.style & ~DWORD(DS_SETFONT));
    if (d.extended) {
        w.U16(1);
        w.U16(kExtendedSignature);
        w.U32(d.helpId);
        w.U32(d.exStyle);
        w.U32(style);
    } else {
        w.U32(style);
        w.U32(d.exStyle);
    }
    w.U16(static_cast<WORD>(d.items.size()));
    w.I16(d.x);
    w.I16(d.y);
    w.I16(d.cx);
    w.I16(d.cy);
    // An empty menu or class is one zero word, which the reader reads back as an empty string.
    if (d.menu.Empty()) w.U16(0); else w.NameOrOrdinal(d.menu);
    if (d.windowClass.Empty()) w.U16(0); else w.NameOrOrdinal(d.windowClass);
    w.String(d.title);
    if (d.hasFont) {
        w.U16(d.pointSize);
        if (d.extended) {
            w.U16(d.weight);
            w.U8(d.italic);
            w.U8(d.charset);
        }
        w.String(d.typeface);
    }
    for (const auto& item : d.items) {
        // Padding counts from the start of the output as ParseItem's alignment counts from the
        // start of the data, so both land on the same offsets.
        w.Align(4);
        if (d.extended) {
            w.U32(item.helpId);
            w.U32(item.exStyle);
            w.U32(item.style);
        } else {
            w.U32(item.style);
            w.U32(item.exStyle);
        }
        w.I16(item.x);
        w.I16(item.y);
        w.I16(item.cx);
        w.I16(item.cy);
        if (d.extended) w.U32(item.id); else w.U16(static_cast<WORD>(item.id));
        w.NameOrOrdinal(item.windowClass);
        w.NameOrOrdinal(item.title);
        w.U16(static_cast<WORD>(item.creationData.size()));
        w.Raw(item.creationData.data(), item.creationData.size());
    }
    return std::move(w.bytes());
}

} // namespace plat
