// TRVMON's entry points as the spooler calls them, on the layer's own port monitors: the start
// with its registry time-outs, the table it hands over, ports opened once, jobs started and ended
// with their checks, and a start that fails leaving the port as it was.
#include <future>

#include "monitor_fixture.h"
#include "plat/debug.hpp"

namespace {

class Entry : public MonitorTest {
protected:
    void SetUp() override {
        MonitorTest::SetUp();
        if (HasFatalFailure()) return;
        module_ = LoadLibraryW(u"TRVMON.dll");
        ASSERT_NE(module_, nullptr);
        init_ = reinterpret_cast<PFN_INITIALIZE_PRINT_MONITOR>(
            reinterpret_cast<void*>(GetProcAddress(module_, "InitializePrintMonitor")));
        ASSERT_NE(init_, nullptr);
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
        MonitorTest::TearDown();
    }
    const MONITOR* Start() {
        std::u16string root = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\TRVMON";
        MONITOREX* table = init_(root.data());
        return table ? &table->Monitor : nullptr;
    }
    // A printer on a file port, opened through the monitor.
    HANDLE OpenFilePort(const MONITOR* m, std::u16string* portName) {
        std::string path = root_ + "/card.prn";
        *portName = std::u16string(path.begin(), path.end());
        AddPrinter(u"Filed", *portName);
        HANDLE port = nullptr;
        EXPECT_TRUE(m->pfnOpenPortEx(portName->data(), const_cast<LPWSTR>(u"Filed"), &port,
                                     TrvGetPortMonitor(portName->c_str())));
        return port;
    }
    // A spool job of the printer, whose id a job through the entry points carries.
    static DWORD SpoolJob(const char16_t* printer) {
        HANDLE h = Open(printer);
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), nullptr, const_cast<LPWSTR>(u"RAW")};
        DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
        EndDocPrinter(h);
        ClosePrinter(h);
        return job;
    }
    static DWORD JobStatus(const char16_t* printer, DWORD id) {
        HANDLE h = Open(printer);
        DWORD needed = 0;
        GetJobW(h, id, 1, nullptr, 0, &needed);
        std::vector<BYTE> info(needed);
        DWORD status = 0;
        if (needed && GetJobW(h, id, 1, info.data(), needed, &needed))
            status = reinterpret_cast<const JOB_INFO_1W*>(info.data())->Status;
        ClosePrinter(h);
        return status;
    }
    HMODULE module_ = nullptr;
    PFN_INITIALIZE_PRINT_MONITOR init_ = nullptr;
};

TEST_F(Entry, StartReadsItsTimeOutsAndHandsOverItsTable) {
    EXPECT_EQ(init_(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    std::u16string empty;
    EXPECT_EQ(init_(empty.data()), nullptr);

    const MONITOR* m = Start();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->pfnOpenPortEx && m->pfnStartDocPort && m->pfnWritePort && m->pfnReadPort &&
                m->pfnEndDocPort && m->pfnClosePort && m->pfnGetPrinterDataFromPort);
    EXPECT_FALSE(m->pfnEnumPorts || m->pfnOpenPort || m->pfnAddPort || m->pfnAddPortEx || m->pfnConfigurePort ||
                 m->pfnDeletePort || m->pfnSetPortTimeOuts || m->pfnXcvOpenPort || m->pfnXcvDataPort ||
                 m->pfnXcvClosePort);
    // The fixture stored two time-outs as REG_DWORD; the missing one is written as 8 binary bytes.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\TRVMON", 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    BYTE value[16] = {};
    DWORD type = 0, size = sizeof value;
    ASSERT_EQ(RegQueryValueExW(key, u"EOJTimeout", nullptr, &type, value, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(value[0] | value[1] << 8, 2000);
    size = sizeof value;
    ASSERT_EQ(RegQueryValueExW(key, u"IdleWaitTime", nullptr, &type, value, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD)); // kept as it was
    RegCloseKey(key);
}

TEST_F(Entry, PortOpensOnceAndJobsAreCheckedAndReleased) {
    const MONITOR* m = Start();
    ASSERT_NE(m, nullptr);
    std::u16string portName;
    HANDLE port = OpenFilePort(m, &portName);
    ASSERT_NE(port, nullptr);

    std::u16string upper = portName;
    for (auto& c : upper) c = static_cast<char16_t>(c >= u'a' && c <= u'z' ? c - 32 : c);
    HANDLE second = nullptr;
    EXPECT_FALSE(m->pfnOpenPortEx(upper.data(), const_cast<LPWSTR>(u"Filed"), &second,
                                  TrvGetPortMonitor(portName.c_str())));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
    MONITOR lacking = *TrvGetPortMonitor(portName.c_str());
    lacking.pfnReadPort = nullptr;
    std::u16string other = portName + u"2";
    EXPECT_FALSE(m->pfnOpenPortEx(other.data(), const_cast<LPWSTR>(u"Filed"), &second, &lacking));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINT_MONITOR));

    HANDLE h = Open(u"Filed");
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), nullptr, const_cast<LPWSTR>(u"RAW")};
    DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(job, 0u);
    EndDocPrinter(h);
    ClosePrinter(h);

    EXPECT_FALSE(m->pfnStartDocPort(port, const_cast<LPWSTR>(u"Filed"), job, 2, reinterpret_cast<LPBYTE>(&doc)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
    DWORD junk[4] = {};
    EXPECT_FALSE(m->pfnStartDocPort(junk, const_cast<LPWSTR>(u"Filed"), job, 1, reinterpret_cast<LPBYTE>(&doc)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(m->pfnStartDocPort(port, const_cast<LPWSTR>(u"No Such Printer"), job, 1,
                                    reinterpret_cast<LPBYTE>(&doc)));

    ASSERT_TRUE(m->pfnStartDocPort(port, const_cast<LPWSTR>(u"Filed"), job, 1, reinterpret_cast<LPBYTE>(&doc)));
    EXPECT_FALSE(m->pfnStartDocPort(port, const_cast<LPWSTR>(u"Filed"), job, 1, reinterpret_cast<LPBYTE>(&doc)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
    BYTE bytes[] = "card";
    DWORD written = 0;
    EXPECT_TRUE(m->pfnWritePort(port, bytes, 4, &written));
    EXPECT_EQ(written, 4u);
    EXPECT_TRUE(m->pfnEndDocPort(port));
    EXPECT_TRUE(JobStatus(u"Filed", job) & JOB_STATUS_PRINTED); // the last page is out
    EXPECT_TRUE(m->pfnEndDocPort(port)); // no job listed: nothing to release
    EXPECT_TRUE(m->pfnClosePort(port));
    std::ifstream in(root_ + "/card.prn");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "card");
}

// A job whose start fails after the monitor marked the network printer printing leaves it as it
// was: the polls go on asking the printer instead of reporting a job that never came.
TEST_F(Entry, FailedStartLeavesThePortAsItWas) {
    const MONITOR* m = Start();
    ASSERT_NE(m, nullptr);
    std::u16string portName;
    ASSERT_NE(StartNetworkPrinter(&portName), nullptr);
    AddPrinter(u"Networked", portName);
    HANDLE port = nullptr;
    ASSERT_TRUE(m->pfnOpenPortEx(portName.data(), const_cast<LPWSTR>(u"Networked"), &port,
                                 TrvGetPortMonitor(portName.c_str())));
    ASSERT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 1; }));
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), nullptr, const_cast<LPWSTR>(u"RAW")};
    EXPECT_FALSE(m->pfnStartDocPort(port, const_cast<LPWSTR>(u"No Such Printer"), 1, 1,
                                    reinterpret_cast<LPBYTE>(&doc)));
    // The start said "printing" before it failed; the polls find the printer ready again.
    EXPECT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 1; }));
    EXPECT_TRUE(m->pfnClosePort(port));
}

// A printer report that runs through a USB port when a job starts there ends before the job's
// document opens: no query request lands in the job. Before, the start opened the device's
// document first and then waited for the port, so the report's later requests went into the card.
TEST_F(Entry, AReportUnderWayWhenAUsbJobStartsEndsBeforeTheDocumentOpens) {
    const MONITOR* m = Start();
    ASSERT_NE(m, nullptr);
    trvsim::Simulator* sim = StartUsbPrinter();
    ASSERT_NE(sim, nullptr);
    AddPrinter(u"Desk", u"USB001");
    HANDLE port = nullptr;
    ASSERT_TRUE(m->pfnOpenPortEx(const_cast<LPWSTR>(u"USB001"), const_cast<LPWSTR>(u"Desk"), &port,
                                 TrvGetPortMonitor(u"USB001")));
    ASSERT_TRUE(WaitFor([] { return ReadText(u"Desk", u"RS_FWVersion") == u"V3.12"; })); // the full status came
    ASSERT_NE(sim->printer().Control("slow 100").find("OK"), std::string::npos); // each reply a moment late
    DWORD job = SpoolJob(u"Desk");
    ASSERT_NE(job, 0u);

    std::vector<BYTE> report(4096);
    DWORD reported = 0;
    auto query = std::async(std::launch::async, [&] {
        return m->pfnGetPrinterDataFromPort(port, 0, const_cast<LPWSTR>(u"PrinterQuery"), nullptr, 0,
                                            reinterpret_cast<LPWSTR>(report.data()), DWORD(report.size()), &reported);
    });
    ASSERT_TRUE(WaitFor([&] { return Received(sim, "device QPR1"); }));
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), nullptr, const_cast<LPWSTR>(u"RAW")};
    auto start = std::async(std::launch::async, [&] {
        return m->pfnStartDocPort(port, const_cast<LPWSTR>(u"Desk"), job, 1, reinterpret_cast<LPBYTE>(&doc));
    });
    ASSERT_TRUE(query.get());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(report.data()), reported).substr(0, 20), "Model: Trelvo SIM \r\n");
    ASSERT_TRUE(start.get());
    std::string card = "\x05\x05\x05\x05\x01NOC1,\x1c\x03";
    DWORD written = 0;
    ASSERT_TRUE(m->pfnWritePort(port, reinterpret_cast<LPBYTE>(card.data()), DWORD(card.size()), &written));
    ASSERT_TRUE(m->pfnEndDocPort(port));
    ASSERT_TRUE(sim->printer().WaitForJobs(1, 60000));
    EXPECT_EQ(sim->printer().Jobs()[0].bytes, card.size());
    bool documentOpen = false;
    for (const std::string& line : sim->printer().Log()) {
        documentOpen |= line.find("device document start") != std::string::npos;
        if (documentOpen) EXPECT_EQ(line.find("QPR"), std::string::npos) << line;
    }
    EXPECT_TRUE(m->pfnClosePort(port));
}

// A port closed while its poll waits for a printer that trickles its reply (one byte a second,
// under the default deadline of 45 s for the whole reply): the exchange ends at once, and the port's record, session and socket are freed (the sanitizer's leak check holds the
// test to that). Before, the close gave up on the thread after two minutes and kept the record.
TEST_F(Entry, ClosingAPortEndsAnExchangeUnderWay) {
    UseDefaultReplyDeadline();
    const MONITOR* m = Start();
    ASSERT_NE(m, nullptr);
    std::u16string portName;
    trvsim::Simulator* sim = StartNetworkPrinter(&portName);
    ASSERT_NE(sim, nullptr);
    ASSERT_NE(sim->printer().Control("trickle 1000").find("OK"), std::string::npos);
    AddPrinter(u"Networked", portName);
    HANDLE port = nullptr;
    ASSERT_TRUE(m->pfnOpenPortEx(portName.data(), const_cast<LPWSTR>(u"Networked"), &port,
                                 TrvGetPortMonitor(portName.c_str())));
    ASSERT_TRUE(WaitFor([&] { return Received(sim, "status GPS"); })); // its reply trickles
    plat::ClearDebugLines();
    auto closed = std::async(std::launch::async, [&] { return m->pfnClosePort(port); });
    ASSERT_EQ(closed.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(closed.get());
    for (const std::string& line : plat::DebugLines()) EXPECT_EQ(line.find("record kept"), std::string::npos) << line;
}

// A command handed to the monitor with NUL bytes behind its frame: the frame is checked without
// them, and only the frame is stored and copied for the debug line. Before, the whole input was
// copied into a buffer of one frame's size.
TEST_F(Entry, ACommandIsStoredAsTheFrameThatWasChecked) {
    const MONITOR* m = Start();
    ASSERT_NE(m, nullptr);
    std::u16string portName;
    HANDLE port = OpenFilePort(m, &portName);
    ASSERT_NE(port, nullptr);
    std::string frame(64, '\x05');
    frame += "\x01REQ,EJT,\x1c\x03";
    std::vector<BYTE> input(frame.begin(), frame.end());
    input.resize(input.size() + 1000, 0);
    DWORD returned = 0;
    EXPECT_TRUE(m->pfnGetPrinterDataFromPort(port, 0, const_cast<LPWSTR>(u"GeneralCommand"),
                                             reinterpret_cast<LPWSTR>(input.data()), DWORD(input.size()), nullptr, 0,
                                             &returned));
    HANDLE h = Open(u"Filed");
    BYTE stored[512] = {};
    DWORD type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataA(h, const_cast<LPSTR>("GeneralCommand"), &type, stored, sizeof stored, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    ClosePrinter(h);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stored), needed).substr(0, frame.size()), frame);
    EXPECT_LE(needed, frame.size() + 1);
    EXPECT_TRUE(m->pfnClosePort(port));
}

} // namespace
