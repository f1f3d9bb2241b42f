// The engine's side of the driver records: each public record (CLIPOBJ, PATHOBJ, XLATEOBJ,
// BRUSHOBJ, STROBJ, FONTOBJ, XFORMOBJ) is the first member of an engine object that holds what the
// record stands for. Engine services recognise their own objects through a registry of live
// objects and read a driver's own records (a driver may build a BRUSHOBJ of its own) by their
// public fields only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gdi/coverage.hpp"
#include "gdi/fonts.hpp"
#include "gdi/paint.hpp"
#include "gdi/region.hpp"
#include "gdi/surface.hpp"

namespace plat::engine {

using gdi::Brush;
using gdi::Path;
using gdi::Region;
using gdi::Surface;
using gdi::Xlate;

class Registered {
protected:
    Registered(const void* pub, void* owner, int kind);
    ~Registered();

private:
    const void* pub_;
};
bool IsEngineObject(const void* pub);
void* OwnerOf(const void* pub, int kind);
enum ObjectKindTag { kClip = 1, kPath, kXlate, kBrush, kFont, kStr, kXform };
template <class T> T* Owner(const void* pub) { return static_cast<T*>(OwnerOf(pub, T::kKind)); }

struct ClipImpl : Registered {
    static constexpr int kKind = kClip;
    CLIPOBJ pub{};
    Region region;
    std::vector<RECTL> rects;
    size_t next = 0;
    ClipImpl(const Region& r, const RECT& surfaceBounds);
};

struct PathImpl : Registered {
    static constexpr int kKind = kPath;
    PATHOBJ pub{};
    Path path;
    size_t figure = 0, record = 0;
    explicit PathImpl(Path p);
};

struct XlateImpl : Registered {
    static constexpr int kKind = kXlate;
    XLATEOBJ pub{};
    Xlate xlate;
    std::vector<ULONG> table;
    XlateImpl(Xlate x, const Surface& src, const Surface& dst);
};

struct BrushImpl : Registered {
    static constexpr int kKind = kBrush;
    BRUSHOBJ pub{};
    Brush brush;
    COLORREF rgb = 0;
    BrushImpl(const Brush& b, COLORREF color);
};

struct FontImpl : Registered {
    static constexpr int kKind = kFont;
    FONTOBJ pub{};
    std::shared_ptr<gdi::RealizedFont> font;
    FontImpl(std::shared_ptr<gdi::RealizedFont> f, int dpiX, int dpiY);
};

struct StrImpl : Registered {
    static constexpr int kKind = kStr;
    STROBJ pub{};
    std::u16string text;
    std::vector<GLYPHPOS> positions;
    std::vector<GLYPHDEF> defs;
    bool enumerated = false;
    StrImpl();
};

struct XformImpl : Registered {
    static constexpr int kKind = kXform;
    XFORMOBJ pub{};
    XformImpl();
};

// What an engine service draws with, from the records it was given.
Region ClipRegion(const CLIPOBJ* clip, const Surface& dst);
bool BrushFrom(const BRUSHOBJ* bo, const POINTL* origin, Brush* out);
Xlate XlateFrom(const XLATEOBJ* xo);
const Path* PathFrom(const PATHOBJ* po);
gdi::StrokeStyle StyleFrom(const LINEATTRS* la);
gdi::RealizedFont* FontFrom(const FONTOBJ* fo);

} // namespace plat::engine
