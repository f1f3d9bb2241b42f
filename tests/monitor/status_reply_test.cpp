// The main range's status reply and what follows from it, on a port record of a printer in a fresh
// machine root: the fields that fill the status record (numbers, texts, the density and option
// fields, cut texts, fields that do not parse), the printer data written as they are parsed, the
// printer message, the daily firmware check, and the secrets kept out of debug lines.
#include <atomic>
#include <cstring>
#include <thread>

#include "monitor/trvmon.h"
#include "monitor/frame/status_key.h"
#include "monitor_fixture.h"

namespace {

class Reply : public MonitorTest {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        if (HasFatalFailure()) return;
        AddPrinter(u"Card Printer", u"FILE:");
        std::u16string root = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\TRVMON";
        ASSERT_NE(FrameInitializePrintMonitor(root.data(), &RastelPlugIn), nullptr);
        port_ = static_cast<PortRecord*>(LocalAlloc(LPTR, sizeof(PortRecord)));
        port_->Signature = PORT_RECORD_SIGNATURE;
        port_->PrinterName = const_cast<LPWSTR>(u"Card Printer");
        port_->PortName = const_cast<LPWSTR>(u"FILE:");
        InitializeCriticalSection(&port_->SessionLock);
        ASSERT_TRUE(lmhStartSession(port_));
        // No status utility for these records' messages.
        port_->Instance->ApiSession = 1;
        port_->Instance->Quiet = 1;
    }
    void TearDown() override {
        if (port_) {
            lmhEndSession(port_);
            DeleteCriticalSection(&port_->SessionLock);
            LocalFree(port_);
        }
        MonitorTest::TearDown();
    }
    // The reply "SOH STA$$" and the fields, each ended by ","; the fields after "STA$$" parsed.
    void Parse(const std::vector<std::string>& fields) {
        std::string reply = "\x01STA$$";
        for (const std::string& f : fields) reply += f + ",";
        ProcessStatusReply(port_, DWORD(reply.size()), reply.c_str());
    }
    // Forty fields: a whole reply with no error.
    static std::vector<std::string> Whole() {
        std::vector<std::string> f(40, "0");
        f[0] = "2";
        f[1] = "Trelvo SIM";
        f[6] = "V3.12";
        f[7] = "3D150";
        f[15] = "1000";
        f[16] = "50";
        f[25] = "300";
        return f;
    }
    RastelStatus& Status() { return port_->Instance->Status; }
    PortRecord* port_ = nullptr;
};

TEST_F(Reply, FieldsFillTheRecordAndThePrinterData) {
    std::vector<std::string> f = Whole();
    f[14] = "1000"; // cards since the last clean: cleaning is due
    f[3] = std::string(25, 'S');
    f[9] = "12x"; // does not parse: the earlier value stays
    Status().TotalCardsPrinted = 77;
    Parse(f);
    EXPECT_EQ(Status().Valid, 1u);
    EXPECT_EQ(Status().Model, 2u);
    EXPECT_STREQ(Status().ModelName, "Trelvo SIM");
    EXPECT_EQ(std::string(Status().PrinterSerial), std::string(19, 'S'));
    EXPECT_EQ(std::u16string(Status().FirmwareVersion), u"V3.12");
    EXPECT_EQ(Status().Density, 150u);
    EXPECT_EQ(Status().TotalCardsPrinted, 77u);
    EXPECT_EQ(Status().ColourLength, 300u);
    struct Value {
        const char16_t* name;
        DWORD expected;
    } values[] = {{u"RS_Model", 2}, {u"RS_Density", 150}, {u"RS_CleanRequired", 1},
                  {u"PrintheadPosition", 50}, {u"RS_ColourLength", 300}, {u"RS_FilmManufacturer", 0}};
    for (const Value& v : values) {
        DWORD stored = 0xBAD;
        EXPECT_TRUE(ReadDword(u"Card Printer", v.name, &stored));
        EXPECT_EQ(stored, v.expected);
    }
    EXPECT_EQ(ReadText(u"Card Printer", u"RS_FWVersion"), u"V3.12");
}

TEST_F(Reply, DensityAndOptionFieldsTakeTheirOwnForms) {
    struct Case {
        const char* density;
        DWORD expected;
    } densities[] = {{"3D150", 150}, {"4D150", 3829}, {"3D", 3829}, {"3X77", 77}};
    Status().Density = 3829;
    for (const Case& c : densities) {
        std::vector<std::string> f = Whole();
        f[7] = c.density;
        Parse(f);
        EXPECT_EQ(Status().Density, c.expected) << c.density;
    }
    std::vector<std::string> f = Whole();
    f[33] = "1";
    f[37] = f[38] = f[39] = "1";
    Parse(f);
    EXPECT_EQ(Status().OptionFlags, 0x1Eu);
    f[33] = "0";
    f[37] = f[38] = f[39] = "0";
    Parse(f);
    EXPECT_EQ(Status().OptionFlags, 1u);
}

TEST_F(Reply, ShortReplyParsesItsFieldsAndShowsTheMessage) {
    Status().FilmCapacity = 555;
    std::vector<std::string> f = Whole();
    f.resize(21);
    f[19] = "12";
    f[20] = "3";
    Parse(f);
    EXPECT_EQ(Status().ErrorCode, 12u);
    EXPECT_EQ(Status().ErrorSubCode, 3u);
    EXPECT_EQ(Status().FilmCapacity, 555u); // field 22 did not come
    EXPECT_STREQ(port_->Status->MessageText, "&&&RSL0012,0003");
    EXPECT_EQ(port_->Status->StatusCode, 6u);
    EXPECT_EQ(StatusKeyText(u"StatusDescriptor"), "&&&RSL0012,0003");
    EXPECT_EQ(StatusKeyDword(u"StatusCode"), 6u);

    // A reply that is not a status reply clears the record's valid mark and nothing else.
    const char other[] = "\x01GPS1\x03";
    port_->Instance->ReplyLength = 40;
    ProcessStatusReply(port_, sizeof other - 1, other);
    EXPECT_EQ(Status().Valid, 0u);
    EXPECT_EQ(port_->Instance->ReplyLength, 0u);
    EXPECT_EQ(Status().ErrorCode, 12u);
}

// A client copying the record while the poll parses replies gets one whole reply, never the head
// of one and the tail of another.
TEST_F(Reply, ClientsReadWholeReplies) {
    std::vector<std::string> one = Whole(), two = Whole();
    one[1] = "ONE";
    two[1] = "TWO";
    for (int field : {9, 14, 25, 26, 27}) {
        one[field] = "1";
        two[field] = "2";
    }
    Parse(one);
    port_->Instance->ReplyLength = sizeof(RastelStatus);
    std::atomic<bool> done{false};
    std::thread poll([&] {
        for (int round = 0; round < 300; ++round) Parse(round % 2 ? one : two);
        done = true;
    });
    int reads = 0;
    while (!done || reads == 0) {
        RastelStatus copy;
        DWORD length = 0;
        ASSERT_TRUE(lmhGetPrinterKey(port_, 12 /* ReadRastelStatus */, nullptr, 0,
                                     reinterpret_cast<BYTE*>(&copy), sizeof copy, &length));
        const DWORD n = copy.TotalCardsPrinted;
        EXPECT_TRUE(n == 1 || n == 2);
        EXPECT_STREQ(copy.ModelName, n == 1 ? "ONE" : "TWO");
        for (DWORD value : {copy.CardsSinceClean, copy.ColourLength, copy.ResinLength, copy.OverlayLength})
            EXPECT_EQ(value, n);
        ++reads;
    }
    poll.join();
}

TEST_F(Reply, FirmwareCheckIsDueOncePerDay) {
    HANDLE h = Open(u"Card Printer");
    SYSTEMTIME now;
    GetLocalTime(&now);
    struct Case {
        DWORD date;
        DWORD disabled;
        DWORD fwCheck;
    } cases[] = {
        {0xFFFF, 0, 0},                                // no check yet
        {static_cast<DWORD>(now.wDay), 0, 0},           // checked today
        {static_cast<DWORD>(now.wDay % 28 + 1), 1, 0},  // another day, but switched off
        {static_cast<DWORD>(now.wDay % 28 + 1), 0, 1},  // another day: due
    };
    for (const Case& c : cases) {
        SetPrinterDataW(h, const_cast<LPWSTR>(u"FWCheckDate"), REG_DWORD, reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&c.date)), 4);
        SetPrinterDataW(h, const_cast<LPWSTR>(u"DisableFWCheck"), REG_DWORD,
                        reinterpret_cast<LPBYTE>(const_cast<DWORD*>(&c.disabled)), 4);
        port_->Status->Action = 0;
        Parse(Whole());
        WriteStatusToRegistry(port_); // every later write of the key carries the check
        EXPECT_EQ(StatusKeyDword(u"FWCheck"), c.fwCheck) << c.date << " " << c.disabled;
    }
    DWORD date = 0;
    EXPECT_TRUE(ReadDword(u"Card Printer", u"FWCheckDate", &date));
    EXPECT_EQ(date, now.wDay); // replaced by today's
    ClosePrinter(h);
}

TEST(ReplyNumbers, OnlyDigitsMakeANumber) {
    struct Case {
        const char* text;
        BOOL ok;
        DWORD value;
    } cases[] = {{"0", TRUE, 0}, {"007", TRUE, 7}, {"4294967295", TRUE, 4294967295u}, {"", FALSE, 5},
                 {"12a", FALSE, 5}, {"-1", FALSE, 5}, {" 1", FALSE, 5}};
    for (const Case& c : cases) {
        DWORD value = 5;
        EXPECT_EQ(ParseDecimal(c.text, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(CommandText, PasswordsNeverReachADebugLine) {
    struct Case {
        const char* text;
        const char* masked;
    } cases[] = {
        {"\x01PWDSETold:new,", "\x01PWDSET********"},
        {"\x01PWDUSEsecret,", "\x01PWDUSE*******"},
        {"\x01REQ,EJT,", "\x01REQ,EJT,"},
    };
    for (const Case& c : cases) {
        char masked[64];
        MaskCommandText(c.text, masked, sizeof masked);
        EXPECT_STREQ(masked, c.masked);
    }
}

} // namespace
