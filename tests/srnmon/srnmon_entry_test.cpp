// SRNMON's entry points as the spooler calls them, on the layer's USB port monitor and a simulated
// printer of the second family: a packet that a client asks to send while a job holds the port
// waits for the job's end, so that it never lands among the job's bytes.
#include <future>

#include "plat/debug.hpp"
#include "sarnet_fixture.h"

namespace {

class SarnetEntry : public SarnetTest {
protected:
    void SetUp() override {
        SarnetTest::SetUp();
        if (HasFatalFailure()) return;
        module_ = LoadLibraryW(u"SRNMON.dll");
        ASSERT_NE(module_, nullptr);
        auto init = reinterpret_cast<PFN_INITIALIZE_PRINT_MONITOR>(
            reinterpret_cast<void*>(GetProcAddress(module_, "InitializePrintMonitor")));
        ASSERT_NE(init, nullptr);
        std::u16string root = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\SRNMON";
        MONITOREX* table = init(root.data());
        ASSERT_NE(table, nullptr);
        m_ = &table->Monitor;
    }
    void TearDown() override {
        if (module_) FreeLibrary(module_);
        SarnetTest::TearDown();
    }
    static bool DebugLineSeen(const std::string& text) {
        for (const std::string& line : plat::DebugLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // A client's "JobCommand" on its own thread, once the monitor has read the prepared packet
    // (it then waits for the port and the printer's channel).
    std::future<BOOL> PacketUnderWay(HANDLE port) {
        plat::ClearDebugLines();
        auto request = std::async(std::launch::async, [this, port] {
            DWORD returned = 0;
            return m_->pfnGetPrinterDataFromPort(port, 0, const_cast<LPWSTR>(u"JobCommand"), nullptr, 0, nullptr, 0,
                                                 &returned);
        });
        EXPECT_TRUE(WaitFor([] { return DebugLineSeen("SNLM - *** Job Retrieved ***"); }));
        return request;
    }
    HMODULE module_ = nullptr;
    const MONITOR* m_ = nullptr;
};

TEST_F(SarnetEntry, PacketWaitsWhileAJobHoldsThePort) {
    trvsim::Simulator* sim = StartUsbPrinter();
    ASSERT_NE(sim, nullptr);
    AddPrinter(kName, u"USB001", kSarnetDriver);
    DWORD debug = 2; // the worker's debug lines show where the request is
    Store(kName, u"bDebug", REG_DWORD, &debug, 4);
    StorePrepared(Packet(2, 0)); // JOB_CLEAN
    HANDLE port = nullptr;
    ASSERT_TRUE(m_->pfnOpenPortEx(const_cast<LPWSTR>(u"USB001"), const_cast<LPWSTR>(kName), &port,
                                  TrvGetPortMonitor(u"USB001")));
    ASSERT_TRUE(WaitFor([&] { return Received(sim, "device vendor request 170 value 8"); })); // a poll ran

    HANDLE h = Open(kName);
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), nullptr, const_cast<LPWSTR>(u"RAW")};
    DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    ASSERT_NE(job, 0u);
    EndDocPrinter(h);
    ClosePrinter(h);
    ASSERT_TRUE(m_->pfnStartDocPort(port, const_cast<LPWSTR>(kName), job, 1, reinterpret_cast<LPBYTE>(&doc)));

    auto request = PacketUnderWay(port);
    EXPECT_FALSE(Received(sim, "JOB_CLEAN"));
    EXPECT_TRUE(m_->pfnEndDocPort(port));
    EXPECT_TRUE(request.get());
    EXPECT_TRUE(Received(sim, "device JOB_CLEAN"));
    EXPECT_TRUE(sim->printer().Jobs().empty()); // no document took the packet's bytes
    EXPECT_TRUE(m_->pfnClosePort(port));
}

// The user's retry, given while a card is being sent to a USB printer, goes to the printer after
// the job: the polls during the job read the printer's error (a control request) but write nothing
// through the port, and the answer waits in "SM_Action". Before, the poll wrote the response packet
// into the job's bytes.
TEST_F(SarnetEntry, TheUsersAnswerWaitsForTheEndOfAUsbJob) {
    trvsim::Simulator* sim = StartUsbPrinter();
    ASSERT_NE(sim, nullptr);
    AddPrinter(kName, u"USB001", kSarnetDriver);
    ASSERT_NE(sim->printer().Control("error 1012 7").find("OK"), std::string::npos);
    HANDLE port = nullptr;
    ASSERT_TRUE(m_->pfnOpenPortEx(const_cast<LPWSTR>(u"USB001"), const_cast<LPWSTR>(kName), &port,
                                  TrvGetPortMonitor(u"USB001")));
    ASSERT_TRUE(WaitFor([] { return StatusKeyDword(u"StatusCode") == 66322439u; }));

    HANDLE h = Open(kName);
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), nullptr, const_cast<LPWSTR>(u"RAW")};
    DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    EndDocPrinter(h);
    ClosePrinter(h);
    ASSERT_TRUE(m_->pfnStartDocPort(port, const_cast<LPWSTR>(kName), job, 1, reinterpret_cast<LPBYTE>(&doc)));
    std::vector<BYTE> card(4096, 0x41);
    DWORD written = 0;
    ASSERT_TRUE(m_->pfnWritePort(port, card.data(), 2048, &written));
    DWORD retry = 1;
    Store(kName, u"SM_Action", REG_DWORD, &retry, 4);
    sim->printer().Control("log-clear");
    // Two polls read the printer's error while the document is open.
    ASSERT_TRUE(WaitFor([&] {
        size_t reads = 0;
        for (const std::string& line : sim->printer().Log()) reads += line == "device vendor request 170 value 8";
        return reads >= 2;
    }));
    DWORD waiting = 0;
    EXPECT_TRUE(ReadDword(kName, u"SM_Action", &waiting));
    EXPECT_EQ(waiting, 1u) << "the answer waits for the job";
    ASSERT_TRUE(m_->pfnWritePort(port, card.data() + 2048, 2048, &written));
    ASSERT_TRUE(m_->pfnEndDocPort(port));
    ASSERT_TRUE(WaitFor([&] { return Received(sim, "device JOB_RESPONSE retry"); }));
    ASSERT_TRUE(sim->printer().WaitForJobs(1, 60000));
    EXPECT_EQ(sim->printer().Jobs()[0].bytes, card.size()) << "nothing but the job's bytes in its document";
    EXPECT_TRUE(m_->pfnClosePort(port));
}

// A job that starts while a client's packet waits for the printer's channel (a slow poll holds it)
// waits for the packet: the packet goes to the printer as a request, never at the head of the
// document. Before, the start opened the device's document and only then waited for the port.
TEST_F(SarnetEntry, APacketUnderWayWhenAJobStartsGoesBeforeTheDocument) {
    trvsim::Simulator* sim = StartUsbPrinter();
    ASSERT_NE(sim, nullptr);
    AddPrinter(kName, u"USB001", kSarnetDriver);
    DWORD debug = 2;
    Store(kName, u"bDebug", REG_DWORD, &debug, 4);
    StorePrepared(Packet(2, 0)); // JOB_CLEAN
    HANDLE port = nullptr;
    ASSERT_TRUE(m_->pfnOpenPortEx(const_cast<LPWSTR>(u"USB001"), const_cast<LPWSTR>(kName), &port,
                                  TrvGetPortMonitor(u"USB001")));
    ASSERT_TRUE(WaitFor([&] { return Received(sim, "device vendor request 170 value 8"); }));
    ASSERT_NE(sim->printer().Control("slow 300").find("OK"), std::string::npos); // each error read holds the channel
    HANDLE h = Open(kName);
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), nullptr, const_cast<LPWSTR>(u"RAW")};
    DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
    EndDocPrinter(h);
    ClosePrinter(h);

    auto request = PacketUnderWay(port);
    auto start = std::async(std::launch::async, [&] {
        return m_->pfnStartDocPort(port, const_cast<LPWSTR>(kName), job, 1, reinterpret_cast<LPBYTE>(&doc));
    });
    ASSERT_TRUE(start.get());
    std::vector<BYTE> card(1000, 0x41);
    DWORD written = 0;
    ASSERT_TRUE(m_->pfnWritePort(port, card.data(), DWORD(card.size()), &written));
    ASSERT_TRUE(m_->pfnEndDocPort(port));
    EXPECT_TRUE(request.get());
    EXPECT_TRUE(Received(sim, "device JOB_CLEAN"));
    ASSERT_TRUE(sim->printer().WaitForJobs(1, 60000));
    EXPECT_EQ(sim->printer().Jobs()[0].bytes, card.size());
    EXPECT_TRUE(m_->pfnClosePort(port));
}

} // namespace
