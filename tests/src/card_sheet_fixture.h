// The card pages and their dialogs driven as a user drives them, on the sheet fixture's machine
// root: printers of chosen models (plain, or behind the sheet suites' monitor with a status that
// the test gives), the document sheet opened on a record, handlers for the dialogs the pages open,
// and a card printed with the record the sheet returns, its job read back by the printer
// simulator's decoder.
#pragma once

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "common/rastel_status.h"
#include "job_decoder.h"
#include "sheet_fixture.h"

namespace cardsheet {

using namespace sheettest;

// Page indexes of the classic and modern document sheets of the main range and family 1.
constexpr int kFrontPage = 1;
constexpr int kBackPage = 2;

// The control of the current page (or of an open dialog) by id, enabled and shown.
inline bool Enabled(const au::Dialog& d, int id) {
    HWND control = d.Find(id);
    return control && IsWindowEnabled(control);
}
inline bool Shown(const au::Dialog& d, int id) {
    HWND control = d.Find(id);
    return control && (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE);
}
inline bool Checked(const au::Dialog& d, int id) {
    HWND control = d.Find(id);
    return control && SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
}
inline std::u16string ComboText(const au::Dialog& d, int id, int index) {
    HWND combo = d.Find(id);
    WCHAR text[256] = {};
    SendMessageW(combo, CB_GETLBTEXT, WPARAM(index), reinterpret_cast<LPARAM>(text));
    return text;
}
inline int ComboCount(const au::Dialog& d, int id) { return int(SendMessageW(d.Find(id), CB_GETCOUNT, 0, 0)); }

// Shows page index of the sheet as the sheet's tabs or navigation buttons do.
inline void GoTo(au::Dialog& sheet, int index) {
    sheet.Send(PSM_SETCURSEL, WPARAM(index), 0);
    sheet.Pump();
}

// A status record of a main-range printer: the model field, the film lengths.
inline RastelStatus MainStatus(bool flipper, DWORD colourLength = 250, DWORD overlayLength = 250) {
    RastelStatus status = {};
    status.Valid = 1;
    status.Model = flipper ? RASTEL_MODEL_FLIPPER : 0;
    std::snprintf(status.ModelName, sizeof status.ModelName, "Trelvo");
    status.ColourLength = colourLength;
    status.OverlayLength = overlayLength;
    return status;
}

class CardSheetTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        UseClassicLook();
    }

    // The film rules off (the sides a main-range printer prints are then the user's choice).
    void DisableDynamicUi() {
        const DWORD one = 1;
        SetUserValue(u"DisableDynamicUI", nullptr, &one);
    }

    // A printer behind the sheet suites' monitor that reports the status given.
    bool AddReportingPrinter(const std::u16string& printer, const std::u16string& driver, const RastelStatus& status) {
        if (!AddMonitoredPrinter(printer, driver, (RootFolder() / "port.prn").string())) return false;
        SheetMonitor::SetReply(u"PollRastelStatus", nullptr, 0);
        SheetMonitor::SetReply(u"ReadRastelStatus", &status, sizeof status);
        return true;
    }

    // The document sheet on the printer's defaults, or on in; the handler drives it and ends it. The
    // record the sheet hands back.
    CardDevmode Drive(const std::u16string& printer, const std::function<void(au::Dialog&)>& handler,
                      const CardDevmode* in = nullptr) {
        std::vector<BYTE> out;
        const DWORD mode = DM_IN_PROMPT | DM_OUT_BUFFER | (in ? DM_IN_BUFFER : 0);
        OpenDocumentSheet(printer, mode, [&](au::Dialog& d, const au::DialogEvent&) { handler(d); }, &out,
                          in ? &in->Public : nullptr);
        CardDevmode record;
        std::memcpy(&record, out.data(), sizeof record);
        return record;
    }

    // The printer's defaults as an application gets them.
    CardDevmode Defaults(const std::u16string& printer) {
        std::vector<BYTE> out(CARD_DM_BUFFER_SIZE, 0);
        HANDLE handle = MachineRoot::Open(printer);
        std::u16string name = printer;
        DocumentPropertiesW(nullptr, handle, name.data(), reinterpret_cast<DEVMODEW*>(out.data()), nullptr,
                            DM_OUT_BUFFER);
        ClosePrinter(handle);
        CardDevmode record;
        std::memcpy(&record, out.data(), sizeof record);
        return record;
    }

    // What a dialog of the template does when it opens (once).
    static void OnTemplate(WORD id, const std::function<void(au::Dialog&)>& handler) {
        au::OnDialog(au::Match::Template(id), [handler](au::Dialog& d, const au::DialogEvent&) { handler(d); });
    }
    // The message boxes shown so far, caption and text, oldest first.
    static std::vector<au::DialogEvent> MessageBoxes() {
        std::vector<au::DialogEvent> boxes;
        for (const au::Opened& opened : au::Log())
            if (opened.event.kind == au::DialogKind::MessageBox) boxes.push_back(opened.event);
        return boxes;
    }

    // Prints one card (a page per side the record prints) with a dark blue square on each side through
    // a device context of the printer, and decodes the spooled job.
    trvsim::DecodeResult PrintCard(const std::u16string& printer, const CardDevmode& record) {
        HANDLE admin = MachineRoot::Open(printer);
        const int pages = record.Public.dmDuplex != DMDUP_SIMPLEX ? 2 : 1;
        std::u16string name = u"DocumentName", document = u"Card";
        SetPrinterDataW(admin, name.data(), REG_SZ, reinterpret_cast<LPBYTE>(document.data()),
                        DWORD((document.size() + 1) * sizeof(WCHAR)));
        WriteDword(admin, u"iPagesInDoc", DWORD(pages));
        ClosePrinter(admin);
        trvsim::DecodeResult decoded;
        HDC dc = CreateDCW(u"WINSPOOL", printer.c_str(), nullptr, &record.Public);
        EXPECT_NE(dc, nullptr);
        if (!dc) return decoded;
        DOCINFOW doc = {sizeof(DOCINFOW), u"Card", nullptr, nullptr, 0};
        const int job = StartDocW(dc, &doc);
        EXPECT_GT(job, 0);
        for (int page = 0; page < pages; ++page) {
            StartPage(dc);
            HBRUSH blue = CreateSolidBrush(RGB(0, 0, 128));
            const RECT square = {kSquare.left, kSquare.top, kSquare.right, kSquare.bottom};
            FillRect(dc, &square, blue);
            DeleteObject(blue);
            EndPage(dc);
        }
        EndDoc(dc);
        DeleteDC(dc);
        char file[32];
        std::snprintf(file, sizeof file, "spool/%05u.spl", unsigned(job));
        std::ifstream in(RootFolder() / file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(bytes.empty());
        decoded = trvsim::DecodeJob(bytes);
        for (const auto& v : decoded.violations) ADD_FAILURE() << "job offset " << v.offset << ": " << v.message;
        return decoded;
    }

    // The square each printed side carries, in page dots from the top left.
    static constexpr RECT kSquare = {100, 100, 200, 200};
};

// The words of a decoded side by name: every value sent under it, in order.
inline std::vector<std::string> Words(const trvsim::DecodedSide& side, const std::string& name) {
    std::vector<std::string> values;
    for (const trvsim::JobWord& word : side.words)
        if (word.name == name) values.push_back(word.value);
    return values;
}
// The plane tags a decoded side carries ("GRK": magenta, cyan and resin).
inline std::string PlaneTags(const trvsim::DecodedSide& side) {
    std::string tags;
    for (const trvsim::DecodedPlane& plane : side.planes) tags += plane.tag;
    return tags;
}

} // namespace cardsheet
