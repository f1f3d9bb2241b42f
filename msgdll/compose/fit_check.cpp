/*
 * Checks a library's dialog templates against their texts and against the English layout.
 * CheckTemplates walks the templates by name, realises each one's font through the FontCache, runs
 * TextProblem on every control and then CheckPlacement on the whole template, appending
 * FitProblems. It also counts templates whose size differs from the English one of the same name.
 * TextProblem derives the room a control leaves for text, removes access-key marks and measures
 * lines or wrapping with the dialog font, converting any shortfall back to dialog units.
 * CheckPlacement compares control rectangles in dialog units and pairs controls with their English
 * counterparts through keys built from ids and their order.
 */
#include "fit_check.hpp"

#include <algorithm>

#include "plat/winstyles.h"
#include "text.hpp"

namespace compose {

namespace {

// The predefined window class ordinals of the button, static and combo box classes as templates
// store them.
constexpr WORD kButtonClass = 0x80, kStaticClass = 0x82, kComboClass = 0x85;
// A closed drop-down combo box: the list below it opens over other controls by design.
constexpr SHORT kClosedComboHeight = 12;

bool IsClass(const plat::DialogItemTemplate& item, WORD ordinal) {
    return item.windowClass.isOrdinal && item.windowClass.ordinal == ordinal;
}

// Frames are group boxes and tab controls, the only kinds a control of one language alone may sit
// inside.
bool IsFrame(const plat::DialogItemTemplate& item) {
    if (IsClass(item, kButtonClass)) return (item.style & BS_TYPEMASK) == BS_GROUPBOX;
    return !item.windowClass.isOrdinal &&
           plat::EqualsNoCase(item.windowClass.text, u"SysTabControl32");
}

std::string Quoted(const std::u16string& text) {
    std::string s = plat::Utf16ToUtf8(text);
    // Line feeds are written as \n so each problem stays on one printed line.
    for (size_t i = 0; (i = s.find('\n', i)) != std::string::npos;) s.replace(i, 1, "\\n");
    return "\"" + s + "\"";
}

// How the window system lays out a control's text.
struct Room {
    enum Kind { None, SingleLine, Wrapped } kind = None;
    int width = 0, height = 0; // pixels
    int insetX = 0, insetY = 0; // pixels the control keeps for itself (frame, check box)
    // Whether & marks access keys; only a static with SS_NOPREFIX turns this off.
    bool prefix = true;
};

Room RoomOf(const plat::DialogItemTemplate& item, DialogFont* font) {
    Room room;
    int cx = font->ToPixelsX(item.cx), cy = font->ToPixelsY(item.cy);
    if (IsClass(item, kStaticClass)) {
        DWORD type = item.style & SS_TYPEMASK;
        room.prefix = !(item.style & SS_NOPREFIX);
        if ((item.style & SS_ELLIPSISMASK) != 0) return room; // shortened by design
        // Any other static type keeps kind None, so its text is not measured even though width and
        // height are set.
        if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT)
            room.kind = Room::Wrapped;
        else if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP)
            room.kind = Room::SingleLine;
        room.width = cx;
        room.height = cy;
        return room;
    }
    if (!IsClass(item, kButtonClass)) return room;
    bool multiline = (item.style & BS_MULTILINE) != 0;
    switch (item.style & BS_TYPEMASK) {
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
        // Example: a push button 50 units wide with an average width of 6 is 75 pixels wide, of
        // which 71 hold text.
        room.insetX = room.insetY = 2 * kPushButtonEdge;
        break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        // Only width is taken here, by the box or by the raised edges of a push-like button;
        // insetY stays 0 in both cases.
        room.insetX = (item.style & BS_PUSHLIKE) ? 2 * kPushButtonEdge : kCheckMark;
        break;
    case BS_GROUPBOX:
        // The title sits on the top edge, indented by one average character, and keeps clear
        // of the frame's right corner by as much.
        room.insetX = 2 * font->AverageWidth();
        multiline = false;
        break;
    default:
        return room; // owner-drawn and the like: the page draws them
    }
    room.kind = multiline ? Room::Wrapped : Room::SingleLine;
    room.width = cx - room.insetX;
    room.height = cy - room.insetY;
    return room;
}

// Splits at each line feed and drops carriage returns. An empty text is one empty line, and a
// trailing line feed adds an empty last line.
std::vector<std::u32string> Lines(const std::u32string& text) {
    std::vector<std::u32string> lines(1);
    for (char32_t c : text) {
        if (c == U'\r') continue;
        if (c == U'\n') lines.emplace_back();
        else lines.back().push_back(c);
    }
    return lines;
}

// Checks one control's text; empty when it fits.
std::string TextProblem(const plat::DialogItemTemplate& item, DialogFont* font) {
    // Ordinal titles carry no text to measure.
    if (item.title.isOrdinal || item.title.text.empty()) return {};
    // A control the template hides is a position anchor or one that the page keeps hidden.
    if (!(item.style & WS_VISIBLE)) return {};
    Room room = RoomOf(item, font);
    if (room.kind == Room::None) return {};
    std::u32string text = ShownText(item.title.text, room.prefix);
    auto lines = Lines(text);
    int lineHeight = font->LineHeight();
    // These turn text pixels back into the cx or cy the control needs, adding its inset and
    // subtracting the tolerated pixel: 80 pixels of text in a push button ask for ToUnitsX(83).
    auto unitsWide = [&](int pixels) { return font->ToUnitsX(pixels + room.insetX - kTolerance); };
    auto unitsHigh = [&](int pixels) { return font->ToUnitsY(pixels + room.insetY - kTolerance); };

    if (room.kind == Room::SingleLine) {
        int widest = 0;
        // A single-line control still splits at line feeds; each line is measured alone and the
        // widest decides.
        for (const auto& line : lines) widest = std::max(widest, font->Width(line));
        if (widest <= room.width + kTolerance) return {};
        return std::to_string(widest) + " px wide, room " + std::to_string(room.width) +
               " px: needs cx " + std::to_string(unitsWide(widest)) + " (has " +
               std::to_string(item.cx) + ")";
    }
    // Wraps every explicit line at the given width plus tolerance, summing the lines and reporting
    // the widest piece that no break can split.
    auto linesAt = [&](int width, int* piece) {
        int total = 0, widestPiece = 0;
        for (const auto& line : lines) {
            int p = 0;
            total += WrappedLines(font, line, width + kTolerance, &p);
            widestPiece = std::max(widestPiece, p);
        }
        *piece = widestPiece;
        return total;
    };
    int piece = 0;
    int count = linesAt(room.width, &piece);
    int height = count * lineHeight;
    bool wideEnough = piece <= room.width + kTolerance;
    bool highEnough = height <= room.height + kTolerance;
    if (wideEnough && highEnough) return {};
    std::string message;
    // A piece wider than the room is reported first, since extra height cannot help it.
    if (!wideEnough)
        message = "a word " + std::to_string(piece) + " px wide, room " +
                  std::to_string(room.width) + " px";
    else
        message = std::to_string(count) + " lines, " + std::to_string(height) + " px high, room " +
                  std::to_string(room.height) + " px";
    // The two ways out: the height that the text needs at this width (when every word fits),
    // and the width at which it fits the present height.
    std::string ways;
    if (wideEnough) ways = "cy " + std::to_string(unitsHigh(height));
    // Tries wider controls one unit at a time, up to 400 units more, keeping the present height.
    // The first width where both the lines and the widest piece fit is offered; if none is found,
    // the message says "more room".
    for (int cx = item.cx + 1; cx <= item.cx + 400; ++cx) {
        int width = font->ToPixelsX(cx) - room.insetX, p = 0;
        int n = linesAt(width, &p);
        if (n * lineHeight <= room.height + kTolerance && p <= width + kTolerance) {
            ways += std::string(ways.empty() ? "" : " or ") + "cx " + std::to_string(cx);
            break;
        }
    }
    return message + ": needs " + (ways.empty() ? "more room" : ways) + " (has " +
           std::to_string(item.cx) + " x " + std::to_string(item.cy) + ")";
}

struct Rect {
    int left, top, right, bottom;
    // In dialog units. A control of zero or negative width or height is empty and is skipped by
    // both the bounds check and the overlap check.
    bool Empty() const { return right <= left || bottom <= top; }
};

Rect RectOf(const plat::DialogItemTemplate& item) {
    int cy = item.cy;
    if (IsClass(item, kComboClass)) cy = std::min<int>(cy, kClosedComboHeight);
    return {item.x, item.y, item.x + item.cx, item.y + cy};
}

enum class Relation { Apart, Holds, HeldBy, Overlap };

Relation RelationOf(const Rect& a, const Rect& b) {
    // Rectangles that only touch count as apart: (0,0,10,10) and (10,0,20,10) share an edge but no
    // area. Identical rectangles give Holds, since that test comes first.
    if (a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top)
        return Relation::Apart;
    if (a.left <= b.left && a.top <= b.top && a.right >= b.right && a.bottom >= b.bottom)
        return Relation::Holds;
    if (b.left <= a.left && b.top <= a.top && b.right >= a.right && b.bottom >= a.bottom)
        return Relation::HeldBy;
    return Relation::Overlap;
}

// Controls by id and by which of the controls with that id they are ("10536", "-1#2").
std::vector<std::string> ControlKeys(const plat::DialogTemplateData& d) {
    std::map<DWORD, int> seen;
    std::vector<std::string> keys;
    for (const auto& item : d.items) {
        int n = ++seen[item.id];
        // Id 0xFFFF is written as -1. A repeated id gets #2, #3 in template order, so keys pair
        // controls across languages only while their order matches.
        std::string key = std::to_string(int32_t(item.id == 0xFFFF ? 0xFFFFFFFF : item.id));
        keys.push_back(n == 1 ? key : key + "#" + std::to_string(n));
    }
    return keys;
}

void CheckPlacement(const std::string& name, const plat::DialogTemplateData& d,
                    const plat::DialogTemplateData* english, std::vector<FitProblem>* problems) {
    auto keys = ControlKeys(d);
    std::map<std::string, size_t> englishIndex;
    if (english) {
        auto englishKeys = ControlKeys(*english);
        for (size_t i = 0; i < englishKeys.size(); ++i) englishIndex[englishKeys[i]] = i;
    }
    std::vector<Rect> rects;
    for (const auto& item : d.items) rects.push_back(RectOf(item));
    // A control the template hides shows nothing, so nothing can overlap it.
    auto shown = [&](size_t i) { return !rects[i].Empty() && (d.items[i].style & WS_VISIBLE); };
    for (size_t i = 0; i < d.items.size(); ++i) {
        const Rect& r = rects[i];
        if (r.Empty()) continue;
        // Bounds are checked for every non-empty control, hidden ones too; the overlap checks
        // below need the English templates and a shown control.
        if (r.left < 0 || r.top < 0 || r.right > d.cx || r.bottom > d.cy)
            problems->push_back({name, "control " + keys[i],
                                 "leaves the dialog (" + std::to_string(d.cx) + " x " +
                                     std::to_string(d.cy) + ")"});
        if (!english || !shown(i)) continue;
        auto ei = englishIndex.find(keys[i]);
        // Each pair is compared once, i before j.
        for (size_t j = i + 1; j < d.items.size(); ++j) {
            if (!shown(j)) continue;
            Relation now = RelationOf(r, rects[j]);
            Relation was = Relation::Apart;
            auto ej = englishIndex.find(keys[j]);
            // A pair found in English takes its English relation. Otherwise it counts as apart
            // there, so any overlap is reported unless one control sits inside a frame.
            if (ei != englishIndex.end() && ej != englishIndex.end()) {
                was = RelationOf(RectOf(english->items[ei->second]),
                                 RectOf(english->items[ej->second]));
            } else {
                // A control of this language alone may sit inside a frame, nothing else.
                if ((now == Relation::Holds && IsFrame(d.items[i])) ||
                    (now == Relation::HeldBy && IsFrame(d.items[j])))
                    continue;
            }
            // What English keeps apart stays apart, and what one control holds in English it
            // still holds (one of two controls that share a place may be the larger one).
            // Controls that English already lets overlap may overlap in any way.
            bool nested = was == Relation::Holds || was == Relation::HeldBy;
            bool stillNested = now == Relation::Holds || now == Relation::HeldBy;
            // Apart in English must stay apart, a nested pair may nest either way round, and a
            // pair overlapping in English is never reported. Example: inside a group box in
            // English but crossing its edge now gives Overlap, reported as crossing the edge.
            if (was == Relation::Apart ? now == Relation::Apart : !nested || stillNested)
                continue;
            std::string message;
            if (was == Relation::Apart)
                message = "overlaps control " + keys[j];
            else if (now == Relation::Overlap)
                message = "crosses the edge of control " + keys[j] + " (inside it in English)";
            else
                message = "is no longer inside control " + keys[j] + " or around it";
            problems->push_back({name, "control " + keys[i], message});
        }
    }
}

} // namespace

std::u32string ShownText(const std::u16string& title, bool prefix) {
    std::u16string shown;
    for (size_t i = 0; i < title.size(); ++i) {
        // With prefixes on, a lone & is dropped and && keeps one &: "&Save && exit" shows "Save &
        // exit", and a trailing & vanishes.
        if (prefix && title[i] == u'&') {
            if (i + 1 < title.size() && title[i + 1] == u'&') shown.push_back(u'&'), ++i;
            continue;
        }
        shown.push_back(title[i]);
    }
    std::u32string out;
    for (size_t i = 0; i < shown.size(); ++i) {
        char32_t c = shown[i];
        // A high surrogate followed by a low one forms one code point, so D800 DC00 gives 0x10000.
        // An unpaired surrogate passes through as its own value.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < shown.size() && shown[i + 1] >= 0xDC00 &&
            shown[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (shown[++i] - 0xDC00);
        out.push_back(c);
    }
    return out;
}

int WrappedLines(DialogFont* font, const std::u32string& text, int width, int* widestPiece) {
    // Pieces: a word with the blanks after it, or one wide character (East Asian text breaks
    // between any two of them).
    int lines = 1, x = 0, widest = 0;
    bool lineEmpty = true;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = i;
        // A wide character is a piece by itself; otherwise the piece runs to the next blank or
        // wide character. A leading blank therefore gives an empty word followed by only blanks.
        if (IsWide(text[i])) {
            ++end;
        } else {
            while (end < text.size() && text[end] != U' ' && !IsWide(text[end])) ++end;
        }
        int core = font->Width(text.substr(i, end - i));
        size_t blanksEnd = end;
        while (blanksEnd < text.size() && text[blanksEnd] == U' ') ++blanksEnd;
        int blanks = font->Width(text.substr(end, blanksEnd - end));
        // Only the word has to fit: trailing blanks may hang past the edge, and a piece on an
        // empty line stays there even when wider than width, which widest records. Example: at
        // width 50, "ab " (20 + 4) then "cd" (30) give 24 + 30 > 50, so two lines.
        if (!lineEmpty && x + core > width) {
            ++lines;
            x = 0;
        }
        x += core + blanks;
        lineEmpty = false;
        widest = std::max(widest, core);
        i = blanksEnd;
    }
    *widestPiece = widest;
    return lines;
}

bool CheckTemplates(const Templates& library, const Templates* reference, FontCache* fonts,
                    std::vector<FitProblem>* problems, std::string* error) {
    int resized = 0;
    std::string resizedNames;
    for (const auto& [name, d] : library) {
        const plat::DialogTemplateData* english = nullptr;
        if (reference)
            if (auto it = reference->find(name); it != reference->end()) english = &it->second;
        // Size differences are counted only against a reference template of the same name.
        if (english && (english->cx != d.cx || english->cy != d.cy)) {
            ++resized;
            resizedNames += (resizedNames.empty() ? "" : ", ") + name;
        }
        // A template without its own font is measured in MS Shell Dlg at 8 points; weight and
        // italic come from the template either way.
        DialogFont* font = fonts->Get(d.hasFont ? d.typeface : u"MS Shell Dlg",
                                      d.hasFont ? d.pointSize : 8, d.weight, d.italic != 0, error);
        // A font that cannot be realised stops the whole check, and problems already appended stay
        // in the list.
        if (!font) return false;
        auto keys = ControlKeys(d);
        for (size_t i = 0; i < d.items.size(); ++i) {
            std::string message = TextProblem(d.items[i], font);
            if (!message.empty())
                problems->push_back({name, "control " + keys[i],
                                     Quoted(d.items[i].title.text) + ": " + message});
        }
        CheckPlacement(name, d, english, problems);
    }
    // Reported once for the library, with an empty dialog name, when more than kMaxResizedDialogs
    // templates differ in size.
    if (resized > kMaxResizedDialogs)
        problems->push_back({"", "dialogs", std::to_string(resized) + " differ in size from the "
                                            "English ones (at most " +
                                                std::to_string(kMaxResizedDialogs) + "): " +
                                                resizedNames});
    return true;
}

} // namespace compose
