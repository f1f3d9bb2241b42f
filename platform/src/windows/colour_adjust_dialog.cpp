// The halftone colour-adjustment dialog (HTUI_ColorAdjustmentW): a slider with its value for
// each number of the COLORADJUSTMENT, the illuminant, the negative and log-filter flags, and the
// caller's sample picture drawn through the adjustment being edited.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "gdi/coloradjust.hpp"
#include "plat/commctrl.h"
#include "plat/gdi.h"
#include "plat/htui.h"
#include "plat/kernel.h"
#include "windows/desktop_texts.hpp"
#include "windows/dialog.hpp"

namespace plat::win {
namespace {

// One slider: the control, its caption, its range in slider units and the record's value per unit.
struct Slider {
    // The trackbar's control id; the value label is found at id + HTUI_VALUE_OFFSET and the
    // caption at id + HTUI_CAPTION_OFFSET, so this id locates all three controls of a row.
    int id;
    DesktopText caption;
    int min;
    int max;
    // The record holds position * scale: a gamma position of 250 stores 25000, a reference-black
    // position of 40 stores 400.
    int scale;
    // Each entry of kSliders sets exactly one of these two members; ValueOf and Store use the
    // signed one whenever it is non-null and the unsigned one otherwise.
    WORD COLORADJUSTMENT::*unsignedField;
    SHORT COLORADJUSTMENT::*signedField;
};
// Ranges are in slider units, so the record's range is min * scale to max * scale: 2500 to 65000
// for each gamma, 0 to 4000 for reference black, 6000 to 10000 for reference white.
const Slider kSliders[] = {
    {HTUI_CONTRAST, DesktopText::Contrast, -100, 100, 1, nullptr, &COLORADJUSTMENT::caContrast},
    {HTUI_BRIGHTNESS, DesktopText::Brightness, -100, 100, 1, nullptr, &COLORADJUSTMENT::caBrightness},
    {HTUI_COLORFULNESS, DesktopText::Colourfulness, -100, 100, 1, nullptr, &COLORADJUSTMENT::caColorfulness},
    {HTUI_TINT, DesktopText::RedGreenTint, -100, 100, 1, nullptr, &COLORADJUSTMENT::caRedGreenTint},
    {HTUI_RED_GAMMA, DesktopText::RedGamma, 25, 650, 100, &COLORADJUSTMENT::caRedGamma, nullptr},
    {HTUI_GREEN_GAMMA, DesktopText::GreenGamma, 25, 650, 100, &COLORADJUSTMENT::caGreenGamma, nullptr},
    {HTUI_BLUE_GAMMA, DesktopText::BlueGamma, 25, 650, 100, &COLORADJUSTMENT::caBlueGamma, nullptr},
    {HTUI_REFERENCE_BLACK, DesktopText::ReferenceBlack, 0, 400, 10, &COLORADJUSTMENT::caReferenceBlack, nullptr},
    {HTUI_REFERENCE_WHITE, DesktopText::ReferenceWhite, 600, 1000, 10, &COLORADJUSTMENT::caReferenceWhite, nullptr},
};
// The illuminant list in the order of the illuminant index.
const DesktopText kIlluminants[] = {
    DesktopText::IlluminantDevice,           DesktopText::IlluminantTungsten,
    DesktopText::IlluminantNoonSunlight,     DesktopText::IlluminantNtscDaylight,
    DesktopText::IlluminantNormalPrint,      DesktopText::IlluminantBondPaper,
    DesktopText::IlluminantStandardDaylight, DesktopText::IlluminantNorthernDaylight,
    DesktopText::IlluminantCoolWhite,
};

// Shared between HTUI_ColorAdjustmentW and AdjustProc through DWLP_USER; it lives on the caller's
// stack for the whole modal loop.
struct AdjustState {
    // Working copy changed by the controls; the caller's record is written only after OK, and only
    // when this copy differs from it.
    COLORADJUSTMENT edited{};
    HANDLE sampleDib = nullptr;
    bool monochromeOnly = false;
    // When false, every control but OK, Cancel and the sample is disabled and the result is never
    // written back.
    bool mayUpdate = false;
};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

int ValueOf(const COLORADJUSTMENT& ca, const Slider& s) {
    return s.signedField ? int(ca.*s.signedField) : int(ca.*s.unsignedField);
}

// The product is narrowed to SHORT or WORD; within the ranges of kSliders it always fits, the
// largest being 650 * 100 = 65000 for a WORD.
void Store(COLORADJUSTMENT& ca, const Slider& s, int position) {
    if (s.signedField) ca.*s.signedField = SHORT(position * s.scale);
    else ca.*s.unsignedField = WORD(position * s.scale);
}

// Scale 1 shows the position as an integer; scale 100 shows it with two decimals (gamma position
// 250 gives "2.50"); scale 10 shows position * 10 with three decimals (reference white 750 gives
// "7.500", reference black 40 gives "0.400").
void ShowValue(HWND dialog, const Slider& s, int position) {
    char text[32];
    if (s.scale == 1) std::snprintf(text, sizeof text, "%d", position);
    else if (s.scale == 100) std::snprintf(text, sizeof text, "%d.%02d", position / 100, position % 100);
    else std::snprintf(text, sizeof text, "%d.%03d", position * 10 / 1000, position * 10 % 1000);
    SetDlgItemTextA(dialog, s.id + HTUI_VALUE_OFFSET, text);
}

void ShowRecord(HWND dialog, const COLORADJUSTMENT& ca) {
    for (const Slider& s : kSliders) {
        // The record value goes back to slider units by integer division and is clamped, so an
        // out-of-range record still shows a valid position: caRedGamma 20000 gives 200,
        // caReferenceBlack 5000 gives 500, clamped to 400.
        const int position = Clamp(ValueOf(ca, s) / s.scale, s.min, s.max);
        SendDlgItemMessageW(dialog, s.id, TBM_SETPOS, TRUE, position);
        ShowValue(dialog, s, position);
    }
    // An index of 9 or more, past the nine list entries, shows the first entry; the record keeps
    // its value until the user picks one.
    SendDlgItemMessageW(dialog, HTUI_ILLUMINANT, CB_SETCURSEL, ca.caIlluminantIndex < 9 ? ca.caIlluminantIndex : 0, 0);
    CheckDlgButton(dialog, HTUI_NEGATIVE, (ca.caFlags & CA_NEGATIVE) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, HTUI_LOG_FILTER, (ca.caFlags & CA_LOG_FILTER) ? BST_CHECKED : BST_UNCHECKED);
}

// The sample picture, scaled to fit its frame, through the edited adjustment.
void DrawSample(const DRAWITEMSTRUCT& item, const AdjustState& s) {
    // The frame is whitened first, so a missing or unusable picture leaves a blank box.
    FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (!s.sampleDib) return;
    // The handle holds a packed DIB: the header, then the colour table, then the pixel bits, all
    // in one locked block.
    const auto* info = static_cast<const BITMAPINFO*>(GlobalLock(s.sampleDib));
    if (!info) return;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Colour table size: biClrUsed if set, else 2^bits for 8 bits or fewer, else none. For an
    // 8-bit picture with biClrUsed 0 and a 40-byte header that is 256 entries, so the bits start
    // 40 + 1024 bytes in.
    DWORD colours = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? 1u << h.biBitCount : 0);
    const BYTE* bits = reinterpret_cast<const BYTE*>(info) + h.biSize + 4 * colours;
    // A negative biHeight marks a top-down picture; its magnitude is the row count.
    const int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const int boxW = item.rcItem.right - item.rcItem.left, boxH = item.rcItem.bottom - item.rcItem.top;
    // Draws only with at least a full BITMAPINFOHEADER, at most 256 table entries, and a non-empty
    // picture and frame; otherwise only the white fill remains.
    if (h.biSize >= sizeof(BITMAPINFOHEADER) && colours <= 256 && width > 0 && height > 0 && boxW > 0 && boxH > 0) {
        // One factor for both axes keeps the aspect ratio: a 360x180 picture in a 180x135 frame
        // gives min(0.5, 0.75) = 0.5, so it is drawn 180x90 and centred 22 pixels down.
        const double scale = std::min(double(boxW) / width, double(boxH) / height);
        const int w = int(width * scale), hgt = int(height * scale);
        // The colour adjustment set next is applied by HALFTONE stretching, so the sample shows
        // the edited values; the previous mode is restored afterwards.
        const int oldMode = SetStretchBltMode(item.hDC, HALFTONE);
        SetColorAdjustment(item.hDC, &s.edited);
        StretchDIBits(item.hDC, item.rcItem.left + (boxW - w) / 2, item.rcItem.top + (boxH - hgt) / 2, w, hgt, 0, 0,
                      width, height, bits, info, DIB_RGB_COLORS, SRCCOPY);
        SetStretchBltMode(item.hDC, oldMode);
    }
    // Reached whenever the lock succeeded, whether or not anything was drawn.
    GlobalUnlock(s.sampleDib);
}

INT_PTR CALLBACK AdjustProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG stores the state pointer, so earlier messages see s == nullptr.
    auto* s = reinterpret_cast<AdjustState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        // Stored first so that any later message, including ones sent during the rest of
        // initialisation, finds the state.
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        s = reinterpret_cast<AdjustState*>(lParam);
        for (const Slider& sl : kSliders) {
            // The minimum is set without redraw and the maximum with redraw, so each trackbar
            // repaints once with its full range.
            SendDlgItemMessageW(dialog, sl.id, TBM_SETRANGEMIN, FALSE, sl.min);
            SendDlgItemMessageW(dialog, sl.id, TBM_SETRANGEMAX, TRUE, sl.max);
        }
        // Added in kIlluminants order, so a list index equals the caIlluminantIndex value it
        // stands for.
        for (DesktopText name : kIlluminants)
            SendDlgItemMessageW(dialog, HTUI_ILLUMINANT, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(DesktopString(name)));
        // Runs after the ranges and list entries exist, since it sets trackbar positions and the
        // list selection.
        ShowRecord(dialog, s->edited);
        // Colourfulness and tint are only disabled; their values are still shown and kept in the
        // record.
        if (s->monochromeOnly)
            for (int id : {HTUI_COLORFULNESS, HTUI_TINT}) EnableWindow(GetDlgItem(dialog, id), FALSE);
        // Walks every child; the sample stays enabled so it is still drawn, and OK and Cancel so
        // the dialog can close.
        if (!s->mayUpdate)
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (GetDlgCtrlID(c) != IDOK && GetDlgCtrlID(c) != IDCANCEL && GetDlgCtrlID(c) != HTUI_SAMPLE)
                    EnableWindow(c, FALSE);
        return TRUE;
    }
    case WM_HSCROLL: {
        // lParam is the trackbar that scrolled; a scroll source matching no slider changes
        // nothing.
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        for (const Slider& sl : kSliders)
            if (sl.id == id) {
                // The position is read back from the trackbar rather than from wParam, so every
                // scroll code, keyboard steps included, yields the current position.
                const int position = int(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0));
                Store(s->edited, sl, position);
                ShowValue(dialog, sl, position);
                // FALSE skips erasing, since DrawSample fills the whole frame itself.
                InvalidateRect(GetDlgItem(dialog, HTUI_SAMPLE), nullptr, FALSE);
            }
        return TRUE;
    }
    case WM_DRAWITEM:
        // The check on s covers a draw request arriving before WM_INITDIALOG.
        if (wParam == HTUI_SAMPLE && s) DrawSample(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), *s);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // Both end the modal loop; HTUI_ColorAdjustmentW tells OK from Cancel by this id.
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(dialog, id);
        } else if (id == HTUI_NEGATIVE || id == HTUI_LOG_FILTER) {
            // Auto check boxes have already toggled themselves, so the flag follows the box's new
            // state.
            const WORD flag = id == HTUI_NEGATIVE ? CA_NEGATIVE : CA_LOG_FILTER;
            if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) s->edited.caFlags |= flag;
            else s->edited.caFlags &= WORD(~flag);
        } else if (id == HTUI_ILLUMINANT && HIWORD(wParam) == CBN_SELCHANGE) {
            s->edited.caIlluminantIndex = WORD(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
        } else if (id == HTUI_DEFAULT) {
            // Replaces every value with the library defaults and redisplays all controls from
            // them.
            s->edited = gdi::DefaultColorAdjustment();
            ShowRecord(dialog, s->edited);
        } else {
            // Other commands, other combo notifications among them, go to default handling and
            // don't repaint the sample.
            return FALSE;
        }
        InvalidateRect(GetDlgItem(dialog, HTUI_SAMPLE), nullptr, FALSE);
        return TRUE;
    }
    default: return FALSE;
    }
}

// Every item is a visible child; the caller adds its class-specific style bits.
DialogItemTemplate Item(const std::u16string& cls, int id, const std::u16string& text, SHORT x, SHORT y, SHORT cx,
                        SHORT cy, DWORD style) {
    DialogItemTemplate i;
    i.style = WS_CHILD | WS_VISIBLE | style;
    i.x = x;
    i.y = y;
    i.cx = cx;
    i.cy = cy;
    i.id = DWORD(id);
    i.windowClass = ResName::Text(cls);
    i.title = ResName::Text(text);
    return i;
}

// The dialog in the user's language, its columns as wide as their texts need: the sample, the
// illuminant and the check boxes on the left; the slider captions, the sliders and their values
// on the right; the buttons under them.
DialogTemplateData MakeTemplate(const std::u16string& title, const std::u16string& sampleTitle) {
    const std::u16string face = u"MS Shell Dlg";
    // Width in dialog units of the text at 8 points in the dialog face plus extra room, but never
    // less than least.
    auto width = [&](std::u16string_view text, SHORT least, SHORT extra) {
        return std::max<SHORT>(least, SHORT(TextDialogUnits(text, 8, face) + extra));
    };
    // The check box texts get 14 extra units for the box beside them; the sample title and
    // illuminant caption get 2.
    SHORT leftW = std::max({width(sampleTitle, 120, 2), width(DesktopString(DesktopText::Illuminant), 120, 2),
                            width(DesktopString(DesktopText::Negative), 120, 14),
                            width(DesktopString(DesktopText::LogFilter), 120, 14)});
    // The list shows its choice beside its arrow.
    for (DesktopText name : kIlluminants) leftW = std::max(leftW, width(DesktopString(name), 120, 16));
    SHORT captionW = 60;
    for (const Slider& s : kSliders) captionW = std::max(captionW, width(DesktopString(s.caption), 60, 2));
    SHORT buttonW = 50;
    for (DesktopText text : {DesktopText::Ok, DesktopText::Cancel, DesktopText::DefaultButton})
        buttonW = std::max(buttonW, width(DesktopString(text), 50, 8));
    const SHORT captionX = SHORT(7 + leftW + 8), sliderX = SHORT(captionX + captionW + 2);
    // With every minimum (leftW 120, captionW 60): captionX 135, sliderX 197, valueX 295, right
    // 325.
    const SHORT valueX = SHORT(sliderX + 98), right = SHORT(valueX + 30);

    DialogTemplateData t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER | DS_3DLOOK;
    // Wide enough for the columns or for three buttons with 5-unit gaps; with the minimums that is
    // max(325, 167) + 5 = 330.
    t.cx = SHORT(std::max<int>(right, 7 + 3 * buttonW + 2 * 5) + 5);
    // Nine slider rows 17 units apart from y = 7 end by 157; the 14-high buttons at 193 leave a
    // 7-unit bottom margin.
    t.cy = 214;
    t.title = title;
    t.hasFont = true;
    t.pointSize = 8;
    t.typeface = face;
    // 0xFFFF is the id for static text no code looks up.
    t.items.push_back(Item(u"Static", 0xFFFF, sampleTitle, 7, 7, leftW, 8, SS_LEFT | SS_NOPREFIX));
    // The frame stays 120x90 however wide leftW grows; being owner drawn, it sends WM_DRAWITEM to
    // AdjustProc.
    t.items.push_back(Item(u"Static", HTUI_SAMPLE, u"", 7, 18, 120, 90, SS_OWNERDRAW | WS_BORDER));
    SHORT y = 7;
    for (const Slider& s : kSliders) {
        t.items.push_back(Item(u"Static", s.id + HTUI_CAPTION_OFFSET, DesktopString(s.caption), captionX,
                               SHORT(y + 3), captionW, 8, SS_LEFT));
        t.items.push_back(Item(u"msctls_trackbar32", s.id, u"", sliderX, y, 96, 14, WS_TABSTOP | TBS_HORZ));
        t.items.push_back(Item(u"Static", s.id + HTUI_VALUE_OFFSET, u"", valueX, SHORT(y + 3), 30, 8, SS_RIGHT));
        y = SHORT(y + 17);
    }
    t.items.push_back(Item(u"Static", HTUI_ILLUMINANT + HTUI_CAPTION_OFFSET, DesktopString(DesktopText::Illuminant),
                           7, 115, leftW, 8, SS_LEFT));
    t.items.push_back(Item(u"ComboBox", HTUI_ILLUMINANT, u"", 7, 126, leftW, 80,
                           WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST));
    t.items.push_back(Item(u"Button", HTUI_NEGATIVE, DesktopString(DesktopText::Negative), 7, 145, leftW, 10,
                           WS_TABSTOP | BS_AUTOCHECKBOX));
    t.items.push_back(Item(u"Button", HTUI_LOG_FILTER, DesktopString(DesktopText::LogFilter), 7, 158, leftW, 10,
                           WS_TABSTOP | BS_AUTOCHECKBOX));
    // OK, Cancel and Default at the right edge, in that order.
    const SHORT defaultX = SHORT(t.cx - 5 - buttonW), cancelX = SHORT(defaultX - 5 - buttonW);
    // With t.cx 330 and buttonW 50: Default at 275, Cancel at 220, OK at 165.
    const SHORT okX = SHORT(cancelX - 5 - buttonW);
    // OK is the default push button and starts a new tab group.
    t.items.push_back(Item(u"Button", IDOK, DesktopString(DesktopText::Ok), okX, 193, buttonW, 14,
                           WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP));
    t.items.push_back(Item(u"Button", IDCANCEL, DesktopString(DesktopText::Cancel), cancelX, 193, buttonW, 14,
                           WS_TABSTOP));
    t.items.push_back(Item(u"Button", HTUI_DEFAULT, DesktopString(DesktopText::DefaultButton), defaultX, 193, buttonW,
                           14, WS_TABSTOP));
    return t;
}

} // namespace
} // namespace plat::win

using namespace plat::win;

PLATAPI LONG HTUI_ColorAdjustmentW(LPWSTR callerTitle, HANDLE sampleDib, LPWSTR sampleTitle,
                                   COLORADJUSTMENT* adjustment, BOOL showMonochromeOnly,
                                   BOOL updatePermission) {
    // A null record fails with -1 before any window is made.
    if (!adjustment) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    AdjustState state;
    state.edited = *adjustment;
    state.sampleDib = sampleDib;
    state.monochromeOnly = showMonochromeOnly != FALSE;
    state.mayUpdate = updatePermission != FALSE;
    std::u16string title = DesktopString(DesktopText::ColourAdjustTitle);
    // A null or empty caller title leaves the dialog's own title alone.
    if (callerTitle && *callerTitle) title = std::u16string(callerTitle) + u" - " + title;
    const plat::DialogTemplateData t = MakeTemplate(title, sampleTitle ? sampleTitle : u"");
    HWND owner = GetActiveWindow();
    HWND dialog = CreateDialogFromTemplate(nullptr, t, owner, AdjustProc, reinterpret_cast<LPARAM>(&state));
    // Creation failure returns -1 and leaves the caller's record untouched.
    if (!dialog) return -1;
    plat::automation::DialogEvent event;
    event.caption = title;
    // Named for tests, whatever its caption's language.
    event.templateName = HTUI_DIALOG_NAME;
    const INT_PTR result = RunModalDialog(dialog, owner, event);
    // Cancel, closing, or no update permission all return 0 without writing.
    if (result != IDOK || !state.mayUpdate) return 0;
    // The Default button can bring in the default record's caSize; restoring the caller's size
    // keeps it from counting as a change or being written back.
    state.edited.caSize = adjustment->caSize;
    // Byte comparison: an unchanged record returns 0, a changed one is written and returns 1.
    if (std::memcmp(&state.edited, adjustment, sizeof state.edited) == 0) return 0;
    *adjustment = state.edited;
    return 1;
}

// Ignores its arguments and always returns 0.
PLATAPI LONG HTUI_DeviceColorAdjustmentW(LPWSTR, void*) {
    return 0;
}
