// A machine root for the monitors' suites: the spooler service of the test process with a
// language monitor (TRVMON, or SRNMON for the second family's suites) registered and a driver
// naming it, the English language libraries in the driver directory, the status utility's
// stand-in in its place, short poll rhythms, and simulated printers of the monitor's family: on a
// loopback address of their own (jobs on 9100, status on 9120, as the monitor expects of a network
// printer), or on a USB port's device socket.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "plat/monitor.h"
#include "plat/platform.h"
#include "plat/wts.h"
#include "simulator.h"
#include "../driver_record.h"

namespace fs = std::filesystem;

// A simulated printer listening on the real ports (jobs 9100, status 9120) of a loopback address
// 127.x.y.z of its own, so that suites running at the same time never meet: an address in use is
// given up for another one.
inline std::unique_ptr<trvsim::Simulator> StartOnOwnLoopbackAddress(trvsim::SimulatorOptions options,
                                                                     std::string* address) {
    std::random_device seed;
    std::mt19937 pick(seed());
    std::uniform_int_distribution<int> part(1, 254);
    for (int attempt = 0; attempt < 50; ++attempt) {
        options.host = "127." + std::to_string(part(pick)) + "." + std::to_string(part(pick)) + "." +
                       std::to_string(part(pick));
        auto sim = std::make_unique<trvsim::Simulator>(options);
        std::string why;
        if (!sim->Start(&why)) continue;
        *address = options.host;
        return sim;
    }
    ADD_FAILURE() << "no free loopback address for a simulated printer";
    return nullptr;
}

// A printer command as clients send it: 64 bytes 0x05, 0x01, the text, 0x1C, 0x03.
inline std::vector<BYTE> CommandFrame(const std::string& text) {
    std::vector<BYTE> b(64, 0x05);
    b.push_back(0x01);
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0x1C);
    b.push_back(0x03);
    return b;
}

class MonitorTest : public ::testing::Test {
protected:
    static constexpr const char16_t* kDriver = u"Trelvo M200 (V2)";
    // The monitor under test, the driver that names it and the family of its printers; a suite of
    // the second family sets them in its constructor.
    std::u16string monitor_ = u"TRVMON";
    std::u16string driver_ = kDriver;
    trvsim::Family family_ = trvsim::Family::Main;
    std::shared_ptr<trvsim::SimClock> clock_; // the simulated printers' clock; the system's when empty
    // The status thread's rhythm in these suites (real milliseconds).
    static constexpr DWORD kPollMs = 50;
    // The deadline of one whole reply of the printer in these suites (real milliseconds): far
    // beyond what a simulated printer that answers takes, short enough for one that does not.
    static constexpr DWORD kReplyMs = 5000;

    void SetUp() override {
        char pattern[] = "/tmp/trv-monitor-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        ASSERT_TRUE(TrvSetRoot(root_.c_str()));
        ASSERT_TRUE(TrvCreateMachineRoot());
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        TrvSetUserName(u"tester");
        setenv("TRV_OUT_DIR", TRV_OUT_DIR, 1);
        fs::path drivers = DriverDirectory();
        fs::create_directories(drivers);
        for (const char* library : {"trvmeng.so", "trvmusa.so"})
            fs::copy_file(fs::path(TRV_OUT_DIR) / library, drivers / library);
        fs::copy_file(fs::path(TRV_OUT_DIR) / "trvstatus_standin", drivers / "status");

        HKEY key = nullptr;
        std::u16string monitorKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\" + monitor_;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, monitorKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        for (const char16_t* name : {u"IdleWaitTime", u"ErrorWaitTime"})
            RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kPollMs), sizeof kPollMs);
        RegSetValueExW(key, u"ReplyTimeout", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kReplyMs), sizeof kReplyMs);
        RegCloseKey(key);
        // As trvctl init marks it: the stored printer command is for administrators' eyes only.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TRV_PRINT_CONTROL_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        const char16_t secrets[] = u"GeneralCommand\0";
        RegSetValueExW(key, u"AdministratorPrinterData", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(secrets),
                       sizeof secrets);
        RegCloseKey(key);
        std::u16string module = monitor_ + u".dll";
        MONITOR_INFO_2W monitor{monitor_.data(), nullptr, module.data()};
        ASSERT_TRUE(AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&monitor)));
        ASSERT_TRUE(AddTestDriverRecord({driver_.c_str(), monitor_.c_str()}));
    }

    void TearDown() override {
        TrvStopSpoolerService();
        printers_.clear();
        TrvResetSessions();
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path DriverDirectory() const { return fs::path(root_) / "c/windows/system32/spool/drivers/x64/3"; }

    static void AddPrinter(const std::u16string& name, const std::u16string& port, const char16_t* driver = kDriver) {
        ASSERT_TRUE(TrvAddPortW(port.c_str())) << GetLastError();
        PRINTER_INFO_2W pi{};
        pi.pPrinterName = const_cast<LPWSTR>(name.c_str());
        pi.pDriverName = const_cast<LPWSTR>(driver);
        pi.pPortName = const_cast<LPWSTR>(port.c_str());
        HANDLE h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&pi));
        ASSERT_NE(h, nullptr) << GetLastError();
        ClosePrinter(h);
    }

    // A simulated network printer on a loopback address of its own; its port is "IP_<address>".
    trvsim::Simulator* StartNetworkPrinter(std::u16string* port) {
        trvsim::SimulatorOptions options;
        options.family = family_;
        options.clock = clock_;
        options.printTimeMs = 0;
        std::string address;
        auto sim = StartOnOwnLoopbackAddress(options, &address);
        if (!sim) return nullptr;
        *port = u"IP_" + std::u16string(address.begin(), address.end());
        printers_.push_back(std::move(sim));
        return printers_.back().get();
    }

    // A simulated printer behind the device socket of port USB001.
    trvsim::Simulator* StartUsbPrinter() {
        fs::create_directories(fs::path(root_) / "run/devices");
        trvsim::SimulatorOptions options;
        options.family = family_;
        options.clock = clock_;
        options.jobPort = -1;
        options.statusPort = -1;
        options.devicePath = (fs::path(root_) / "run/devices/usb001.sock").string();
        options.printTimeMs = 0;
        auto sim = std::make_unique<trvsim::Simulator>(options);
        std::string why;
        EXPECT_TRUE(sim->Start(&why)) << why;
        printers_.push_back(std::move(sim));
        return printers_.back().get();
    }

    // A printer of the fixture's family served by the root's spooler service, on a network port of
    // its own or behind USB001; nullptr, with the failure recorded, when a step fails.
    trvsim::Simulator* ServePrinter(const std::u16string& name, bool network, const char16_t* driver = kDriver) {
        std::u16string port = u"USB001";
        trvsim::Simulator* sim = network ? StartNetworkPrinter(&port) : StartUsbPrinter();
        if (!sim) {
            ADD_FAILURE() << "the simulated printer did not start";
            return nullptr;
        }
        AddPrinter(name, port, driver);
        if (HasFatalFailure()) return nullptr;
        if (!TrvStartSpoolerService()) {
            ADD_FAILURE() << "the spooler service did not start: " << GetLastError();
            return nullptr;
        }
        return sim;
    }

    // Waits (real time, bounded) until the condition holds: the monitor acts on its own threads.
    template <class Condition> static bool WaitFor(Condition done, int seconds = 30) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    static HANDLE Open(const std::u16string& printer, DWORD access = PRINTER_ALL_ACCESS) {
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
        OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, &defaults);
        return h;
    }

    // A client's request: GetPrinterData of a value name that no printer stores.
    struct Answer {
        DWORD result = 0, needed = 0;
        std::vector<BYTE> data;
        DWORD Dword() const {
            DWORD v = 0;
            if (data.size() >= 4) std::memcpy(&v, data.data(), 4);
            return v;
        }
        std::string Text() const { return std::string(data.begin(), data.end()); }
    };
    static Answer Ask(const std::u16string& printer, const char16_t* value, DWORD size) {
        Answer a;
        a.data.assign(size, 0);
        HANDLE h = Open(printer);
        DWORD type = 0;
        a.result = GetPrinterDataW(h, const_cast<LPWSTR>(value), &type, size ? a.data.data() : nullptr, size,
                                   &a.needed);
        ClosePrinter(h);
        return a;
    }

    // A state request as trvctl asks it: "PrinterStatus" (the main range) or "ReadError" (the second
    // family) with a buffer of the state and the poll's answer exactly, which the monitor then fills
    // in behind the state: the poll's age in milliseconds (0xFFFFFFFF before any poll) and how the
    // printer answered it.
    static constexpr DWORD kPollAnswered = 0, kPollNoAnswer = 1, kPollOutOfStep = 2;
    struct Polled {
        DWORD result = 0, length = 0;
        DWORD state = 0;                      // the main range's PrinterState
        DWORD errorCode = 0, errorContext = 0; // the second family's error pair
        DWORD ageMs = 0, answer = kPollNoAnswer;
    };
    Polled PolledState(const std::u16string& printer) const {
        const bool sarnet = monitor_ == u"SRNMON";
        const DWORD stateBytes = sarnet ? 8 : 4;
        Answer a = Ask(printer, sarnet ? u"ReadError" : u"PrinterStatus", stateBytes + 8);
        Polled p;
        p.result = a.result;
        p.length = a.needed;
        if (a.result != ERROR_SUCCESS || a.needed != stateBytes + 8) return p;
        DWORD words[4] = {};
        std::memcpy(words, a.data.data(), stateBytes + 8);
        if (sarnet) {
            p.errorCode = words[0];
            p.errorContext = words[1];
        } else {
            p.state = words[0];
        }
        p.ageMs = words[stateBytes / 4];
        p.answer = words[stateBytes / 4 + 1];
        return p;
    }

    static bool ReadDword(const std::u16string& printer, const char16_t* value, DWORD* out) {
        HANDLE h = Open(printer);
        DWORD type = 0, needed = 0;
        bool ok = GetPrinterDataW(h, const_cast<LPWSTR>(value), &type, reinterpret_cast<LPBYTE>(out), 4,
                                  &needed) == ERROR_SUCCESS &&
                  type == REG_DWORD;
        ClosePrinter(h);
        return ok;
    }
    static std::u16string ReadText(const std::u16string& printer, const char16_t* value) {
        HANDLE h = Open(printer);
        char16_t text[128] = {};
        DWORD type = 0, needed = 0;
        DWORD rc = GetPrinterDataW(h, const_cast<LPWSTR>(value), &type, reinterpret_cast<LPBYTE>(text),
                                   sizeof text - 2, &needed);
        ClosePrinter(h);
        return rc == ERROR_SUCCESS && type == REG_SZ ? std::u16string(text) : std::u16string();
    }
    static void Store(const std::u16string& printer, const char16_t* value, DWORD type, const void* data, DWORD size) {
        HANDLE h = Open(printer);
        ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(value), type, static_cast<LPBYTE>(const_cast<void*>(data)), size),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ClosePrinter(h);
    }

    // One of the monitor's settings, as an administrator sets it in the monitor's key.
    void SetMonitorDword(const char16_t* name, DWORD value) const {
        std::u16string monitorKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\" + monitor_;
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, monitorKey.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }

    // The monitor's deadline of a whole reply back at its own default (the value removed).
    void UseDefaultReplyDeadline() const {
        std::u16string monitorKey = u"SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\" + monitor_;
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, monitorKey.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        RegDeleteValueW(key, u"ReplyTimeout");
        RegCloseKey(key);
    }

    // The machine-wide status key.
    static DWORD StatusKeyDword(const char16_t* name) {
        HKEY key = nullptr;
        DWORD value = 0xFFFFFFFF, type = 0, size = sizeof value;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Velmor\\Status", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return value;
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
        RegCloseKey(key);
        return value;
    }
    static std::string StatusKeyText(const char16_t* name) {
        HKEY key = nullptr;
        char text[300] = {};
        DWORD type = 0, size = sizeof text - 1;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Velmor\\Status", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return {};
        std::string narrow(name, name + std::char_traits<char16_t>::length(name));
        RegQueryValueExA(key, narrow.c_str(), nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
        RegCloseKey(key);
        return text;
    }

    // What the printer was asked for (the simulator's log) contains the line part.
    static bool Received(trvsim::Simulator* sim, const std::string& part) {
        for (const std::string& line : sim->printer().Log())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::string StandInLog() const {
        std::ifstream in(root_ + "/status-standin.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::string root_;
    std::vector<std::unique_ptr<trvsim::Simulator>> printers_;
};
