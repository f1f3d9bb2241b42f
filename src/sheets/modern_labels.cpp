// The bold labels of the modern pages. The templates size their labels for the dialog font; in
// the bold label font a language's longer words can need more room than the label has. Such a
// label takes the free room beside it, and a smaller bold font where that is not enough, so that
// its text shows whole.
#include "src/sheets/modern_chrome.h"
#include "src/sheets/page_text_fit.h"

namespace {

#define LABEL_FONT_SIZES 16

// The smaller bold fonts made so far, by height (-1 to -16), deleted with the chrome.
HFONT g_smallerLabelFonts[LABEL_FONT_SIZES] = {};

} // namespace

HFONT SmallerLabelFont(int height) {
    const int slot = -height - 1;
    if (slot < 0 || slot >= LABEL_FONT_SIZES) return nullptr;
    if (!g_smallerLabelFonts[slot])
        g_smallerLabelFonts[slot] = CreateFontW(
            height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_ONLY_PRECIS,
            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS | VARIABLE_PITCH, u"Verdana");
    return g_smallerLabelFonts[slot];
}

int FontHeight(HFONT font) {
    LOGFONTW logical = {};
    GetObjectW(font, sizeof logical, &logical);
    return logical.lfHeight;
}

void GiveLabelFont(HWND page, int id) {
    HWND label = GetDlgItem(page, id);
    if (!label || !ModernLabelFont) return;
    HFONT font = ModernLabelFont;
    for (int height = FontHeight(font) + 1;
         !FitControlText(page, label, font) && height <= SMALLEST_LABEL_HEIGHT; ++height)
        if (HFONT smaller = SmallerLabelFont(height)) font = smaller;
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void ReleaseSmallerLabelFonts(void) {
    for (HFONT& font : g_smallerLabelFonts) {
        if (font) DeleteObject(font);
        font = nullptr;
    }
}
