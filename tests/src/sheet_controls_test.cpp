// The pictures' window classes, built from their sources: the key colour, overlays with a grey
// flag, the colour-adjustment popup (one at a time, dragged by exactly the pointer's movement),
// the extended card preview's card types, the mask, and the printer picture by model.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "plat/automation.hpp"
#include "plat/image.hpp"
#include "src/controls/bitmap_library.h"
#include "src/controls/colour_adjust_popup.h"
#include "src/controls/driver_windows.h"
#include "src/dll_main.h"
#include "src/help/driver_help.h"
#include "src/model_number.h"
#include "src/pages/printer_page_model.h"
#include "window_snapshot.h"

namespace {

namespace fs = std::filesystem;
namespace au = plat::automation;

LRESULT CALLBACK RecordingParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Every WM_HSCROLL and WM_COMMAND the test parent receives, with its wParam, in arrival order.
// SetUp clears it, so each test sees only its own messages.
std::vector<std::pair<UINT, WPARAM>> g_parentHeard;

LRESULT CALLBACK RecordingParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HSCROLL || message == WM_COMMAND) g_parentHeard.emplace_back(message, wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

class PictureWindows : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed 1280 by 1024 screen at 96 dpi, so the positions and sizes in the tests do not
        // depend on the host.
        TrvSetScreen(1280, 1024, 96);
        // The bitmap library is found beside the library's own file.
        const std::string out = std::getenv("TRV_OUT_DIR") ? std::getenv("TRV_OUT_DIR") : TRV_OUT_DIR;
        // UiModuleFileName gets the full path of TRVUI.dll in the output folder, terminated right
        // after the copied characters.
        const std::u16string self = std::u16string(out.begin(), out.end()) + u"/TRVUI.dll";
        std::copy(self.begin(), self.end(), UiModuleFileName);
        UiModuleFileName[self.size()] = 0;
        // The static lambda registers the classes once per process. Registering a class name a
        // second time would fail, and so would every later test.
        static const bool registered = [] {
            struct Class {
                LPCWSTR name;
                UINT style;
                WNDPROC proc;
            } classes[] = {
                {TRV_CLASS_STATIC, CS_HREDRAW | CS_VREDRAW, StaticPreviewWndProc},
                {TRV_CLASS_COLOUR_ADJUST, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, StaticPreviewWndProc},
                {TRV_CLASS_COLOUR_ADJUST_POPUP, CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, ColorAdjustPopupWndProc},
                {TRV_CLASS_EXTENDED_PREVIEW, CS_HREDRAW | CS_VREDRAW, StaticPreviewWndProc},
                {TRV_CLASS_PRINTER_BITMAP, CS_HREDRAW | CS_VREDRAW, PrinterPictureWndProc},
                {u"TrvPictureTestParent", 0, RecordingParent},
            };
            // The colour-adjust sample shares the static preview's procedure but adds CS_DBLCLKS,
            // so a double click reaches it and opens the popup; the parent class only records what
            // the pictures send it.
            for (const Class& c : classes) {
                WNDCLASSEXW wc{};
                wc.cbSize = sizeof(wc);
                wc.style = c.style;
                wc.lpfnWndProc = c.proc;
                wc.cbWndExtra = 8;
                wc.hInstance = UiModule;
                // The button-face system colour is the background the key colour must reveal, as
                // TheKeyColourShowsTheWindowsBackground checks.
                wc.hbrBackground = reinterpret_cast<HBRUSH>(INT_PTR(COLOR_BTNFACE + 1));
                wc.lpszClassName = c.name;
                if (!RegisterClassExW(&wc)) return false;
            }
            return true;
        }();
        ASSERT_TRUE(registered);
        // Automation state is reset and enabled for each test, and reset again in TearDown.
        au::Reset();
        au::Enable(true);
        g_parentHeard.clear();
        parent_ = CreateWindowExW(0, u"TrvPictureTestParent", u"Pictures", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  400, 300, 600, 400, nullptr, nullptr, UiModule, nullptr);
        ASSERT_TRUE(parent_);
    }
    void TearDown() override {
        if (IsWindow(parent_)) DestroyWindow(parent_);
        au::Reset();
    }
    // The id travels as the child's menu handle, which becomes its control id, and parameter
    // travels as the creation parameter.
    HWND Child(LPCWSTR cls, int id, int x, int y, int cx, int cy, LPVOID parameter = nullptr) {
        return CreateWindowExW(0, cls, nullptr, WS_CHILD | WS_VISIBLE, x, y, cx, cy, parent_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), UiModule, parameter);
    }
    static std::unique_ptr<plat::Image> Snapshot(HWND window) { return WindowSnapshot(window); }
    // Four bytes per pixel in blue, green, red order, with rows Width pixels apart. For example,
    // pixel (45, 10) of a 60-wide image starts at byte (10 × 60 + 45) × 4 = 2580.
    static COLORREF Pixel(const plat::Image& image, int x, int y) {
        const BYTE* p = image.Pixels().data() + (size_t(y) * image.Width() + size_t(x)) * 4;
        return RGB(p[2], p[1], p[0]);
    }
    // A 24-bit picture whose left half is red and right half the key colour.
    static HBITMAP HalfKeyed(int cx, int cy) {
        // The bitmap is made compatible with the screen rather than the memory context, since a
        // bitmap compatible with a fresh memory context would be monochrome.
        HDC screen = GetDC(nullptr);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, cx, cy);
        ReleaseDC(nullptr, screen);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), key = CreateSolidBrush(PICTURE_KEY_COLOUR);
        // For cx = 8, the red half is columns 0 to 3 and the key half is columns 4 to 7.
        RECT left{0, 0, cx / 2, cy}, right{cx / 2, 0, cx, cy};
        FillRect(dc, &left, red);
        FillRect(dc, &right, key);
        // The bitmap is deselected before its context is deleted, so the caller can select it into
        // another context.
        SelectObject(dc, old);
        DeleteObject(red);
        DeleteObject(key);
        DeleteDC(dc);
        return bitmap;
    }
    HWND parent_ = nullptr;
};

TEST_F(PictureWindows, TheKeyColourShowsTheWindowsBackground) {
    HWND picture = Child(TRV_CLASS_STATIC, 1, 10, 10, 60, 20);
    HBITMAP base = HalfKeyed(60, 20);
    SendMessageW(picture, PM_SET_PICTURE, 1, reinterpret_cast<LPARAM>(base));
    auto image = Snapshot(picture);
    ASSERT_TRUE(image);
    // Column 5 lies in the red half and column 45 in the key half of the 60-wide picture.
    EXPECT_EQ(Pixel(*image, 5, 10), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(*image, 45, 10), GetSysColor(COLOR_BTNFACE)); // neither green nor black
    DestroyWindow(picture);
    DeleteObject(base);
}

TEST_F(PictureWindows, TheMaskMarksTheKeyPixelsAndBlackensThemInTheBase) {
    HBITMAP base = HalfKeyed(8, 2);
    HBITMAP mask = MakeMaskBitmap(base, PICTURE_KEY_COLOUR);
    ASSERT_TRUE(mask);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    // In the mask a red pixel is black and a key pixel is white. The base is then read back
    // through the same context to show that MakeMaskBitmap also turned its key pixels black.
    EXPECT_EQ(GetPixel(dc, 1, 1) & 0xFFFFFF, 0x000000u); // red: 0
    EXPECT_EQ(GetPixel(dc, 6, 1) & 0xFFFFFF, 0xFFFFFFu); // key: 1
    SelectObject(dc, base);
    EXPECT_EQ(GetPixel(dc, 1, 1) & 0xFFFFFF, COLORREF(RGB(255, 0, 0)));
    EXPECT_EQ(GetPixel(dc, 6, 1) & 0xFFFFFF, 0x000000u); // the key turned black
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(mask);
    DeleteObject(base);
}

TEST_F(PictureWindows, AGreyOverlayIsDrawnWithoutColour) {
    HWND preview = Child(TRV_CLASS_EXTENDED_PREVIEW, 2, 10, 10, 300, 60);
    static const WORD kOverlays[2] = {24510, 24510}; // the YMCK button picture, twice
    // The overlay positions and grey flags are globals the preview reads when it draws, so they
    // are set before the overlays are sent.
    ExtendedPreviewOverlayPosition[0] = POINT{0, 0};
    ExtendedPreviewOverlayPosition[1] = POINT{150, 0};
    ExtendedPreviewOverlayGrey[0] = FALSE;
    ExtendedPreviewOverlayGrey[1] = TRUE;
    SendMessageW(preview, PM_SET_OVERLAYS, 2, reinterpret_cast<LPARAM>(kOverlays));
    auto image = Snapshot(preview);
    ASSERT_TRUE(image);
    int coloured = 0, greyedColoured = 0;
    // The same area of each copy is compared. The first copy must show over 50 pixels with unequal
    // channels; the greyed copy must show none whose channels differ by more than 8.
    for (int y = 0; y < 29; ++y)
        for (int x = 0; x < 92; ++x) {
            const COLORREF a = Pixel(*image, x, y), b = Pixel(*image, 150 + x, y);
            coloured += GetRValue(a) != GetGValue(a) || GetGValue(a) != GetBValue(a);
            greyedColoured += std::abs(int(GetRValue(b)) - int(GetGValue(b))) > 8 ||
                              std::abs(int(GetGValue(b)) - int(GetBValue(b))) > 8;
        }
    EXPECT_GT(coloured, 50);
    EXPECT_EQ(greyedColoured, 0);
    DestroyWindow(preview);
}

TEST_F(PictureWindows, TheColourPopupOpensOnceAndFollowsTheDrag) {
    HWND sample = Child(TRV_CLASS_COLOUR_ADJUST, 3, 10, 10, 100, 60);
    Child(u"Static", 10815, 10, 80, 100, 20); // the dialog's slider stands here as a plain window
    au::Dialog parent(parent_);
    // A double click on the sample opens the popup and stores it in ColourAdjustPopup; the second
    // double click must leave that same window in place.
    ASSERT_TRUE(parent.DoubleClick(3));
    ASSERT_TRUE(ColourAdjustPopup);
    HWND popup = ColourAdjustPopup;
    ASSERT_TRUE(parent.DoubleClick(3)); // no second popup
    EXPECT_EQ(ColourAdjustPopup, popup);
    int popups = 0;
    // EnumWindows walks top-level windows, so this counts the popups of that class across the
    // desktop, which must be exactly one.
    EnumWindows([](HWND w, LPARAM count) -> BOOL {
        WCHAR name[32] = {};
        GetClassNameW(w, name, 32);
        if (std::u16string(name) == TRV_CLASS_COLOUR_ADJUST_POPUP) ++*reinterpret_cast<int*>(count);
        return TRUE;
    }, reinterpret_cast<LPARAM>(&popups));
    EXPECT_EQ(popups, 1);
    // The parent was asked for its adjustment with the sample request and its slider.
    bool asked = false;
    for (const auto& [message, wParam] : g_parentHeard) asked |= message == WM_HSCROLL && wParam == 0x40000;
    EXPECT_TRUE(asked);
    // Opened 300 pixels left of and 20 above the parent's corner, 300 square.
    RECT parentRect{}, popupRect{};
    GetWindowRect(parent_, &parentRect);
    GetWindowRect(popup, &popupRect);
    EXPECT_EQ(popupRect.left, parentRect.left - 300);
    EXPECT_EQ(popupRect.top, parentRect.top - 20);
    EXPECT_EQ(popupRect.right - popupRect.left, 300);
    // A drag moves it by exactly the pointer's movement.
    ASSERT_TRUE(au::Dialog::DragWindow(popup, POINT{50, 50}, POINT{80, 20}));
    RECT moved{};
    GetWindowRect(popup, &moved);
    EXPECT_EQ(moved.left - popupRect.left, 30);
    EXPECT_EQ(moved.top - popupRect.top, -30);
    // A double click on the popup closes it.
    SendMessageW(popup, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    parent.Pump();
    // Closing the popup also clears the global, so a later double click can open a new one.
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_EQ(ColourAdjustPopup, nullptr);
    DestroyWindow(sample);
}

// With model 22 and the choice at 2, each click steps the seven-entry combo to 3, 4, 5, 6, then
// wraps to 0, 1, 2. Each step notifies the parent of a selection change, which gives the 7 changes
// counted.
TEST_F(PictureWindows, SevenClicksOnTheExtendedPreviewReturnToTheFirstCardType) {
    HWND combo = CreateWindowExW(0, u"ComboBox", nullptr, WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 200, 100,
                                 200, parent_, reinterpret_cast<HMENU>(INT_PTR(CARD_SIZE_COMBO_ID)), nullptr, nullptr);
    for (int i = 0; i < 7; ++i) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"type"));
    HWND preview = Child(TRV_CLASS_EXTENDED_PREVIEW, EXTENDED_PREVIEW_ID, 10, 10, 350, 120);
    au::Dialog parent(parent_);
    LastModelNumber = 22;
    CardSizeChoice = 2;
    std::vector<int> seen;
    for (int i = 0; i < 7; ++i) {
        ASSERT_TRUE(parent.Click(EXTENDED_PREVIEW_ID));
        seen.push_back(int(SendMessageW(combo, CB_GETCURSEL, 0, 0)));
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 5, 6, 0, 1, 2}));
    int changes = 0;
    for (const auto& [message, wParam] : g_parentHeard)
        changes += message == WM_COMMAND && wParam == MAKELONG(CARD_SIZE_COMBO_ID, CBN_SELCHANGE);
    EXPECT_EQ(changes, 7);
    // Other models do not step.
    LastModelNumber = 9;
    ASSERT_TRUE(parent.Click(EXTENDED_PREVIEW_ID));
    EXPECT_EQ(CardSizeChoice, 2);
    DestroyWindow(preview);
}

TEST_F(PictureWindows, ThePrinterPictureTakesItsModelsPictureAroundItsPoint) {
    // A context of a model-9 printer in the classic look, as the Printer page holds it.
    auto context = std::make_unique<DriverUiContext>();
    // Self and SelfEnd both point at the context itself.
    context->Self = context->SelfEnd = context.get();
    context->PrinterPage.ModelNumber = 9;
    // The window is created 145 by 137 around (200, 150). After the picture is set, it must take
    // the size of model 9's classic printer bitmap, centred on that point.
    PrinterPicturePoint = POINT{200, 150};
    HWND picture = Child(TRV_CLASS_PRINTER_BITMAP, 22084, 200 - 72, 150 - 68, 145, 137, context.get());
    SendMessageW(picture, PM_SET_PICTURE, 1, 0);
    RECT rect{};
    GetWindowRect(picture, &rect);
    // Screen coordinates are mapped into the parent's client area, where the point was given.
    MapWindowPoints(nullptr, parent_, reinterpret_cast<LPPOINT>(&rect), 2);
    BITMAP info{};
    // Model 9, variant 0, classic look and screen class 0, so this loads the same bitmap the
    // window should show.
    ModelPicture probe{nullptr, nullptr, 9, 0};
    HBITMAP expected = LoadLibraryBitmap(ModelBitmapId(&probe, MODEL_PICTURE_PRINTER, FALSE, 0));
    ASSERT_TRUE(expected);
    GetBitmapInfo(&info, nullptr, expected);
    EXPECT_EQ(rect.right - rect.left, info.bmWidth);
    EXPECT_EQ(rect.left, 200 - info.bmWidth / 2);
    EXPECT_EQ(rect.top, 150 - info.bmHeight / 2);
    DeleteObject(expected);
    DestroyWindow(picture);
}

// Each case pins the bitmap id chosen for a model and variant, a picture kind, the look and the
// screen class; the first two members of ModelPicture stay null.
TEST(ModelPictures, PictureIdsByModelLookAndScreen) {
    struct Case {
        SHORT model, variant;
        int kind;
        BOOL modern;
        SHORT dpi;
        WORD id;
    } cases[] = {
        {0, 2, MODEL_PICTURE_PRINTER, FALSE, 0, 23551}, {0, 3, MODEL_PICTURE_PRINTER, TRUE, 0, 24352},
        {23, 0, MODEL_PICTURE_PRINTER, TRUE, 0, 23126}, {31, 0, MODEL_PICTURE_PRINTER, TRUE, 1, 23127},
        {36, 0, MODEL_PICTURE_PRINTER, FALSE, 0, 23656}, {40, 0, MODEL_PICTURE_PRINTER, TRUE, 0, 24382},
        {54, 0, MODEL_PICTURE_PRINTER, FALSE, 0, 23555}, {7, 0, MODEL_PICTURE_PRINTER, FALSE, 0, 23501},
        {99, 0, MODEL_PICTURE_PRINTER, TRUE, 0, 24317},  {41, 0, MODEL_PICTURE_LARGE, FALSE, 0, 20011},
        {44, 0, MODEL_PICTURE_LARGE, FALSE, 0, 20025},   {9, 0, MODEL_PICTURE_LARGE, FALSE, 0, 20001},
        {9, 0, MODEL_PICTURE_SAMPLE, FALSE, 0, 12302},
    };
    for (const Case& c : cases) {
        ModelPicture picture{nullptr, nullptr, c.model, c.variant};
        EXPECT_EQ(ModelBitmapId(&picture, c.kind, c.modern, c.dpi), c.id) << c.model << " kind " << c.kind;
    }
}

// HelpFileNames picks the help file and web folder from family and model. Model 9 gets the GB
// names under family 3 but the GG names under family 1. Family 4 model 53 pairs an SN file with an
// SRN folder, so the two names need not share a stem.
TEST(DriverHelp, HelpFilesAndWebFoldersByModelLine) {
    struct Case {
        SHORT family, model;
        const char16_t* file;
        const char16_t* folder;
    } cases[] = {
        {3, 7, u"GAeng.chm", u"GAengWeb/"},   {3, 9, u"GBeng.chm", u"GBengWeb/"},
        {3, 41, u"GCXeng.chm", u"GCXengWeb/"}, {3, 10, u"GCeng.chm", u"GCengWeb/"},
        {3, 24, u"GDQeng.chm", u"GDQengWeb/"}, {1, 1, u"GEeng.chm", u"GEengWeb/"},
        {4, 53, u"SNeng.chm", u"SRNengWeb/"},  {1, 0, u"GGeng.chm", u"GGengWeb/"},
        {3, 2, u"GGeng.chm", u"GGengWeb/"},    {1, 9, u"GGeng.chm", u"GGengWeb/"}, // another family's model
    };
    for (const Case& c : cases) {
        PrivateSettings settings{};
        settings.PrinterFamily = c.family;
        settings.ModelNumber = c.model;
        // Sixteen characters hold the longest expected name, GCXengWeb/, with its terminator.
        WCHAR file[16], folder[16];
        HelpFileNames(&settings, file, folder);
        EXPECT_EQ(std::u16string(file), c.file) << c.model;
        EXPECT_EQ(std::u16string(folder), c.folder) << c.model;
    }
}

} // namespace
