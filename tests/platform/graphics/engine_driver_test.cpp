// The engine with a printer's rendering library: the enable sequence, document events around the
// driver's calls, hooks reached by GDI calls, escapes routed to the driver, job output written
// through the engine, and a settings reset carried into a new device record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "../spooler_fixture.hpp"
#include "test_driver_printer.h"
#include "plat/debug.hpp"
#include "plat/driverui.h"
#include "plat/gdi.h"

namespace {

class EngineDriverTest : public StoreTest {
protected:
    static constexpr const char16_t* kPrinter = u"Engine Test Printer";

    // Clearing the debug log after the printer is added means the first Calls() in a test sees
    // only lines logged by that test. The early return skips this when adding the printer already
    // failed fatally.
    void SetUp() override {
        StoreTest::SetUp();
        AddTestDriverPrinter(kPrinter, u"Engine Test Driver");
        if (HasFatalFailure()) return;
        plat::ClearDebugLines();
    }

    // The "TD" lines logged since the last call, without the prefix.
    static std::vector<std::string> Calls() {
        // rfind(prefix, 0) == 0 is a prefix test. Only lines beginning "TD " are kept, and
        // substr(3) drops that prefix. Clearing the log afterwards makes each call return just the
        // lines since the previous one, so a bare Calls() discards earlier output.
        std::vector<std::string> out;
        for (const auto& l : plat::DebugLines())
            if (l.rfind("TD ", 0) == 0) out.push_back(l.substr(3));
        plat::ClearDebugLines();
        return out;
    }
    // The calls, keeping only lines that start with one of the names.
    static std::vector<std::string> Only(const std::vector<std::string>& calls,
                                         std::initializer_list<const char*> names) {
        // Calls keep their logged order. A line matching two of the names would be pushed twice.
        std::vector<std::string> out;
        for (const auto& c : calls)
            for (const char* n : names)
                if (c.rfind(n, 0) == 0) out.push_back(c);
        return out;
    }
    static HDC Create(const DEVMODEW* dm = nullptr) {
        return CreateDCW(u"WINSPOOL", kPrinter, nullptr, dm);
    }
    // The output file lives under the fixture's root_, so each test writes into the store's own
    // folder.
    std::string OutputPath() const { return root_ + "/job.out"; }
    std::string ReadOutput() const {
        std::ifstream f(OutputPath(), std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
};

TEST_F(EngineDriverTest, EnableSequenceAndDeletionRunInTheEnginesOrder) {
    // Creating the DC runs the whole enable sequence, so the first Calls() holds exactly these
    // lines.
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Event 14", "Event 1", "EnableDriver",
                                                 "EnablePDEV portrait", "CompletePDEV",
                                                 "EnableSurface", "Event 2"}));
    // The device's capabilities are the driver's GDIINFO.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 100);
    // These values come straight from the driver. Portrait gives HORZRES 100 and VERTRES 200; the
    // reset test later sees HORZRES 200 after switching to landscape.
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 200);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 3);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    ASSERT_TRUE(DeleteDC(dc));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Event 10", "DisableSurface", "DisablePDEV",
                                                 "DisableDriver"}));
}

TEST_F(EngineDriverTest, DocumentEventsSurroundTheDriversDocumentAndPageCalls) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    // This discards the enable-sequence lines so the expectation below holds only the document's
    // calls.
    Calls();
    std::string o = OutputPath();
    // Each byte is widened to one char16_t, so the path survives unchanged only while it is ASCII.
    std::u16string out(o.begin(), o.end());
    // A non-null output name sends the job into that file, which ReadOutput reads back below.
    DOCINFOW doc{sizeof(DOCINFOW), u"Card", out.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    // The end-of-page event (with the escape the library sends from it) precedes SendPage; the
    // escape event itself is filtered out by the library's filter.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Event 5", "StartDoc 'Card'", "Event 13", "Event 6",
                                                 "StartPage", "Event 7", "Escape 4660 in=0 out=2",
                                                 "SendPage", "Event 8", "EndDoc 0", "Event 12"}));
    // The driver writes one line per page sent; a single page gives "PAGE 1\n".
    EXPECT_EQ(ReadOutput(), "PAGE 1\n");
    DeleteDC(dc);
}

TEST_F(EngineDriverTest, WithoutAnOutputFileTheJobGoesThroughTheSpooler) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    // With no output name the job goes to the spooler, and StartDocW's positive result is the job
    // id queried below.
    DOCINFOW doc{sizeof(DOCINFOW), u"Card", nullptr, nullptr, 0};
    int job = StartDocW(dc, &doc);
    ASSERT_GT(job, 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_EQ(Only(Calls(), {"StartDoc"}), std::vector<std::string>{"StartDoc 'Card'"});
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &h, nullptr));
    DWORD needed = 0;
    // The first call, with no buffer, only learns the size that level 2 (JOB_INFO_2W) needs. The
    // second call fills a buffer of exactly that size.
    GetJobW(h, DWORD(job), 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetJobW(h, DWORD(job), 2, buffer.data(), needed, &needed));
    auto* info = reinterpret_cast<JOB_INFO_2W*>(buffer.data());
    EXPECT_EQ(std::u16string(info->pDocument), u"Card");
    EXPECT_EQ(info->TotalPages, 1u);
    // The seven bytes are "PAGE 1\n": six characters plus the newline.
    EXPECT_EQ(info->Size, 7u); // "PAGE 1\n", written by the driver through the engine
    ClosePrinter(h);
    DeleteDC(dc);
}

TEST_F(EngineDriverTest, DrawingCallsReachTheHooksAndTheEngineDraws) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    // This clears the log so the FillRect below is the only call recorded.
    Calls();
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{10, 10, 20, 20};
    ASSERT_TRUE(FillRect(dc, &r, red));
    // The device palette is PAL_RGB: the solid colour is the COLORREF itself.
    EXPECT_EQ(Calls(), std::vector<std::string>{"BitBlt rop=F0F0 colour=000000FF"});
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(0, 0, 0)); // right and bottom edges excluded

    // With the default pen, Rectangle reaches the driver as StrokeAndFillPath. Under the null pen
    // the ellipse is only filled, so it adds no StrokeAndFillPath line here.
    ASSERT_TRUE(Rectangle(dc, 30, 30, 40, 40));
    MoveToEx(dc, 1, 50, nullptr);
    ASSERT_TRUE(LineTo(dc, 6, 50));
    SelectObject(dc, GetStockObject(NULL_PEN));
    ASSERT_TRUE(Ellipse(dc, 50, 50, 60, 60));
    EXPECT_EQ(Only(Calls(), {"StrokeAndFillPath", "LineTo"}),
              (std::vector<std::string>{"StrokeAndFillPath", "LineTo 1,50 6,50"}));

    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bm = CreateCompatibleBitmap(dc, 4, 4);
    SelectObject(mem, bm);
    // The SRCCOPY blit reaches the CopyBits hook, while SRCAND goes to BitBlt as rop 8888 (raster
    // operation 0x88 in both halves). No brush is used, so the colour is 0.
    ASSERT_TRUE(BitBlt(dc, 0, 0, 4, 4, mem, 0, 0, SRCCOPY));
    ASSERT_TRUE(BitBlt(dc, 0, 0, 4, 4, mem, 0, 0, SRCAND));
    // HALFTONE is stretch mode 4. The colour adjustment set here travels with the StretchBlt call,
    // as colourfulness=-100 shows.
    SetStretchBltMode(dc, HALFTONE);
    COLORADJUSTMENT ca{};
    GetColorAdjustment(dc, &ca);
    ca.caColorfulness = -100;
    SetColorAdjustment(dc, &ca);
    ASSERT_TRUE(StretchBlt(dc, 0, 0, 8, 8, mem, 0, 0, 4, 4, SRCCOPY));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"CopyBits", "BitBlt rop=8888 colour=00000000",
                                                 "StretchBlt mode=4 colourfulness=-100"}));
    DeleteDC(mem);
    DeleteObject(bm);
    DeleteObject(red);
    DeleteDC(dc);
}

TEST_F(EngineDriverTest, DriversEnumerateThePathTheClipAndTheTranslation) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    SelectObject(dc, GetStockObject(NULL_PEN));
    POINT tri[] = {{10, 10}, {20, 10}, {15, 18}};
    ASSERT_TRUE(Polygon(dc, tri, 3));
    ASSERT_TRUE(Ellipse(dc, 0, 0, 9, 9));
    // The null pen turns both shapes into fill-only calls, two in all.
    auto fills = Only(Calls(), {"FillPath"});
    ASSERT_EQ(fills.size(), 2u);
    // One closed figure of three points; the ellipse as Béziers after its start point.
    EXPECT_EQ(fills[0], "FillPath 11:3@10,10");
    EXPECT_EQ(fills[1].rfind("FillPath 1:1@8,4 26:12@", 0), 0u) << fills[1];
    HRGN a = CreateRectRgn(0, 0, 2, 2), b = CreateRectRgn(4, 4, 6, 6);
    // OR-ing two disjoint squares gives a region of two rectangles. The driver lists them as the
    // clip of a single Paint call.
    CombineRgn(a, a, b, RGN_OR);
    ASSERT_TRUE(FillRgn(dc, a, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(Calls(), std::vector<std::string>{"Paint 0,0,2,2 4,4,6,6"});
    // A monochrome source reaches the driver with the table of its two colours, in the
    // device's red-first pixel format.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, nullptr);
    SelectObject(mem, mono);
    // In a monochrome blit, 0 bits take the destination's text colour and 1 bits its background
    // colour (white by default). That gives the table entries 0000FF then FFFFFF.
    SetTextColor(dc, RGB(255, 0, 0));
    ASSERT_TRUE(BitBlt(dc, 0, 0, 8, 8, mem, 0, 0, SRCAND));
    EXPECT_EQ(Calls(), std::vector<std::string>{"BitBlt rop=8888 colour=00000000 0000FF FFFFFF"});
    DeleteDC(mem);
    DeleteObject(mono);
    DeleteObject(a);
    DeleteObject(b);
    DeleteDC(dc);
}

TEST_F(EngineDriverTest, TextReachesTheDriverAsUnicodeWithBaselinePositions) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    // A negative height asks for a character height of 20 units, excluding internal leading.
    HFONT font = CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    SelectObject(dc, font);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    SetTextColor(dc, 0);
    // This discards the lines from font selection so only the TextOut call remains.
    Calls();
    ASSERT_TRUE(TextOutW(dc, 5, 7, u"~1", 2));
    auto calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    // TrueType (4), ANSI character set, black; both glyphs on the baseline y + ascent.
    std::string expectStart = "TextOut '~1' type=4 charset=0 colour=0 5," + std::to_string(7 + tm.tmAscent) + " ";
    EXPECT_EQ(calls[0].rfind(expectStart, 0), 0u) << calls[0];
    int x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(calls[0].c_str() + expectStart.size(), "%d,%d", &x2, &y2), 2);
    // The second glyph sits to the right of the first, on the same baseline.
    EXPECT_GT(x2, 5);
    EXPECT_EQ(y2, 7 + tm.tmAscent);
    DeleteDC(dc);
    DeleteObject(font);
}

TEST_F(EngineDriverTest, EscapesAreRoutedToTheDriver) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    char out[4] = {};
    // With four bytes of output room, the driver answers 1 and writes "ok".
    EXPECT_EQ(ExtEscape(dc, 0x1234, 0, nullptr, sizeof(out), out), 1);
    EXPECT_EQ(std::string(out, 2), "ok");
    EXPECT_EQ(ExtEscape(dc, 0x1234, 0, nullptr, 0, nullptr), -1); // the driver's refusal
    // An escape the driver does not know gives 0.
    EXPECT_EQ(ExtEscape(dc, 0x7777, 0, nullptr, 0, nullptr), 0);
    // Escape passes no room for output; GDI answers support for its own escapes.
    EXPECT_EQ(Escape(dc, 0x1234, 0, nullptr, out), -1);
    DWORD which = STARTDOC;
    // QUERYESCSUPPORT reads a DWORD escape code from the input; four bytes hold STARTDOC.
    EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, 4, reinterpret_cast<LPCSTR>(&which), nullptr), 1);
    // Job bytes written by the driver during an escape reach the document's output.
    std::string o = OutputPath();
    std::u16string path(o.begin(), o.end());
    DOCINFOW doc{sizeof(DOCINFOW), u"Raw", path.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    // The three input bytes "RAW" become the whole job output.
    EXPECT_EQ(ExtEscape(dc, 0x4321, 3, "RAW", 0, nullptr), 1);
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_EQ(ReadOutput(), "RAW");
    // A value that is no DC handle is refused with -1, and the last error is set to
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(ExtEscape(reinterpret_cast<HDC>(0x1234560), 0x1234, 0, nullptr, 0, nullptr), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DeleteDC(dc);
}

TEST_F(EngineDriverTest, ResetMovesTheOpenDocumentToANewDeviceRecord) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    std::string o = OutputPath();
    std::u16string path(o.begin(), o.end());
    DOCINFOW doc{sizeof(DOCINFOW), u"Card", path.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc, &doc), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    // This drops the page calls so the check below holds only what ResetDCW does.
    Calls();
    DEVMODEW dm{};
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmFields = DM_ORIENTATION;
    dm.dmOrientation = DMORIENT_LANDSCAPE;
    // Only dmOrientation is marked in dmFields, so the reset changes orientation alone. ResetDCW
    // returns the same DC handle.
    ASSERT_EQ(ResetDCW(dc, &dm), dc);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Event 3", "EnablePDEV landscape", "CompletePDEV",
                                                 "ResetPDEV", "DisableSurface", "DisablePDEV",
                                                 "EnableSurface", "StartDoc 'Card'", "Event 4"}));
    // In landscape the sides swap: HORZRES goes from 100 to 200.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 200);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    // The page count went over with the document, and what the old record wrote out at the
    // reset went to the same output.
    EXPECT_EQ(ReadOutput(), "PAGE 1\nRESET\nPAGE 2\n");
    DeleteDC(dc);
}

TEST_F(EngineDriverTest, PropertiesCallsReachTheUserInterfaceLibrary) {
    HANDLE printer = nullptr;
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer, &use));
    std::vector<BYTE> out(256);
    auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
    LPWSTR name = const_cast<LPWSTR>(kPrinter);
    // Mode 0 asks for the size the driver needs, which the driver reports as 1234.
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name, nullptr, nullptr, 0), 1234);
    // The logged mode numbers follow the flags passed: DM_OUT_BUFFER is 2 and DM_IN_PROMPT is 4.
    EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name, dm, nullptr, DM_OUT_BUFFER), IDOK);
    // A printer named alone is opened for the call.
    EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, name, dm, nullptr, DM_IN_PROMPT), IDOK);
    EXPECT_EQ(AdvancedDocumentPropertiesW(nullptr, printer, name, dm, nullptr), 1);
    EXPECT_TRUE(PrinterPropertiesW(nullptr, printer));
    EXPECT_EQ(Only(Calls(), {"Properties"}),
              (std::vector<std::string>{
                  "Properties document printer=yes device=Engine Test Printer out=no mode=0",
                  "Properties document printer=yes device=Engine Test Printer out=yes mode=2",
                  "Properties document printer=yes device=Engine Test Printer out=yes mode=4",
                  "Properties advanced printer=yes device=Engine Test Printer out=yes mode=0",
                  "Properties printer printer=yes device= out=no mode=0"}));
    ClosePrinter(printer);
    // No printer: nothing to call.
    EXPECT_EQ(DocumentPropertiesW(nullptr, nullptr, const_cast<LPWSTR>(u"No Such Printer"), dm,
                                  nullptr, DM_OUT_BUFFER),
              -1);
    EXPECT_FALSE(PrinterPropertiesW(nullptr, nullptr));
    EXPECT_TRUE(Only(Calls(), {"Properties"}).empty());
}

TEST_F(EngineDriverTest, BrokenCallsAreRefusedWithoutACrash) {
    // The last error is only required to be non-zero here; the null name below must give
    // ERROR_INVALID_PARAMETER.
    EXPECT_EQ(CreateDCW(u"WINSPOOL", u"No Such Printer", nullptr, nullptr), nullptr);
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(CreateDCW(u"WINSPOOL", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    EXPECT_LE(StartPage(dc), 0); // no document
    EXPECT_LE(EndDoc(dc), 0);
    // A null DOCINFOW is refused with -1.
    EXPECT_EQ(StartDocW(dc, nullptr), -1);
    // Without a DEVMODEW, ResetDCW refuses and returns null.
    EXPECT_EQ(ResetDCW(dc, nullptr), nullptr);
    HDC mem = CreateCompatibleDC(nullptr);
    // A memory DC has no printer behind it, so StartDocW fails with ERROR_INVALID_HANDLE.
    EXPECT_EQ(StartDocW(mem, nullptr), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    DeleteDC(mem);
    DeleteDC(dc);
    // The handle was released by the DeleteDC above, so a second delete fails with
    // ERROR_INVALID_HANDLE.
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

} // namespace
