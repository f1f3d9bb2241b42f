// The procedures of the predefined control classes and what they share: the control's font,
// its colours from the parent (WM_CTLCOLOR*), and the classic look's frames and marks.
#pragma once

#include <string>

#include "windows/window.hpp"

namespace plat::win {

LRESULT ButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ComboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT UpDownProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TrackbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TabProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TooltipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TreeViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The control data of type T of a window, made on first use.
template <class T> std::shared_ptr<T> DataOf(HWND window) {
    WindowPtr w = Find(window);
    if (!w) return nullptr;
    std::lock_guard<std::recursive_mutex> g(Sys().lock);
    auto d = std::dynamic_pointer_cast<T>(w->control);
    if (!d) {
        d = std::make_shared<T>();
        w->control = d;
    }
    return d;
}

// A choice made as the user makes it in a combo box or list box, with the notifications that
// go with it. False when the control is of another kind or the index is out of range.
bool UserSelect(HWND control, int index);
bool ComboUserSelect(HWND combo, int index);
bool ListBoxUserSelect(HWND list, int index);
bool TreeUserSelect(HWND tree, int index); // index: among the items shown, top to bottom
bool TabUserSelect(HWND tab, int index);

// ---- drawing helpers ---------------------------------------------------------------------------
// The font a control draws with: the one given by WM_SETFONT, else the default GUI font.
HFONT ControlFont(HFONT given);
// Asks the parent for the colours and brush of a control (WM_CTLCOLOR* message) and sets them in
// dc; returns the brush (the default when the parent gives none).
HBRUSH ParentColors(HWND control, HDC dc, UINT ctlColorMessage);
void Fill(HDC dc, const RECT& r, COLORREF color);
// Classic 3D frames: raised (buttons), sunken (edits, lists) and etched (group boxes).
void Raised(HDC dc, RECT r, bool pushed);
void Sunken(HDC dc, RECT r);
void Etched(HDC dc, RECT r);
void Line(HDC dc, int x0, int y0, int x1, int y1, COLORREF color);
// Text in a rectangle with DrawTextW; grey when disabled.
void DrawLabel(HDC dc, const std::u16string& text, RECT r, UINT format, bool enabled);
// A small triangle pointing down, up, left or right, centred in r.
enum class Arrow { Down, Up, Left, Right };
void DrawArrow(HDC dc, const RECT& r, Arrow dir, COLORREF color);
void DrawCheck(HDC dc, const RECT& box, COLORREF color);

// Shared by the list box and the combo box: the entries and their data.
struct ListItems {
    struct Item {
        std::u16string text;
        ULONG_PTR data = 0;
        bool selected = false;
    };
    std::vector<Item> items;
    bool sorted = false;
    // The index where the text went, LB_ERR-style -1 for a bad index.
    int Add(std::u16string text);
    int Insert(int index, std::u16string text);
    bool Delete(int index);
    // Prefix (exact: whole text) search, case-insensitive, starting after start, wrapping.
    int FindText(int start, const std::u16string& text, bool exact) const;
    bool Valid(int index) const { return index >= 0 && index < static_cast<int>(items.size()); }
};

} // namespace plat::win
