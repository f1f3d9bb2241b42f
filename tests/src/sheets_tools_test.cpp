// The printer sheet's Tools page driven as a user drives it: typed commands, the second family's
// fixed commands and printer files reach the printer's port as the bytes the page promises, a file
// that cannot be read whole is refused with a message, a command that does not reach the printer
// is told, and the printer's report is shown and saved.
#include <cstring>
#include <fstream>
#include <iterator>

#include "common/sarnet_protocol.h"
#include "sheet_fixture.h"

namespace {

using namespace sheettest;

class ToolsPage : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        jobFile_ = (RootFolder() / "tools.prn").string();
        ASSERT_TRUE(AddMonitoredPrinter(u"M200", u"Trelvo M200 (V2)", jobFile_));
    }
    // The printer sheet of the printer opened by an administrator; the handler drives its Tools
    // page, then the sheet is closed.
    void OnToolsPage(const std::u16string& printer, const std::function<void(au::Dialog&)>& drive) {
        OpenPrinterSheet(printer, PRINTER_ALL_ACCESS, [&](au::Dialog& d, const au::DialogEvent&) {
            drive(d);
            d.End(IDCANCEL);
        });
        ASSERT_TRUE(TrvWaitSpoolerIdle(60000));
    }
    std::string Sent() const {
        std::ifstream in(jobFile_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::string Frame(const std::string& text) {
        return std::string(64, '\x05') + "\x01" "REQ," + text + ",\x1C\x03";
    }
    std::string jobFile_;
};

TEST_F(ToolsPage, ATypedCommandGoesOutInItsRequestFrame) {
    OnToolsPage(u"M200", [](au::Dialog& d) {
        EXPECT_TRUE(d.SetText(22030, u"CLN"));
        EXPECT_TRUE(d.Click(25210));
        EXPECT_TRUE(d.SetText(22030, u""));
        EXPECT_TRUE(d.Click(25210)); // an empty command sends nothing
    });
    const std::string sent = Sent();
    EXPECT_EQ(sent.size(), 75u);
    EXPECT_EQ(sent, Frame("CLN"));
}

// The command box holds what one command sends (259 characters), and the hint line says so when
// more is typed; a command with a character the code page lacks is refused with a message of the
// same rule, and what the code page holds goes out in it.
TEST_F(ToolsPage, TheCommandBoxHoldsWhatIsSentAndRefusesWhatCannotBe) {
    std::vector<std::u16string> messages;
    au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [&](au::Dialog& m, const au::DialogEvent& e) {
        messages.push_back(e.text);
        m.End(IDOK);
    });
    const std::u16string rule = u"Send a command to the printer (up to 259 characters of the system's character set).";
    std::u16string held, hint;
    OnToolsPage(u"M200", [&](au::Dialog& d) {
        EXPECT_TRUE(d.Type(22030, std::u16string(300, u'A')));
        held = d.Text(22030);
        hint = d.Text(20015);
        EXPECT_TRUE(d.SetText(22030, u"PRT \u03A9")); // a Greek capital omega: not in code page 1252
        EXPECT_TRUE(d.Click(25210));
        EXPECT_TRUE(d.SetText(22030, u"N\u00E4me")); // "ä" is
        EXPECT_TRUE(d.Click(25210));
    });
    EXPECT_EQ(held, std::u16string(259, u'A'));
    EXPECT_EQ(hint, rule);
    ASSERT_EQ(messages.size(), 1u); // the omega
    EXPECT_EQ(messages[0], rule);
    EXPECT_EQ(Sent(), Frame("N\xE4me"));
}

TEST_F(ToolsPage, APrinterFileGoesOutUnchanged) {
    const std::string file = (RootFolder() / "card.prn").string();
    std::string bytes(32769, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7 + 3);
    std::ofstream(file, std::ios::binary) << bytes;
    OnToolsPage(u"M200", [&](au::Dialog& d) {
        au::OnDialog(au::Match::Kind(au::DialogKind::FileDialog), [&](au::Dialog& f, const au::DialogEvent&) {
            f.SetText(edt1, std::u16string(file.begin(), file.end()));
            f.Click(IDOK);
        });
        EXPECT_TRUE(d.Click(25230)); // Browse...
        EXPECT_EQ(d.Text(22031), std::u16string(file.begin(), file.end()));
        EXPECT_TRUE(d.Click(25240)); // Print
    });
    EXPECT_EQ(Sent(), bytes);
}

TEST_F(ToolsPage, AFileThatCannotBeReadWholeIsRefusedAndSaidSo) {
    // A file that claims more bytes than it gives.
    const char* shortFile = "/sys/devices/system/cpu/online";
    std::error_code ec;
    if (fs::file_size(shortFile, ec) <= 16) GTEST_SKIP() << "no file that reads short here";
    std::u16string message;
    au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [&](au::Dialog& m, const au::DialogEvent& e) {
        message = e.text;
        m.End(IDOK);
    });
    OnToolsPage(u"M200", [&](au::Dialog& d) {
        SetWindowTextW(d.Find(22031), u"/sys/devices/system/cpu/online");
        EXPECT_TRUE(d.Click(25240));
    });
    EXPECT_NE(message.find(u"/sys/devices/system/cpu/online"), std::u16string::npos);
    EXPECT_TRUE(Sent().empty());
}

// A command that does not reach the printer (the printer went while its sheet was open) is told
// once, with the reason.
TEST_F(ToolsPage, ACommandThatDoesNotReachThePrinterIsToldWithItsReason) {
    std::vector<std::u16string> messages, captions;
    au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [&](au::Dialog& m, const au::DialogEvent& e) {
        messages.push_back(e.text);
        captions.push_back(e.caption);
        m.End(IDOK);
    }, 0);
    OnToolsPage(u"M200", [](au::Dialog& d) {
        HANDLE admin = MachineRoot::Open(u"M200", PRINTER_ALL_ACCESS);
        EXPECT_TRUE(DeletePrinter(admin));
        ClosePrinter(admin);
        EXPECT_TRUE(d.SetText(22030, u"CLN"));
        EXPECT_TRUE(d.Click(25210));
    });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], u"This did not reach the printer, which goes on as it was.\nThe reason: The printer name is not valid.");
    EXPECT_EQ(captions[0], u"Tools");
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ToolsPage, TheSecondFamilysCommandsAreBarePacketHeaders) {
    const std::string file = (RootFolder() / "n800.prn").string();
    ASSERT_TRUE(AddMonitoredPrinter(u"N800", u"Trelvo N800 (V2)", file));
    OnToolsPage(u"N800", [](au::Dialog& d) {
        EXPECT_EQ(d.SendItem(22017, CB_GETCOUNT), 3);
        EXPECT_EQ(d.SendItem(22017, CB_GETCURSEL), 0);
        EXPECT_TRUE(d.Select(22017, 1)); // "Clean Now"
        EXPECT_TRUE(d.Click(25210));
    });
    std::ifstream in(file, std::ios::binary);
    const std::string sent{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(sent.size(), 64u);
    EXPECT_EQ(sent.substr(0, 8), "5ARN3T00");
    DWORD words[4];
    std::memcpy(words, sent.data() + 8, sizeof words);
    EXPECT_EQ(words[0], 64u);
    EXPECT_EQ(words[1], 2u); // clean
    EXPECT_EQ(words[2], 0u);
    EXPECT_EQ(words[3], 0x00060001u);
    EXPECT_EQ(sent.substr(24), std::string(40, '\0'));
}

TEST_F(ToolsPage, TheReportIsShownAndSavedCutTo8191Characters) {
    std::string report;
    for (int i = 0; report.size() < 9000; ++i) report += "Line " + std::to_string(i) + "\r\n";
    SheetMonitor::SetReply(u"PrinterQuery", report.c_str(), DWORD(report.size() + 1));
    const std::string saved = (RootFolder() / "report.txt").string();
    OnToolsPage(u"M200", [&](au::Dialog& d) {
        EXPECT_TRUE(d.Click(25260)); // Query
        au::OnDialog(au::Match::Kind(au::DialogKind::FileDialog), [&](au::Dialog& f, const au::DialogEvent& e) {
            EXPECT_EQ(e.caption, u"Save As");
            f.SetText(edt1, std::u16string(saved.begin(), saved.end()));
            f.Click(IDOK);
        });
        EXPECT_TRUE(d.Click(5052)); // Save...
        HWND box = d.Find(22032);
        EXPECT_EQ(size_t(GetWindowTextLengthW(box)), report.size());
    });
    std::ifstream in(saved, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(written, report.substr(0, 8191));
}

} // namespace
