// Cards printed through a printer device context of a fresh machine root and read back by the
// printer simulator's decoder, which is written from the printer's side of the formats.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "colour_table_fixture.h"
#include "common/devmode_defaults.h"
#include "decode_output.h"
#include "head_unpack.h"
#include "job_decoder.h"
#include "render_root.h"

class RoundTrip : public RenderRoot {
protected:
    void SetUp() override {
        RenderRoot::SetUp();
        const char* out = std::getenv("TRV_OUT_DIR");
        std::filesystem::copy_file(std::filesystem::path(out ? out : TRV_OUT_DIR) / "trvmeng.so",
                                   ras_test::DriverDirectory() / "trvmeng.so",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // How a document reaches the printer: the film the printer reports, a step between making the
    // device context and starting the document, and whether the settings record is the printer's
    // stored default (the context is then made without one) rather than the application's.
    struct PrintOptions {
        DWORD filmType = 0;
        std::function<void(HDC)> beforeDocument;
        bool storedDefault = false;
    };

    // Prints the pages on a new printer of the model; each page is drawn by its own function.
    trvsim::DecodeResult Print(const char16_t* driver, const std::function<void(CardDevmode&)>& change,
                               const std::vector<std::function<void(HDC)>>& pages, DWORD filmType = 0) {
        PrintOptions options;
        options.filmType = filmType;
        return Print(driver, change, pages, options);
    }
    trvsim::DecodeResult Print(const char16_t* driver, const std::function<void(CardDevmode&)>& change,
                               const std::vector<std::function<void(HDC)>>& pages, const PrintOptions& options) {
        // A new printer for every card: "Card Printer 1", "Card Printer 2", ...
        const std::string number = std::to_string(++printers_);
        const std::u16string printer = u"Card Printer " + std::u16string(number.begin(), number.end());
        AddCardPrinter(driver, printer);
        DWORD filmType = options.filmType;
        if (filmType) {
            HANDLE handle = OpenCardPrinter(printer);
            EXPECT_EQ(SetPrinterDataW(handle, const_cast<LPWSTR>(u"RS_FilmManufacturer"), REG_DWORD,
                                      reinterpret_cast<LPBYTE>(&filmType), sizeof filmType),
                      DWORD(ERROR_SUCCESS));
        }
        CardDevmode settings;
        InitDefaultDevmode(&settings, driver);
        PrivateSettings& ps = settings.Private;
        ps.AppOrientation = 0;
        ps.FrontOrientation = DMORIENT_LANDSCAPE;
        ps.FrontColourFormat = ps.BackColourFormat = COLOUR_FORMAT_YMCK;
        ps.FrontBlackPrintedWith = ps.BackBlackPrintedWith = 0;
        ps.MagAutoInsert = 0;
        ps.ColourCorrection = 0;
        ps.Sharpness = 0;
        NamePrinter(settings, printer); // the renderer reads the printer data of the record's printer
        if (change) change(settings);
        if (options.storedDefault) {
            PRINTER_INFO_2W info = {};
            info.pDevMode = &settings.Public;
            EXPECT_TRUE(SetPrinterW(OpenCardPrinter(printer), 2, reinterpret_cast<LPBYTE>(&info), 0));
        }
        HDC dc = CreateCardDC(options.storedDefault ? nullptr : &settings.Public, printer);
        EXPECT_NE(dc, nullptr);
        if (options.beforeDocument) options.beforeDocument(dc);
        const std::string path = Folder() + "/job.out";
        const std::u16string output(path.begin(), path.end());
        DOCINFOW doc = {sizeof(DOCINFOW), u"Card", output.c_str(), nullptr, 0};
        EXPECT_GT(StartDocW(dc, &doc), 0);
        pageResults_.clear();
        for (const auto& draw : pages) {
            EXPECT_GT(StartPage(dc), 0);
            draw(dc);
            pageResults_.push_back(EndPage(dc));
        }
        EndDoc(dc);
        DeleteDC(dc);
        std::ifstream in(path, std::ios::binary);
        job_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return trvsim::DecodeJob(job_);
    }

    // A two-page document printed on both sides of one card.
    static void BothSides(CardDevmode& d) {
        d.Private.Duplex = SIDES_BOTH;
        d.Public.dmFields |= DM_DUPLEX;
        d.Public.dmDuplex = DMDUP_VERTICAL;
        d.Private.DocumentPageCount = 2;
    }
    static void Fill(HDC dc, COLORREF colour, int left, int top) {
        HBRUSH brush = CreateSolidBrush(colour);
        RECT r = {left, top, left + 100, top + 100};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    static void StripeText(HDC dc, const char16_t* text, int x = 500, int y = 500) {
        HFONT font = CreateFontW(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
        HGDIOBJ old = SelectObject(dc, font);
        SetTextColor(dc, RGB(0, 0, 0));
        TextOutW(dc, x, y, text, int(std::char_traits<char16_t>::length(text)));
        SelectObject(dc, old);
        DeleteObject(font);
    }
    // The level of one dot of a main-range plane, unpacked by the simulator.
    static int Dot(const trvsim::DecodedPlane& plane, int family, int line, int dot) {
        const bool resin = plane.tag == 'K';
        const size_t lineBytes = trvsim::BytesPerBitPlane(family) * (resin ? 1 : 6);
        if ((size_t(line) + 1) * lineBytes > plane.bytes.size()) return -1;
        std::vector<uint8_t> dots(642);
        trvsim::UnpackHeadLine(trvsim::MakeHeadGeometry(family, 642, 50), plane.bytes.data() + size_t(line) * lineBytes,
                               resin ? 1 : 6, dots.data());
        return dots[size_t(dot)];
    }
    static const trvsim::DecodedPlane* PlaneOf(const trvsim::DecodedSide& side, char tag) {
        for (const auto& p : side.planes)
            if (p.tag == tag) return &p;
        return nullptr;
    }
    static std::string Violations(const trvsim::DecodeResult& r) {
        std::string all;
        for (const auto& v : r.violations) all += std::to_string(v.offset) + ": " + v.message + "\n";
        return all;
    }

    std::vector<uint8_t> job_;
    std::vector<int> pageResults_; // EndPage's answer for each page of the last Print
    int printers_ = 0;
};
