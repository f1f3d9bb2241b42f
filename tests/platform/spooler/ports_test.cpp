// The layer's port monitors on their own, as a language monitor reaches them through the table
// of TrvGetPortMonitor: file ports, TCP ports to the simulated printer's job port, and USB and
// parallel ports on the simulator's device socket.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>

#include "kernel/paths.hpp"
#include "plat/clock.hpp"
#include "service_fixture.hpp"
#include "simulator.h"

namespace {

class Ports : public ServiceRoot {
protected:
    // One document through a port monitor's table, in writes of at most `piece` bytes, each piece
    // written once whatever became of the others (as a spooler that goes on); answers FALSE when a
    // call was refused, the end included (the port says whether the document reached the printer
    // whole), with the first refusal's error.
    static BOOL Document(const std::u16string& port, const std::vector<uint8_t>& bytes,
                         const char16_t* outputFile = nullptr, DWORD job = 7, size_t piece = SIZE_MAX) {
        MONITOR* m = TrvGetPortMonitor(port.c_str());
        if (!m) return FALSE;
        std::u16string name = port, printer = u"P";
        HANDLE h = nullptr;
        if (!m->pfnOpenPort(name.data(), &h)) return FALSE;
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), const_cast<LPWSTR>(outputFile), nullptr};
        BOOL started = m->pfnStartDocPort(h, printer.data(), job, 1, reinterpret_cast<LPBYTE>(&doc));
        BOOL ok = started;
        DWORD error = ok ? 0 : GetLastError();
        for (size_t at = 0; started && at < bytes.size(); at += piece) {
            DWORD size = static_cast<DWORD>(std::min(piece, bytes.size() - at)), written = 0;
            if (!m->pfnWritePort(h, const_cast<uint8_t*>(bytes.data()) + at, size, &written) || written != size) {
                if (!error) error = GetLastError();
                ok = FALSE;
            }
        }
        BOOL ended = started && m->pfnEndDocPort(h);
        if (ok && !ended) error = GetLastError();
        m->pfnClosePort(h);
        SetLastError(error);
        return ok && ended;
    }

    // Bytes of a document that no printer takes for a card (the decoder calls them raw).
    static std::vector<uint8_t> Filler(size_t size) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>('a' + i % 26);
        return bytes;
    }

    // The printer's clock is virtual unless realTime (a slow printer is then slow for real).
    std::unique_ptr<trvsim::Simulator> StartPrinter(bool jobPort, const std::string& device = {},
                                                    bool realTime = false) {
        trvsim::SimulatorOptions options;
        options.jobPort = jobPort ? 0 : -1;
        options.statusPort = -1;
        options.devicePath = device;
        if (!realTime) options.clock = std::make_shared<trvsim::ManualClock>();
        auto sim = std::make_unique<trvsim::Simulator>(options);
        std::string why;
        EXPECT_TRUE(sim->Start(&why)) << why;
        return sim;
    }
};

TEST_F(Ports, FilePortsKeepEveryByte) {
    // A file-path port keeps appending; FILE: writes each document to a file of its own.
    std::string kept = Path("kept.prn");
    std::u16string keptPort(kept.begin(), kept.end());
    ASSERT_TRUE(TrvAddPortW(keptPort.c_str()));
    ASSERT_TRUE(TrvAddPortW(u"FILE:"));
    EXPECT_TRUE(Document(keptPort, Bytes("first,")));
    EXPECT_TRUE(Document(keptPort, Bytes("second")));
    EXPECT_EQ(FileText(kept), "first,second");

    EXPECT_TRUE(Document(u"FILE:", Bytes("old and longer"), u"C:\\out.prn"));
    EXPECT_TRUE(Document(u"FILE:", Bytes("new"), u"C:\\out.prn"));
    EXPECT_EQ(FileText(plat::MapPath(u"C:\\out.prn").string()), "new");
    EXPECT_TRUE(Document(u"FILE:", Bytes("unnamed"), nullptr, 42));
    EXPECT_EQ(FileText(Path("output/job-42.prn")), "unnamed");

    // A file sends nothing back, and a document into a missing folder fails at its start.
    MONITOR* m = TrvGetPortMonitor(u"FILE:");
    ASSERT_NE(m, nullptr);
    std::u16string name = u"FILE:";
    HANDLE h = nullptr;
    ASSERT_TRUE(m->pfnOpenPort(name.data(), &h));
    BYTE buffer[4];
    DWORD read = 1;
    EXPECT_FALSE(m->pfnReadPort(h, buffer, sizeof buffer, &read));
    EXPECT_EQ(read, 0u);
    DOC_INFO_1W doc{nullptr, const_cast<LPWSTR>(u"/nonexistent-folder/x.prn"), nullptr};
    EXPECT_FALSE(m->pfnStartDocPort(h, name.data(), 1, 1, reinterpret_cast<LPBYTE>(&doc)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(m->pfnClosePort(h));
}

// A document that never reaches its end (the port is closed under it, as when the spooler stops
// half-way) is cut off the file: the file keeps what it held before, and the next job follows it.
TEST_F(Ports, FilePortKeepsNothingOfADocumentThatDidNotEnd) {
    std::string kept = Path("kept.prn");
    std::u16string port(kept.begin(), kept.end()), printer = u"P";
    ASSERT_TRUE(TrvAddPortW(port.c_str()));
    ASSERT_TRUE(Document(port, Bytes("whole,")));
    MONITOR* m = TrvGetPortMonitor(port.c_str());
    ASSERT_NE(m, nullptr);
    HANDLE h = nullptr;
    ASSERT_TRUE(m->pfnOpenPort(port.data(), &h));
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), nullptr, nullptr};
    ASSERT_TRUE(m->pfnStartDocPort(h, printer.data(), 8, 1, reinterpret_cast<LPBYTE>(&doc)));
    BYTE half[] = {'h', 'a', 'l', 'f'};
    DWORD written = 0;
    ASSERT_TRUE(m->pfnWritePort(h, half, sizeof half, &written));
    EXPECT_TRUE(m->pfnClosePort(h));
    EXPECT_EQ(FileText(kept), "whole,");
    EXPECT_TRUE(Document(port, Bytes("next")));
    EXPECT_EQ(FileText(kept), "whole,next");
}

TEST_F(Ports, TablesRefuseForeignPortsAndStaleHandles) {
    ASSERT_TRUE(TrvAddPortW(u"FILE:"));
    ASSERT_TRUE(TrvAddPortW(u"USB001"));
    ASSERT_TRUE(TrvAddPortW(u"LPT1:"));
    ASSERT_TRUE(TrvAddPortW(u"IP_127.0.0.1"));
    MONITOR* local = TrvGetPortMonitor(u"file:");
    MONITOR* usb = TrvGetPortMonitor(u"USB001");
    MONITOR* tcp = TrvGetPortMonitor(u"IP_127.0.0.1");
    ASSERT_TRUE(local && usb && tcp);
    EXPECT_EQ(TrvGetPortMonitor(u"LPT1:"), local);
    EXPECT_NE(usb, local);
    EXPECT_EQ(TrvGetPortMonitor(u"COM9:"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PORT));

    std::u16string file = u"FILE:";
    HANDLE h = nullptr;
    EXPECT_FALSE(usb->pfnOpenPort(file.data(), &h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PORT));
    ASSERT_TRUE(local->pfnOpenPort(file.data(), &h));
    EXPECT_TRUE(local->pfnClosePort(h));
    DWORD written = 0;
    BYTE b = 0;
    EXPECT_FALSE(local->pfnWritePort(h, &b, 1, &written)); // closed
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(local->pfnClosePort(h));
    int notAPort = 0;
    EXPECT_FALSE(local->pfnEndDocPort(&notAPort));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    // The TCP port's configuration answers its address.
    HANDLE xcv = nullptr;
    ASSERT_TRUE(tcp->pfnXcvOpenPort(u",XcvPort IP_127.0.0.1", 0, &xcv));
    WCHAR address[64] = {};
    DWORD needed = 0;
    EXPECT_EQ(tcp->pfnXcvDataPort(xcv, u"IPAddress", nullptr, 0, reinterpret_cast<PBYTE>(address),
                                  sizeof address, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(std::u16string(address), u"127.0.0.1");
    EXPECT_EQ(needed, 20u);
    EXPECT_TRUE(tcp->pfnXcvClosePort(xcv));
}

TEST_F(Ports, TcpDocumentsReachThePrintersJobPortOneJobEach) {
    auto sim = StartPrinter(true);
    std::string text = "127.0.0.1:" + std::to_string(sim->JobPort());
    std::u16string port(text.begin(), text.end());
    ASSERT_TRUE(TrvAddPortW(port.c_str()));
    EXPECT_TRUE(Document(port, SmallCard()));
    EXPECT_TRUE(Document(port, SmallCard()));
    ASSERT_TRUE(sim->printer().WaitForJobs(2, kGuardWaitMs));
    for (const auto& job : sim->printer().Jobs()) {
        EXPECT_EQ(job.channel, "job");
        EXPECT_EQ(job.cards, 1u);
        EXPECT_EQ(job.violations, 0u);
        EXPECT_EQ(job.bytes, SmallCard().size());
    }
    sim->Stop();
    // Nobody listens any more: the first write of the next document fails.
    EXPECT_FALSE(Document(port, SmallCard()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(WSAECONNREFUSED));
}

// A printer that refuses the job connection, or cuts it off in the middle of the job, has not
// taken the document: the port says so at the write or at the end, never sends the rest on a
// connection of its own (which the printer would take as a job), and the next document goes whole.
TEST_F(Ports, TcpDocumentThePrinterDidNotTakeFailsAsAWhole) {
    auto sim = StartPrinter(true);
    std::string text = "127.0.0.1:" + std::to_string(sim->JobPort());
    std::u16string port(text.begin(), text.end());
    ASSERT_TRUE(TrvAddPortW(port.c_str()));
    std::vector<uint8_t> job = Filler(256 * 1024);

    ASSERT_NE(sim->printer().Control("refuse-jobs on").find("OK"), std::string::npos);
    EXPECT_FALSE(Document(port, job));
    EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_NE(sim->printer().Control("refuse-jobs off").find("OK"), std::string::npos);

    ASSERT_NE(sim->printer().Control("drop-job 1000").find("OK"), std::string::npos);
    EXPECT_FALSE(Document(port, job, nullptr, 7, 16 * 1024));
    EXPECT_TRUE(Document(port, job));
    ASSERT_TRUE(sim->printer().WaitForJobs(1, kGuardWaitMs));
    ASSERT_EQ(sim->printer().Jobs().size(), 1u) << "no job of the lost document's rest";
    EXPECT_EQ(sim->printer().Jobs()[0].bytes, job.size());
}

// A USB printer that goes away in the middle of a document: the document is lost with its
// connection (its later writes and its end fail, nothing of it reaches the printer as requests on
// a new connection), and the next document reaches the printer whole.
TEST_F(Ports, DeviceDocumentIsLostWithItsConnection) {
    std::filesystem::create_directories(Path("run/devices"));
    auto sim = StartPrinter(false, Path("run/devices/usb001.sock"));
    ASSERT_TRUE(TrvAddPortW(u"USB001"));
    std::vector<uint8_t> job = Filler(256 * 1024);
    ASSERT_NE(sim->printer().Control("drop-job 1000").find("OK"), std::string::npos);
    EXPECT_FALSE(Document(u"USB001", job, nullptr, 7, 16 * 1024));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));
    for (const std::string& line : sim->printer().Log())
        EXPECT_EQ(line.find("unrecognised"), std::string::npos) << line;
    EXPECT_TRUE(sim->printer().Jobs().empty());

    ASSERT_NE(sim->printer().Control("unplugged on").find("OK"), std::string::npos);
    EXPECT_FALSE(Document(u"USB001", job));
    ASSERT_NE(sim->printer().Control("unplugged off").find("OK"), std::string::npos);
    EXPECT_TRUE(Document(u"USB001", job));
    ASSERT_TRUE(sim->printer().WaitForJobs(1, kGuardWaitMs));
    EXPECT_EQ(sim->printer().Jobs()[0].bytes, job.size());
}

// The job time-out of every port of a port monitor ("Standard TCP/IP Port", "USB Monitor").
void SetJobTimeout(const std::u16string& portMonitor, DWORD milliseconds) {
    HKEY key = nullptr;
    std::u16string path = std::u16string(TRV_MONITOR_REGISTRY_ROOT) + portMonitor;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, u"JobTimeout", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&milliseconds), sizeof milliseconds);
    RegCloseKey(key);
}

// The port that reaches the printer: a network printer's own port (added here; empty when it
// cannot be), or USB001, whose device socket the printer serves.
std::u16string PortTo(trvsim::Simulator& sim, bool network) {
    if (!network) return u"USB001";
    const std::string text = "127.0.0.1:" + std::to_string(sim.JobPort());
    std::u16string port(text.begin(), text.end());
    return TrvAddPortW(port.c_str()) ? port : std::u16string();
}

// Waits until the printer's log has a line with the text.
bool PrinterSaid(trvsim::Simulator& sim, const std::string& text) {
    return sim.printer().WaitForLogLine(text, kGuardWaitMs);
}

// A printer that does not take a document within the port's job time-out (it reads nothing, or
// reads too slowly) has not taken it: the write or the end fails with the time-out, the printer is
// left with a cut job that it drops, and the next document, once the printer takes jobs again,
// arrives whole and once. One that reads it all with its end and then keeps the connection open
// talking has the document: its end fails as one not confirmed (the printer never prints it).
TEST_F(Ports, DocumentThePrinterDoesNotTakeWithinTheJobTimeoutIsLostWhole) {
    struct Case {
        const char* on;
        const char* off;
        bool network;
        const char* printerDrops; // what the printer logs when it drops the cut job
        DWORD error;
    } cases[] = {
        {"stall-jobs on", "stall-jobs off", true, "job connection reset while the printer took nothing", WSAETIMEDOUT},
        {"talk-jobs 20", "talk-jobs 0", true, "job connection reset while the printer talked",
         static_cast<DWORD>(TRV_ERROR_END_NOT_CONFIRMED)},
        {"slow-jobs 1000", "slow-jobs 0", true, "job connection reset by the host", WSAETIMEDOUT},
        {"stall-jobs on", "stall-jobs off", false, "device document lost after", ERROR_TIMEOUT},
        {"slow-jobs 1000", "slow-jobs 0", false, "device document lost after", ERROR_TIMEOUT},
    };
    std::filesystem::create_directories(Path("run/devices"));
    ASSERT_TRUE(TrvAddPortW(u"USB001"));
    std::vector<uint8_t> job = Filler(256 * 1024);
    // Each document reads the time-out at its start: short for the one the printer does not take,
    // long for the one it does, however loaded the machine.
    auto bound = [](DWORD ms) {
        SetJobTimeout(u"Standard TCP/IP Port", ms);
        SetJobTimeout(u"USB Monitor", ms);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.on) + (c.network ? " on the network" : " on USB"));
        auto sim = c.network ? StartPrinter(true) : StartPrinter(false, Path("run/devices/usb001.sock"));
        const std::u16string port = PortTo(*sim, c.network);
        ASSERT_FALSE(port.empty());
        ASSERT_NE(sim->printer().Control(c.on).find("OK"), std::string::npos);
        bound(500);
        EXPECT_FALSE(Document(port, job));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_TRUE(PrinterSaid(*sim, c.printerDrops));
        EXPECT_TRUE(sim->printer().Jobs().empty());

        ASSERT_NE(sim->printer().Control(c.off).find("OK"), std::string::npos);
        bound(120000);
        EXPECT_TRUE(Document(port, job));
        ASSERT_TRUE(sim->printer().WaitForJobs(1, kGuardWaitMs));
        EXPECT_EQ(sim->printer().Jobs().size(), 1u);
        EXPECT_EQ(sim->printer().Jobs()[0].bytes, job.size());
    }
}

// A printer that has the whole document and its end, prints it, and then confirms it too late,
// never, or drops the connection instead: the end fails with TRV_ERROR_END_NOT_CONFIRMED (never as
// a document lost), and so does an end whose wait for the confirmation is aborted. The printer
// printed each document once.
TEST_F(Ports, DocumentWhoseEndWentOutButIsNotConfirmedIsNotLost) {
    std::filesystem::create_directories(Path("run/devices"));
    ASSERT_TRUE(TrvAddPortW(u"USB001"));
    const std::vector<uint8_t> job = Filler(256 * 1024);
    for (bool network : {true, false}) {
        auto sim = network ? StartPrinter(true) : StartPrinter(false, Path("run/devices/usb001.sock"));
        const std::u16string port = PortTo(*sim, network);
        ASSERT_FALSE(port.empty());
        size_t printed = 0;
        for (const char* end : {"job-end late 600000", "job-end never", "job-end drop"}) {
            SCOPED_TRACE(std::string(end) + (network ? " on the network" : " on USB"));
            SetJobTimeout(u"Standard TCP/IP Port", 500);
            SetJobTimeout(u"USB Monitor", 500);
            ASSERT_NE(sim->printer().Control(end).find("OK"), std::string::npos);
            EXPECT_FALSE(Document(port, job));
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(TRV_ERROR_END_NOT_CONFIRMED));
            ASSERT_TRUE(sim->printer().WaitForJobs(++printed, kGuardWaitMs));
        }

        // Aborted while it waits for the confirmation (its own time-out far away).
        SCOPED_TRACE(network ? "aborted on the network" : "aborted on USB");
        SetJobTimeout(u"Standard TCP/IP Port", 600000);
        SetJobTimeout(u"USB Monitor", 600000);
        ASSERT_NE(sim->printer().Control("job-end never").find("OK"), std::string::npos);
        ASSERT_NE(sim->printer().Control("log-clear").find("OK"), std::string::npos);
        std::thread abort([&] {
            if (PrinterSaid(*sim, "printed, never confirmed")) TrvAbortPortW(port.c_str());
        });
        EXPECT_FALSE(Document(port, job));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(TRV_ERROR_END_NOT_CONFIRMED));
        abort.join();
        EXPECT_EQ(sim->printer().Jobs().size(), printed + 1);
        for (const auto& record : sim->printer().Jobs()) EXPECT_EQ(record.bytes, job.size());
    }
}

// A printer slower than the bytes come, but within the job time-out, takes the document whole.
TEST_F(Ports, SlowPrinterWithinTheJobTimeoutTakesTheDocument) {
    std::filesystem::create_directories(Path("run/devices"));
    SetJobTimeout(u"Standard TCP/IP Port", 120000);
    SetJobTimeout(u"USB Monitor", 120000);
    ASSERT_TRUE(TrvAddPortW(u"USB001"));
    std::vector<uint8_t> job = Filler(64 * 1024);
    for (bool network : {true, false}) {
        SCOPED_TRACE(network ? "network" : "USB");
        auto sim = network ? StartPrinter(true) : StartPrinter(false, Path("run/devices/usb001.sock"));
        const std::u16string port = PortTo(*sim, network);
        ASSERT_FALSE(port.empty());
        ASSERT_NE(sim->printer().Control("slow-jobs 100000").find("OK"), std::string::npos);
        EXPECT_TRUE(Document(port, job, nullptr, 7, 16 * 1024));
        ASSERT_TRUE(sim->printer().WaitForJobs(1, kGuardWaitMs));
        EXPECT_EQ(sim->printer().Jobs()[0].bytes, job.size());
    }
}

// A document the spooler aborts (its job deleted or stopped) is aborted on the wire, whether the
// printer was reading it or took nothing and the write waited: the write in progress and the end
// fail with ERROR_OPERATION_ABORTED, the printer drops what it has (a reset; the device's
// connection gone without the document's end), and the port's next document goes whole.
TEST_F(Ports, AbortedDocumentIsDroppedByThePrinterAndNeverEnded) {
    std::filesystem::create_directories(Path("run/devices"));
    SetJobTimeout(u"Standard TCP/IP Port", 600000); // only the abort ends a wait here
    SetJobTimeout(u"USB Monitor", 600000);
    ASSERT_TRUE(TrvAddPortW(u"USB001"));
    std::vector<uint8_t> job = Filler(256 * 1024), large = Filler(16 * 1024 * 1024);
    for (bool network : {true, false}) {
        for (bool stalled : {false, true}) {
            SCOPED_TRACE(std::string(network ? "network" : "USB") + (stalled ? ", printer reads nothing" : ""));
            auto sim = network ? StartPrinter(true) : StartPrinter(false, Path("run/devices/usb001.sock"));
            const std::u16string port = PortTo(*sim, network);
            ASSERT_FALSE(port.empty());
            if (stalled) ASSERT_NE(sim->printer().Control("stall-jobs on").find("OK"), std::string::npos);
            MONITOR* m = TrvGetPortMonitor(port.c_str());
            ASSERT_NE(m, nullptr);
            std::u16string name = port, printer = u"P";
            HANDLE h = nullptr;
            ASSERT_TRUE(m->pfnOpenPort(name.data(), &h));
            DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), nullptr, nullptr};
            ASSERT_TRUE(m->pfnStartDocPort(h, printer.data(), 9, 1, reinterpret_cast<LPBYTE>(&doc)));
            DWORD written = 0;
            if (network || !stalled) // the connection is open and bytes are on their way
                ASSERT_TRUE(m->pfnWritePort(h, job.data(), 4096, &written));
            BOOL wrote = TRUE;
            DWORD writeError = 0;
            std::thread writer([&] {
                DWORD n = 0;
                wrote = m->pfnWritePort(h, large.data(), static_cast<DWORD>(stalled ? large.size() : 4096), &n);
                writeError = GetLastError();
            });
            if (!stalled) writer.join(); // a write that went through before the abort
            EXPECT_TRUE(TrvAbortPortW(port.c_str()));
            if (stalled) {
                writer.join();
                EXPECT_FALSE(wrote);
                EXPECT_EQ(writeError, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
            }
            EXPECT_FALSE(m->pfnEndDocPort(h));
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
            EXPECT_TRUE(PrinterSaid(*sim, network ? "job lost" : "device document lost after"));
            EXPECT_TRUE(sim->printer().Jobs().empty());
            EXPECT_TRUE(m->pfnClosePort(h));

            ASSERT_NE(sim->printer().Control("stall-jobs off").find("OK"), std::string::npos);
            EXPECT_TRUE(Document(port, job));
            ASSERT_TRUE(sim->printer().WaitForJobs(1, kGuardWaitMs));
            EXPECT_EQ(sim->printer().Jobs().size(), 1u);
            EXPECT_EQ(sim->printer().Jobs()[0].bytes, job.size());
        }
    }
}

TEST_F(Ports, DevicePortsSpeakToThePrinterThroughItsSocket) {
    ASSERT_TRUE(TrvAddPortW(u"USB001"));
    MONITOR* usb = TrvGetPortMonitor(u"USB001");
    std::u16string name = u"USB001";
    HANDLE h = nullptr;
    ASSERT_TRUE(usb->pfnOpenPort(name.data(), &h)); // the device need not be there yet
    BYTE status = 0;
    DWORD got = 0;
    auto ask = [&](DWORD code) {
        status = 0;
        got = 0;
        return usb->pfnGetPrinterDataFromPort(h, code, nullptr, nullptr, 0,
                                              reinterpret_cast<LPWSTR>(&status), 1, &got);
    };
    EXPECT_FALSE(ask(IOCTL_USBPRINT_GET_LPT_STATUS));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));

    // The default socket of USB001 is $ROOT/run/devices/usb001.sock.
    std::filesystem::create_directories(Path("run/devices"));
    auto sim = StartPrinter(false, Path("run/devices/usb001.sock"));
    ASSERT_TRUE(ask(IOCTL_USBPRINT_GET_LPT_STATUS));
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(status, 0x18); // ready
    sim->printer().Control("offline on");
    EXPECT_FALSE(ask(IOCTL_USBPRINT_GET_LPT_STATUS));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
    sim->printer().Control("offline off");
    EXPECT_FALSE(usb->pfnGetPrinterDataFromPort(h, 0, const_cast<LPWSTR>(u"PrinterStatus"), nullptr,
                                                0, reinterpret_cast<LPWSTR>(&status), 1, &got));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // A full-status request written outside a document is answered through a read:
    // SOH, "STA$$" and the fields.
    const std::string inf = "\x01,REQ,INF,\x1c\x03";
    DWORD written = 0;
    ASSERT_TRUE(usb->pfnWritePort(h, reinterpret_cast<LPBYTE>(const_cast<char*>(inf.data())),
                                  static_cast<DWORD>(inf.size()), &written));
    EXPECT_EQ(written, inf.size());
    char reply[1024] = {};
    DWORD read = 0;
    ASSERT_TRUE(usb->pfnReadPort(h, reinterpret_cast<LPBYTE>(reply), 1023, &read));
    ASSERT_GT(read, 6u);
    EXPECT_EQ(std::string(reply, 6), "\x01STA$$");

    // A card between the document's start and end is one job of the device.
    std::u16string printer = u"P";
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), nullptr, nullptr};
    ASSERT_TRUE(usb->pfnStartDocPort(h, printer.data(), 3, 1, reinterpret_cast<LPBYTE>(&doc)));
    std::vector<uint8_t> card = SmallCard();
    ASSERT_TRUE(usb->pfnWritePort(h, card.data(), static_cast<DWORD>(card.size()), &written));
    ASSERT_TRUE(usb->pfnEndDocPort(h));
    ASSERT_TRUE(sim->printer().WaitForJobs(1, kGuardWaitMs));
    EXPECT_EQ(sim->printer().Jobs()[0].channel, "device");
    EXPECT_EQ(sim->printer().Jobs()[0].violations, 0u);
    EXPECT_TRUE(usb->pfnClosePort(h));
}

// A control request (a status byte, a vendor request) goes on a connection of its own and waits
// for its answer at most the read time-out set on the port: a printer that answers late is given
// up (ERROR_SEM_TIMEOUT), its late answer is never taken for the next request's, and a document
// open on the port is left whole. An answer that runs on beyond the room asked for gives nothing
// (ERROR_INVALID_DATA). Before, a control request waited for the answer whatever the time-outs,
// behind the document's writes, and an answer that ran on was cut to the room and taken.
TEST_F(Ports, DeviceControlRequestsAreBoundedAndTakeNothingThatRanOn) {
    ASSERT_TRUE(TrvAddPortW(u"USB001"));
    std::filesystem::create_directories(Path("run/devices"));
    auto sim = StartPrinter(false, Path("run/devices/usb001.sock"), true);
    MONITOR* usb = TrvGetPortMonitor(u"USB001");
    std::u16string name = u"USB001";
    HANDLE h = nullptr;
    ASSERT_TRUE(usb->pfnOpenPort(name.data(), &h));
    BYTE answer[8] = {};
    DWORD got = 0;
    auto ask = [&](DWORD code, std::vector<BYTE> input, DWORD size) {
        got = 0;
        return usb->pfnGetPrinterDataFromPort(h, code, nullptr, reinterpret_cast<LPWSTR>(input.data()),
                                              DWORD(input.size()), reinterpret_cast<LPWSTR>(answer), size, &got);
    };
    const std::vector<BYTE> fpga = {0xAB, 0x10, 0x01};
    sim->printer().Control("excess 2");
    EXPECT_FALSE(ask(IOCTL_USBPRINT_GET_LPT_STATUS, {}, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(ask(IOCTL_USBPRINT_VENDOR_GET_COMMAND, fpga, 4));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    sim->printer().Control("excess 0");
    ASSERT_TRUE(ask(IOCTL_USBPRINT_GET_LPT_STATUS, {}, 1));
    EXPECT_EQ(answer[0], 0x18);

    std::u16string printer = u"P";
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"Card"), nullptr, nullptr};
    ASSERT_TRUE(usb->pfnStartDocPort(h, printer.data(), 3, 1, reinterpret_cast<LPBYTE>(&doc)));
    std::vector<uint8_t> card = SmallCard();
    DWORD written = 0;
    ASSERT_TRUE(usb->pfnWritePort(h, card.data(), 100, &written));
    COMMTIMEOUTS bound{0xFFFFFFFF, 0xFFFFFFFF, 200, 0, 0};
    ASSERT_TRUE(usb->pfnSetPortTimeOuts(h, &bound, 0));
    sim->printer().Control("slow 3000");
    EXPECT_FALSE(ask(IOCTL_USBPRINT_VENDOR_GET_COMMAND, fpga, 4));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SEM_TIMEOUT));
    sim->printer().Control("slow 0");
    ASSERT_TRUE(ask(IOCTL_USBPRINT_VENDOR_GET_COMMAND, fpga, 4));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ((std::vector<BYTE>(answer, answer + 4)), (std::vector<BYTE>{0x03, 0x02, 0x01, 0x00}));
    ASSERT_TRUE(usb->pfnWritePort(h, card.data() + 100, static_cast<DWORD>(card.size() - 100), &written));
    ASSERT_TRUE(usb->pfnEndDocPort(h));
    ASSERT_TRUE(sim->printer().WaitForJobs(1, kGuardWaitMs));
    EXPECT_EQ(sim->printer().Jobs()[0].bytes, card.size());
    EXPECT_EQ(sim->printer().Jobs()[0].violations, 0u);
    EXPECT_TRUE(usb->pfnClosePort(h));
}

// A parallel port whose device socket is set in its record, while the port is open (as trvctl
// does beside a running spooler service); the read time-out of the port's settings runs on the
// layer's clock.
TEST_F(Ports, ParallelPortUsesItsSettingsAndTimeOuts) {
    ASSERT_TRUE(TrvAddPortW(u"LPT1:"));
    ASSERT_TRUE(TrvAddPortW(u"FILE:"));
    MONITOR* local = TrvGetPortMonitor(u"LPT1:");
    std::u16string name = u"LPT1:";
    HANDLE h = nullptr;
    ASSERT_TRUE(local->pfnOpenPort(name.data(), &h));
    BYTE status = 0;
    DWORD got = 0;
    // Nothing listens on the root's default socket.
    EXPECT_FALSE(local->pfnGetPrinterDataFromPort(h, IOCTL_PAR_QUERY_INFORMATION, nullptr, nullptr, 0,
                                                  reinterpret_cast<LPWSTR>(&status), 1, &got));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DEVICE_NOT_CONNECTED));

    std::string socket = Path("lpt.sock");
    std::u16string socketWide(socket.begin(), socket.end());
    ASSERT_TRUE(TrvSetPortDeviceW(u"LPT1:", socketWide.c_str()));
    EXPECT_FALSE(TrvSetPortDeviceW(u"FILE:", socketWide.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(TrvSetPortDeviceW(u"USB009", socketWide.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_UNKNOWN_PORT));
    auto sim = StartPrinter(false, socket);
    ASSERT_TRUE(local->pfnGetPrinterDataFromPort(h, IOCTL_PAR_QUERY_INFORMATION, nullptr, nullptr, 0,
                                                 reinterpret_cast<LPWSTR>(&status), 1, &got));
    EXPECT_EQ(status, PARALLEL_SELECTED); // ready

    auto clock = std::make_shared<plat::VirtualClock>();
    plat::SetClock(clock);
    COMMTIMEOUTS t{0xFFFFFFFF, 0xFFFFFFFF, 20000, 0, 500};
    ASSERT_TRUE(local->pfnSetPortTimeOuts(h, &t, 0));
    ULONGLONG start = GetTickCount64();
    BYTE buffer[64];
    DWORD read = 1;
    EXPECT_TRUE(local->pfnReadPort(h, buffer, sizeof buffer, &read)); // nothing to read
    EXPECT_EQ(read, 0u);
    EXPECT_GE(GetTickCount64() - start, 20000u);
    plat::ResetClock();
    EXPECT_TRUE(local->pfnClosePort(h));
}

// A card's job holds its owner's data (the tracks' text): whatever the umask, every file a file
// port writes, and the folder FILE: makes for its outputs, are the owner's alone.
TEST_F(Ports, FileOutputsAreTheirOwnersAlone) {
    const std::string kept = Path("kept.prn");
    const std::u16string keptPort(kept.begin(), kept.end());
    ASSERT_TRUE(TrvAddPortW(keptPort.c_str()));
    ASSERT_TRUE(TrvAddPortW(u"FILE:"));
    std::filesystem::remove_all(Path("output"));
    const mode_t umaskBefore = umask(0);
    EXPECT_TRUE(Document(keptPort, Bytes("%TRELVO SAMPLE?")));
    EXPECT_TRUE(Document(u"FILE:", Bytes("%TRELVO SAMPLE?"), u"C:\\named.prn"));
    EXPECT_TRUE(Document(u"FILE:", Bytes("%TRELVO SAMPLE?"), nullptr, 44));
    umask(umaskBefore);
    auto mode = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode(kept), 0600u);
    EXPECT_EQ(mode(plat::MapPath(u"C:\\named.prn").string()), 0600u);
    EXPECT_EQ(mode(Path("output/job-44.prn")), 0600u);
    EXPECT_EQ(mode(Path("output")), 0700u);
}

// A file port writes only to a regular file of the root's owner, opened without following a
// link: a link (to the owner's file, or to nowhere), a file of another user open to everyone, a
// device, a pipe and a folder are each refused at the document's start with their own error, for
// a file-path port and for a FILE: output alike, and are left exactly as they were (the link's
// target, the other user's owner, mode and bytes).
TEST_F(Ports, FilePortsRefuseLinksOtherUsersFilesAndDevices) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(TrvAddPortW(u"FILE:"));
    const std::string target = Path("target.prn");
    std::ofstream(target) << "the owner's card";
    struct Case {
        const char* what;
        std::function<bool(const std::string& path)> make; // false: the case cannot be made here
        DWORD error;
    } cases[] = {
        {"a link to the owner's file", [&](const std::string& p) { return symlink(target.c_str(), p.c_str()) == 0; },
         TRV_ERROR_PORT_FILE_IS_LINK},
        {"a link to nowhere",
         [&](const std::string& p) { return symlink(Path("nowhere.prn").c_str(), p.c_str()) == 0; },
         TRV_ERROR_PORT_FILE_IS_LINK},
        {"another user's file open to everyone",
         [](const std::string& p) {
             std::ofstream(p) << "another user's card";
             return geteuid() == 0 && chown(p.c_str(), 4242, 4242) == 0 && chmod(p.c_str(), 0666) == 0;
         },
         TRV_ERROR_PORT_FILE_OF_ANOTHER_USER},
        {"a pipe nobody reads", [](const std::string& p) { return mkfifo(p.c_str(), 0600) == 0; },
         TRV_ERROR_PORT_FILE_NOT_REGULAR},
        {"a folder", [](const std::string& p) { return mkdir(p.c_str(), 0700) == 0; }, TRV_ERROR_PORT_FILE_NOT_REGULAR},
        {"a device (the null device's numbers)",
         [](const std::string& p) { return mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0; },
         TRV_ERROR_PORT_FILE_NOT_REGULAR},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = Path("refused-" + std::to_string(++made) + ".prn");
        if (!c.make(path)) {
            std::cout << "skipped (needs root): " << c.what << "\n";
            continue;
        }
        struct stat before {};
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        const std::u16string port(path.begin(), path.end()), output = u"FILE:";
        ASSERT_TRUE(TrvAddPortW(port.c_str()));
        EXPECT_FALSE(Document(port, Bytes("%TRACK ONE?")));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_FALSE(Document(output, Bytes("%TRACK ONE?"), port.c_str()));
        EXPECT_EQ(GetLastError(), c.error);
        struct stat after {};
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_size, before.st_size);
    }
    EXPECT_EQ(FileText(target), "the owner's card");
    EXPECT_FALSE(fs::exists(Path("nowhere.prn")));

    // A job on such a port waits with the reason in its status, and goes once the file is fixed.
    const std::string linked = Path("refused-1.prn");
    AddPrinter(u"Linked", std::u16string(linked.begin(), linked.end()), kPlain);
    ASSERT_TRUE(TrvStartSpoolerService());
    const DWORD job = PrintRaw(u"Linked", Bytes("%TRACK ONE?"));
    ASSERT_TRUE(WaitForJobStatus(u"Linked", job, JOB_STATUS_ERROR));
    EXPECT_EQ(JobStatusText(u"Linked", job),
              u"Error - StartDocPort failed (536870917): the port's file is a symbolic link: a file port does not "
              u"write through a link");
    ASSERT_EQ(unlink(linked.c_str()), 0);
    EXPECT_TRUE(WaitFor([&] { return JobCount(u"Linked") == 0; }));
    EXPECT_EQ(FileText(linked), "%TRACK ONE?");
    EXPECT_EQ(FileText(target), "the owner's card");
}

} // namespace
