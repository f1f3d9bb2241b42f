// A session on a printer that a language monitor serves: the monitor suites' root (spooler service
// in this process, short polls) with the driver's rendering and user-interface libraries
// installed, a simulated network printer on a loopback address of its own (jobs 9100, status
// 9120) or a USB printer on the port's device socket, the application's device context on it and
// the session opened. The main range's monitor TRVMON unless a suite sets the monitor, driver and
// family of another (the monitor suites' fields).
#pragma once

#include "../driver_files.h"
#include "../monitor/monitor_fixture.h"
#include "TrvApi.h"
#include "plat/gdi.h"

class SdkOnMonitor : public MonitorTest {
protected:
    static constexpr const char16_t* kName = u"Card Printer";

    void SetUp() override {
        MonitorTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(InstallDriverFiles({"TRVU.so", "TRVUI.so"}));
        std::u16string port = u"USB001";
        if (UsbWanted()) {
            sim_ = StartUsbPrinter();
        } else {
            // The printer decodes the jobs it receives into the root's "cards" folder.
            trvsim::SimulatorOptions options;
            options.family = family_;
            options.clock = clock_;
            options.printTimeMs = 0;
            options.outDir = CardsFolder();
            std::string address;
            auto sim = StartOnOwnLoopbackAddress(options, &address);
            ASSERT_NE(sim, nullptr);
            port = u"IP_" + std::u16string(address.begin(), address.end());
            printers_.push_back(std::move(sim));
            sim_ = printers_.back().get();
        }
        ASSERT_NE(sim_, nullptr);
        AddPrinter(kName, port, driver_.c_str());
        ASSERT_TRUE(TrvStartSpoolerService());
        ASSERT_TRUE(WaitFor([&] { return MonitorReady(); }));
        dc_ = CreateDCW(u"WINSPOOL", kName, nullptr, nullptr);
        ASSERT_NE(dc_, nullptr);
        ASSERT_EQ(ID_OpenSession(dc_, &session, SESSION_NORMAL), SDK_OK);
    }

    void TearDown() override {
        if (session) {
            for (BYTE slot = 0; slot < 4; ++slot) ID_CanvasDelete(session, slot);
            ID_CloseSession(session);
        }
        if (dc_) DeleteDC(dc_);
        MonitorTest::TearDown();
    }

    virtual bool UsbWanted() const { return false; }
    // A printer of the second family: its monitor SRNMON and a driver of that family (a suite's
    // constructor chooses it).
    void UseSecondFamily() {
        monitor_ = u"SRNMON";
        driver_ = u"Trelvo N800 (V2)";
        family_ = trvsim::Family::Sarnet;
    }
    // TRVMON has parsed the printer's full status once it keeps the film maker; SRNMON answers
    // once the port's status thread runs.
    bool MonitorReady() {
        if (family_ == trvsim::Family::Sarnet) {
            Answer type = Ask(kName, u"GetOEMID", 4);
            return type.result == ERROR_SUCCESS && type.Dword() == OEM_SARNET;
        }
        DWORD maker = 0;
        return ReadDword(kName, u"RS_FilmManufacturer", &maker);
    }
    std::string CardsFolder() const { return root_ + "/cards"; }

    bool Control(const std::string& command) { return sim_->printer().Control(command).find("OK") != std::string::npos; }

    // Waits until the simulator's log shows what the printer received (an application's command
    // is logged as "command TEXT,", a request word of the monitor as the word).
    bool ReceivedCommand(const std::string& text) {
        return WaitFor([&] { return Received(sim_, text); });
    }
    // Lines of the simulator's log that hold the text.
    size_t LogLinesWith(const std::string& text) {
        size_t n = 0;
        for (const std::string& line : sim_->printer().Log()) n += line.find(text) != std::string::npos;
        return n;
    }

    CApiSession* session = nullptr;
    trvsim::Simulator* sim_ = nullptr;
    HDC dc_ = nullptr;
};
