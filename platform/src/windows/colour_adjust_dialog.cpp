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
    int id;
    const char16_t* caption;
    int min;
    int max;
    int scale;
    WORD COLORADJUSTMENT::*unsignedField;
    SHORT COLORADJUSTMENT::*signedField;
};
const Slider kSliders[] = {
    {HTUI_CONTRAST, u"Contrast", -100, 100, 1, nullptr, &COLORADJUSTMENT::caContrast},
    {HTUI_BRIGHTNESS, u"Brightness", -100, 100, 1, nullptr, &COLORADJUSTMENT::caBrightness},
    {HTUI_COLORFULNESS, u"Colorfulness", -100, 100, 1, nullptr, &COLORADJUSTMENT::caColorfulness},
    {HTUI_TINT, u"Red/green tint", -100, 100, 1, nullptr, &COLORADJUSTMENT::caRedGreenTint},
    {HTUI_RED_GAMMA, u"Red gamma", 25, 650, 100, &COLORADJUSTMENT::caRedGamma, nullptr},
    {HTUI_GREEN_GAMMA, u"Green gamma", 25, 650, 100, &COLORADJUSTMENT::caGreenGamma, nullptr},
    {HTUI_BLUE_GAMMA, u"Blue gamma", 25, 650, 100, &COLORADJUSTMENT::caBlueGamma, nullptr},
    {HTUI_REFERENCE_BLACK, u"Reference black", 0, 400, 10, &COLORADJUSTMENT::caReferenceBlack, nullptr},
    {HTUI_REFERENCE_WHITE, u"Reference white", 600, 1000, 10, &COLORADJUSTMENT::caReferenceWhite, nullptr},
};
const char16_t* const kIlluminants[] = {u"Device default", u"Tungsten lamp", u"Noon sunlight",
                                        u"NTSC daylight", u"Normal print", u"Bond paper",
                                        u"Standard daylight", u"Northern daylight", u"Cool white lamp"};

struct AdjustState {
    COLORADJUSTMENT edited{};
    HANDLE sampleDib = nullptr;
    bool monochromeOnly = false;
    bool mayUpdate = false;
};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

int ValueOf(const COLORADJUSTMENT& ca, const Slider& s) {
    return s.signedField ? int(ca.*s.signedField) : int(ca.*s.unsignedField);
}

void Store(COLORADJUSTMENT& ca, const Slider& s, int position) {
    if (s.signedField) ca.*s.signedField = SHORT(position * s.scale);
    else ca.*s.unsignedField = WORD(position * s.scale);
}

void ShowValue(HWND dialog, const Slider& s, int position) {
    char text[32];
    if (s.scale == 1) std::snprintf(text, sizeof text, "%d", position);
    else if (s.scale == 100) std::snprintf(text, sizeof text, "%d.%02d", position / 100, position % 100);
    else std::snprintf(text, sizeof text, "%d.%03d", position * 10 / 1000, position * 10 % 1000);
    SetDlgItemTextA(dialog, s.id + HTUI_VALUE_OFFSET, text);
}

void ShowRecord(HWND dialog, const COLORADJUSTMENT& ca) {
    for (const Slider& s : kSliders) {
        const int position = Clamp(ValueOf(ca, s) / s.scale, s.min, s.max);
        SendDlgItemMessageW(dialog, s.id, TBM_SETPOS, TRUE, position);
        ShowValue(dialog, s, position);
    }
    SendDlgItemMessageW(dialog, HTUI_ILLUMINANT, CB_SETCURSEL, ca.caIlluminantIndex < 9 ? ca.caIlluminantIndex : 0, 0);
    CheckDlgButton(dialog, HTUI_NEGATIVE, (ca.caFlags & CA_NEGATIVE) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, HTUI_LOG_FILTER, (ca.caFlags & CA_LOG_FILTER) ? BST_CHECKED : BST_UNCHECKED);
}

// The sample picture, scaled to fit its frame, through the edited adjustment.
void DrawSample(const DRAWITEMSTRUCT& item, const AdjustState& s) {
    FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (!s.sampleDib) return;
    const auto* info = static_cast<const BITMAPINFO*>(GlobalLock(s.sampleDib));
    if (!info) return;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    DWORD colours = h.biClrUsed ? h.biClrUsed : (h.biBitCount <= 8 ? 1u << h.biBitCount : 0);
    const BYTE* bits = reinterpret_cast<const BYTE*>(info) + h.biSize + 4 * colours;
    const int width = h.biWidth, height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const int boxW = item.rcItem.right - item.rcItem.left, boxH = item.rcItem.bottom - item.rcItem.top;
    if (h.biSize >= sizeof(BITMAPINFOHEADER) && colours <= 256 && width > 0 && height > 0 && boxW > 0 && boxH > 0) {
        const double scale = std::min(double(boxW) / width, double(boxH) / height);
        const int w = int(width * scale), hgt = int(height * scale);
        const int oldMode = SetStretchBltMode(item.hDC, HALFTONE);
        SetColorAdjustment(item.hDC, &s.edited);
        StretchDIBits(item.hDC, item.rcItem.left + (boxW - w) / 2, item.rcItem.top + (boxH - hgt) / 2, w, hgt, 0, 0,
                      width, height, bits, info, DIB_RGB_COLORS, SRCCOPY);
        SetStretchBltMode(item.hDC, oldMode);
    }
    GlobalUnlock(s.sampleDib);
}

INT_PTR CALLBACK AdjustProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* s = reinterpret_cast<AdjustState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        s = reinterpret_cast<AdjustState*>(lParam);
        for (const Slider& sl : kSliders) {
            SendDlgItemMessageW(dialog, sl.id, TBM_SETRANGEMIN, FALSE, sl.min);
            SendDlgItemMessageW(dialog, sl.id, TBM_SETRANGEMAX, TRUE, sl.max);
        }
        for (const char16_t* name : kIlluminants)
            SendDlgItemMessageW(dialog, HTUI_ILLUMINANT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        ShowRecord(dialog, s->edited);
        if (s->monochromeOnly)
            for (int id : {HTUI_COLORFULNESS, HTUI_TINT}) EnableWindow(GetDlgItem(dialog, id), FALSE);
        if (!s->mayUpdate)
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (GetDlgCtrlID(c) != IDOK && GetDlgCtrlID(c) != IDCANCEL && GetDlgCtrlID(c) != HTUI_SAMPLE)
                    EnableWindow(c, FALSE);
        return TRUE;
    }
    case WM_HSCROLL: {
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        for (const Slider& sl : kSliders)
            if (sl.id == id) {
                const int position = int(SendDlgItemMessageW(dialog, id, TBM_GETPOS, 0, 0));
                Store(s->edited, sl, position);
                ShowValue(dialog, sl, position);
                InvalidateRect(GetDlgItem(dialog, HTUI_SAMPLE), nullptr, FALSE);
            }
        return TRUE;
    }
    case WM_DRAWITEM:
        if (wParam == HTUI_SAMPLE && s) DrawSample(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), *s);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDOK || id == IDCANCEL) {
            EndDialog(dialog, id);
        } else if (id == HTUI_NEGATIVE || id == HTUI_LOG_FILTER) {
            const WORD flag = id == HTUI_NEGATIVE ? CA_NEGATIVE : CA_LOG_FILTER;
            if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) s->edited.caFlags |= flag;
            else s->edited.caFlags &= WORD(~flag);
        } else if (id == HTUI_ILLUMINANT && HIWORD(wParam) == CBN_SELCHANGE) {
            s->edited.caIlluminantIndex = WORD(SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0));
        } else if (id == HTUI_DEFAULT) {
            s->edited = gdi::DefaultColorAdjustment();
            ShowRecord(dialog, s->edited);
        } else {
            return FALSE;
        }
        InvalidateRect(GetDlgItem(dialog, HTUI_SAMPLE), nullptr, FALSE);
        return TRUE;
    }
    default: return FALSE;
    }
}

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

DialogTemplateData MakeTemplate(const std::u16string& title, const std::u16string& sampleTitle) {
    DialogTemplateData t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER | DS_3DLOOK;
    t.cx = 330;
    t.cy = 214;
    t.title = title;
    t.hasFont = true;
    t.pointSize = 8;
    t.typeface = u"MS Shell Dlg";
    t.items.push_back(Item(u"Static", 0xFFFF, sampleTitle, 7, 7, 120, 8, SS_LEFT | SS_NOPREFIX));
    t.items.push_back(Item(u"Static", HTUI_SAMPLE, u"", 7, 18, 120, 90, SS_OWNERDRAW | WS_BORDER));
    SHORT y = 7;
    for (const Slider& s : kSliders) {
        t.items.push_back(Item(u"Static", 0xFFFF, s.caption, 135, SHORT(y + 3), 60, 8, SS_LEFT));
        t.items.push_back(Item(u"msctls_trackbar32", s.id, u"", 197, y, 96, 14, WS_TABSTOP | TBS_HORZ));
        t.items.push_back(Item(u"Static", s.id + HTUI_VALUE_OFFSET, u"", 295, SHORT(y + 3), 30, 8, SS_RIGHT));
        y = SHORT(y + 17);
    }
    t.items.push_back(Item(u"Static", 0xFFFF, u"Illuminant", 7, 115, 50, 8, SS_LEFT));
    t.items.push_back(Item(u"ComboBox", HTUI_ILLUMINANT, u"", 7, 126, 120, 80,
                           WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST));
    t.items.push_back(Item(u"Button", HTUI_NEGATIVE, u"&Negative", 7, 145, 120, 10, WS_TABSTOP | BS_AUTOCHECKBOX));
    t.items.push_back(Item(u"Button", HTUI_LOG_FILTER, u"&Log filter (dark picture)", 7, 158, 120, 10,
                           WS_TABSTOP | BS_AUTOCHECKBOX));
    t.items.push_back(Item(u"Button", IDOK, DesktopString(DesktopText::Ok), 160, 193, 50, 14,
                           WS_TABSTOP | BS_DEFPUSHBUTTON | WS_GROUP));
    t.items.push_back(Item(u"Button", IDCANCEL, DesktopString(DesktopText::Cancel), 215, 193, 50, 14, WS_TABSTOP));
    t.items.push_back(Item(u"Button", HTUI_DEFAULT, u"&Default", 270, 193, 50, 14, WS_TABSTOP));
    return t;
}

} // namespace
} // namespace plat::win

using namespace plat::win;

PLATAPI LONG HTUI_ColorAdjustmentW(LPWSTR callerTitle, HANDLE sampleDib, LPWSTR sampleTitle,
                                   COLORADJUSTMENT* adjustment, BOOL showMonochromeOnly,
                                   BOOL updatePermission) {
    if (!adjustment) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    AdjustState state;
    state.edited = *adjustment;
    state.sampleDib = sampleDib;
    state.monochromeOnly = showMonochromeOnly != FALSE;
    state.mayUpdate = updatePermission != FALSE;
    std::u16string title = u"Color Adjustment";
    if (callerTitle && *callerTitle) title = std::u16string(callerTitle) + u" - " + title;
    const plat::DialogTemplateData t = MakeTemplate(title, sampleTitle ? sampleTitle : u"");
    HWND owner = GetActiveWindow();
    HWND dialog = CreateDialogFromTemplate(nullptr, t, owner, AdjustProc, reinterpret_cast<LPARAM>(&state));
    if (!dialog) return -1;
    plat::automation::DialogEvent event;
    event.caption = title;
    const INT_PTR result = RunModalDialog(dialog, owner, event);
    if (result != IDOK || !state.mayUpdate) return 0;
    state.edited.caSize = adjustment->caSize;
    if (std::memcmp(&state.edited, adjustment, sizeof state.edited) == 0) return 0;
    *adjustment = state.edited;
    return 1;
}

PLATAPI LONG HTUI_DeviceColorAdjustmentW(LPWSTR, void*) {
    return 0;
}
