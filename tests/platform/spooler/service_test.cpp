// The spooler service run inside the test process: monitors loaded by their records, ports opened
// through them, scheduled jobs printed in order per port onto files, the simulated printer's job
// port and its device socket, job states, and printer-data requests that reach the monitor.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <chrono>
#include <filesystem>

#include "plat/debug.hpp"
#include "service_fixture.hpp"
#include "simulated_printer.hpp"

namespace {

constexpr DWORD kIdleWait = kGuardWaitMs; // the waits end as soon as the queue is empty

class Service : public ServiceRoot {};

TEST_F(Service, JobsOfAPrinterWithoutMonitorLandInItsFileInOrder) {
    AddPrinter(u"Plain", FilePort("plain.prn"), kPlain);
    ASSERT_TRUE(TrvStartSpoolerService());
    EXPECT_TRUE(TrvSpoolerServiceRunning());
    PrintRaw(u"Plain", Bytes("one,"));
    PrintRaw(u"Plain", Bytes("two,"));
    PrintRaw(u"Plain", Bytes("three"));
    ASSERT_TRUE(TrvWaitSpoolerIdle(kIdleWait));
    EXPECT_EQ(FileText(Path("plain.prn")), "one,two,three");
    EXPECT_EQ(JobCount(u"Plain"), 0u); // printed jobs leave the queue
    // No monitor: a value that is not stored is not found.
    std::vector<BYTE> out;
    DWORD needed = 0;
    EXPECT_EQ(Ask(u"Plain", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(Service, MonitorSeesEveryJobAndReleasesIt) {
    AddPrinter(u"Monitored", FilePort("monitored.prn"), kMonitored);
    ASSERT_TRUE(TrvStartSpoolerService());
    DWORD first = PrintRaw(u"Monitored", Bytes("card one"), u"Front");
    DWORD second = PrintRaw(u"Monitored", Bytes("card two!"), u"Back");
    ASSERT_TRUE(TrvWaitSpoolerIdle(kIdleWait));
    EXPECT_EQ(FileText(Path("monitored.prn")), "card onecard two!");
    EXPECT_EQ(JobCount(u"Monitored"), 0u);
    std::string port = Path("monitored.prn");
    EXPECT_EQ(CallLog(u"Monitored"),
              "init SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\Test Language Monitor\n"
              "open " + port + " Monitored\n"
              "start " + std::to_string(first) + " Front\n"
              "end " + std::to_string(first) + " 8\n"
              "start " + std::to_string(second) + " Back\n"
              "end " + std::to_string(second) + " 9\n");
    ASSERT_TRUE(TrvStopSpoolerService());
    EXPECT_FALSE(TrvSpoolerServiceRunning());
    bool closed = false;
    for (const auto& line : plat::DebugLines()) closed |= line == "testlm: close " + port;
    EXPECT_TRUE(closed);
    EXPECT_FALSE(TrvStopSpoolerService());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_NOT_ACTIVE));
}

// GetPrinterDataW of a value that is not stored goes to the printer's monitor, with the caller's
// buffer; the answer's length decides between success and ERROR_MORE_DATA.
TEST_F(Service, PrinterDataNotStoredIsAnsweredByTheMonitor) {
    AddPrinter(u"Monitored", FilePort("m.prn"), kMonitored);
    ASSERT_TRUE(TrvStartSpoolerService());
    std::vector<BYTE> out;
    DWORD needed = 0;
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(needed, 4u);
    EXPECT_EQ(out, (std::vector<BYTE>{'E', 'T', 'M', 'L'}));
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 2, &needed), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(needed, 4u);
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 0, &needed), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(Ask(u"Monitored", u"NoSuchName", &out, 4, &needed),
              static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A stored value of the same name is read from the store; the monitor never hears of it.
    HANDLE h = Open(u"Monitored");
    DWORD stored = 5;
    ASSERT_EQ(SetPrinterDataW(h, const_cast<LPWSTR>(u"Echo"), REG_DWORD, reinterpret_cast<LPBYTE>(&stored), 4),
              static_cast<DWORD>(ERROR_SUCCESS));
    ClosePrinter(h);
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(out, (std::vector<BYTE>{5, 0, 0, 0}));

    // A printer added while the service runs is reached too; the monitor's failure comes back
    // with its reason (a file port has no device status).
    AddPrinter(u"Later", FilePort("later.prn"), kMonitored);
    EXPECT_EQ(Ask(u"Later", u"PortStatus", &out, 1, &needed), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_NE(CallLog(u"Later").find("open " + Path("later.prn") + " Later\n"), std::string::npos);
}

TEST_F(Service, TcpPrinterJobsReachTheSimulatedPrinterAndDecode) {
    auto sim = StartSimulatedPrinter(0);
    std::string port = "127.0.0.1:" + std::to_string(sim->JobPort());
    AddPrinter(u"Network", std::u16string(port.begin(), port.end()), kMonitored);
    ASSERT_TRUE(TrvStartSpoolerService());
    PrintRaw(u"Network", SmallCard());
    ASSERT_TRUE(TrvWaitSpoolerIdle(kIdleWait));
    ASSERT_TRUE(sim->printer().WaitForJobs(1, kGuardWaitMs));
    auto jobs = sim->printer().Jobs();
    EXPECT_EQ(jobs[0].channel, "job");
    EXPECT_EQ(jobs[0].cards, 1u);
    EXPECT_EQ(jobs[0].violations, 0u);
    EXPECT_EQ(jobs[0].status, "printed");
    EXPECT_EQ(JobCount(u"Network"), 0u);
}

TEST_F(Service, UsbPrinterAnswersItsStatusAndPrintsThroughTheDevice) {
    std::filesystem::create_directories(Path("run/devices"));
    auto sim = StartSimulatedPrinter(-1, Path("run/devices/usb001.sock"));
    AddPrinter(u"Desk", u"USB001", kMonitored);
    ASSERT_TRUE(TrvStartSpoolerService());
    std::vector<BYTE> out;
    DWORD needed = 0;
    ASSERT_EQ(Ask(u"Desk", u"PortStatus", &out, 1, &needed), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(out[0], 0x18); // the device's ready byte, through the monitor and the USB port monitor
    PrintRaw(u"Desk", SmallCard());
    ASSERT_TRUE(TrvWaitSpoolerIdle(kIdleWait));
    ASSERT_TRUE(sim->printer().WaitForJobs(1, kGuardWaitMs));
    EXPECT_EQ(sim->printer().Jobs()[0].channel, "device");
    EXPECT_EQ(sim->printer().Jobs()[0].violations, 0u);
}

// A job whose printer is not there shows the error and is tried again until the user deletes it;
// the jobs of other ports go on. The job in error is not done: the idle wait does not end on it
// (its limit, small here, passes) until the user deletes it.
TEST_F(Service, JobOfAPrinterThatIsNotThereShowsTheErrorUntilDeleted) {
    AddPrinter(u"Gone", u"127.0.0.1:1", kPlain);
    AddPrinter(u"Plain", FilePort("plain.prn"), kPlain);
    ASSERT_TRUE(TrvStartSpoolerService());
    DWORD failed = PrintRaw(u"Gone", Bytes("lost"));
    PrintRaw(u"Plain", Bytes("kept"));
    EXPECT_TRUE(WaitFor([&] { return FileText(Path("plain.prn")) == "kept"; }));
    ASSERT_TRUE(WaitForJobStatus(u"Gone", failed, JOB_STATUS_ERROR));
    std::u16string text = JobStatusText(u"Gone", failed);
    EXPECT_EQ(text.rfind(u"Error - ", 0), 0u) << Utf8(text);
    EXPECT_FALSE(TrvWaitSpoolerIdle(100));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(WAIT_TIMEOUT));
    HANDLE h = Open(u"Gone");
    EXPECT_TRUE(SetJobW(h, failed, 0, nullptr, JOB_CONTROL_DELETE));
    ClosePrinter(h);
    EXPECT_TRUE(TrvWaitSpoolerIdle(kIdleWait));
    EXPECT_EQ(JobCount(u"Gone"), 0u);
}

// A network printer that refuses the job, and then cuts the connection off in the middle of it,
// has not taken it: the job stays queued with the error (also across a restart of the service) and
// reaches the printer once, whole, when it takes it. Before, the job was reported printed and gone.
TEST_F(Service, JobThePrinterDidNotTakeIsSentAgainWhole) {
    auto sim = StartSimulatedPrinter(0);
    ASSERT_NE(sim->printer().Control("refuse-jobs on").find("OK"), std::string::npos);
    std::string port = "127.0.0.1:" + std::to_string(sim->JobPort());
    AddPrinter(u"Network", std::u16string(port.begin(), port.end()), kPlain);
    ASSERT_TRUE(TrvStartSpoolerService());
    DWORD job = PrintRaw(u"Network", SmallCard());
    ASSERT_TRUE(WaitForJobStatus(u"Network", job, JOB_STATUS_ERROR));
    EXPECT_EQ(JobStatusText(u"Network", job).rfind(u"Error - ", 0), 0u) << Utf8(JobStatusText(u"Network", job));

    // A service that stops meanwhile leaves the job ready for the next one, without the error.
    ASSERT_TRUE(TrvStopSpoolerService());
    std::vector<BYTE> info = JobInfo(u"Network", job);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(reinterpret_cast<const JOB_INFO_1W*>(info.data())->Status & (JOB_STATUS_ERROR | JOB_STATUS_PRINTING), 0u);
    EXPECT_TRUE(sim->printer().Jobs().empty());

    ASSERT_NE(sim->printer().Control("drop-job 10").find("OK"), std::string::npos);
    ASSERT_NE(sim->printer().Control("refuse-jobs off").find("OK"), std::string::npos);
    ASSERT_TRUE(TrvStartSpoolerService());
    ASSERT_TRUE(sim->printer().WaitForJobs(1, kGuardWaitMs));
    EXPECT_TRUE(WaitFor([&] { return JobCount(u"Network") == 0; }));
    auto jobs = sim->printer().Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].bytes, SmallCard().size());
    EXPECT_EQ(jobs[0].cards, 1u);
    bool cut = false;
    for (const std::string& line : sim->printer().Log()) cut |= line.find("job connection cut") != std::string::npos;
    EXPECT_TRUE(cut);
}

// A printer that takes nothing for a while (off line) keeps its job: the writes are tried again
// until it is back, and the card arrives whole. Meanwhile the job in error is not done: the idle
// wait runs to its limit (small here), and once the printer is back it ends when the job printed.
TEST_F(Service, RefusedWritesAreTriedAgainUntilThePrinterIsBack) {
    std::filesystem::create_directories(Path("run/devices"));
    auto sim = StartSimulatedPrinter(-1, Path("run/devices/usb001.sock"));
    sim->printer().Control("offline on");
    AddPrinter(u"Desk", u"USB001", kPlain);
    ASSERT_TRUE(TrvStartSpoolerService());
    DWORD job = PrintRaw(u"Desk", SmallCard());
    ASSERT_TRUE(WaitForJobStatus(u"Desk", job, JOB_STATUS_ERROR));
    EXPECT_FALSE(TrvWaitSpoolerIdle(100));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(WAIT_TIMEOUT));
    sim->printer().Control("offline off");
    ASSERT_TRUE(TrvWaitSpoolerIdle(kIdleWait));
    EXPECT_EQ(JobCount(u"Desk"), 0u);
    ASSERT_TRUE(sim->printer().WaitForJobs(1, kGuardWaitMs));
    EXPECT_EQ(sim->printer().Jobs()[0].violations, 0u);
    EXPECT_EQ(sim->printer().Jobs()[0].cards, 1u);
}

// A monitor's own reads of printer data see stored values only: a value that is not stored does
// not come back into the monitor, neither on the request's thread nor on a thread the monitor made.
TEST_F(Service, MonitorsOwnReadsSeeStoredValuesOnly) {
    AddPrinter(u"Monitored", FilePort("m.prn"), kMonitored);
    ASSERT_TRUE(TrvStartSpoolerService());
    std::vector<BYTE> out;
    DWORD needed = 0;
    ASSERT_EQ(Ask(u"Monitored", u"Inner", &out, 8, &needed), static_cast<DWORD>(ERROR_SUCCESS));
    DWORD results[2];
    std::memcpy(results, out.data(), sizeof results);
    EXPECT_EQ(results[0], static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(results[1], static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// The ANSI read hands the monitor the caller's buffer and size, asks it once, and keeps an answer
// written without a length.
TEST_F(Service, AnsiReadAsksTheMonitorOnceWithTheCallersBuffer) {
    AddPrinter(u"Monitored", FilePort("m.prn"), kMonitored);
    ASSERT_TRUE(TrvStartSpoolerService());
    HANDLE h = Open(u"Monitored");
    for (DWORD asked = 1; asked <= 2; ++asked) {
        DWORD words[2] = {0, 0}, needed = 99, type = 0;
        EXPECT_EQ(GetPrinterDataA(h, const_cast<LPSTR>("Quiet"), &type, reinterpret_cast<LPBYTE>(words),
                                  sizeof words, &needed),
                  static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(words[0], sizeof words);
        EXPECT_EQ(words[1], asked);
        EXPECT_EQ(needed, 0u);
    }
    ClosePrinter(h);
}

// A monitor that could not be loaded when the service started is loaded at a later look, and
// its printer's port is then opened through it.
TEST_F(Service, MonitorThatFailedToLoadIsTriedAgain) {
    MONITOR_INFO_2W mi{const_cast<LPWSTR>(u"Late Monitor"), nullptr, const_cast<LPWSTR>(u"trvtestlm_late.dll")};
    ASSERT_TRUE(AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&mi)));
    AddDriver(u"Trelvo Late (V2)", u"Late Monitor");
    AddPrinter(u"Late", FilePort("late.prn"), u"Trelvo Late (V2)");
    ASSERT_TRUE(TrvStartSpoolerService());
    PrintRaw(u"Late", Bytes("printed without the monitor"));
    ASSERT_TRUE(TrvWaitSpoolerIdle(kIdleWait));
    EXPECT_EQ(FileText(Path("late.prn")), "printed without the monitor");
    std::vector<BYTE> out;
    DWORD needed = 0;
    EXPECT_EQ(Ask(u"Late", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    std::filesystem::path system32 = Path("c/windows/system32");
    std::filesystem::create_directories(system32);
    std::filesystem::copy_file(std::string(TRV_OUT_DIR) + "/trvtestlm.so", system32 / "trvtestlm_late.so");
    EXPECT_TRUE(WaitFor([&] { return Ask(u"Late", u"Echo", &out, 4, &needed) == ERROR_SUCCESS; }));
    EXPECT_NE(CallLog(u"Late").find("open " + Path("late.prn") + " Late\n"), std::string::npos);
}

// A paused printer keeps its jobs; they print once it is resumed.
TEST_F(Service, PausedPrinterHoldsItsJobs) {
    AddPrinter(u"Plain", FilePort("plain.prn"), kPlain);
    HANDLE h = Open(u"Plain");
    ASSERT_TRUE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_PAUSE));
    ASSERT_TRUE(TrvStartSpoolerService());
    PrintRaw(u"Plain", Bytes("held"));
    ASSERT_TRUE(TrvWaitSpoolerIdle(kIdleWait)); // nothing is ready to print
    EXPECT_EQ(JobCount(u"Plain"), 1u);
    EXPECT_FALSE(std::filesystem::exists(Path("plain.prn")));
    ASSERT_TRUE(SetPrinterW(h, 0, nullptr, PRINTER_CONTROL_RESUME));
    ClosePrinter(h);
    ASSERT_TRUE(TrvWaitSpoolerIdle(kIdleWait)); // the job is ready now: printed by the next look
    EXPECT_EQ(FileText(Path("plain.prn")), "held");
}

TEST_F(Service, OneServicePerRootAndJobsLeftFromBeforeArePrinted) {
    AddPrinter(u"Plain", FilePort("plain.prn"), kPlain);
    PrintRaw(u"Plain", Bytes("queued before the start"));
    ASSERT_TRUE(TrvStartSpoolerService());
    EXPECT_FALSE(TrvStartSpoolerService());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_ALREADY_RUNNING));
    int other = InChildProcess([] { return TrvStartSpoolerService() ? 0 : static_cast<int>(GetLastError() & 0xFF); });
    EXPECT_EQ(other, ERROR_SERVICE_ALREADY_RUNNING & 0xFF);
    ASSERT_TRUE(TrvWaitSpoolerIdle(kIdleWait));
    EXPECT_EQ(FileText(Path("plain.prn")), "queued before the start");
}

// The transport takes outside input: a message with a foreign head, a length beyond what it
// carries, or names longer than the message is dropped with its connection, and the service
// goes on answering.
TEST_F(Service, TransportDropsMalformedRequests) {
    AddPrinter(u"Monitored", FilePort("m.prn"), kMonitored);
    ASSERT_TRUE(TrvStartSpoolerService());
    auto exchange = [&](const std::vector<uint8_t>& message) {
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::string path = Path("run/spooler.sock");
        std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        ::send(fd, message.data(), message.size(), MSG_NOSIGNAL);
        ::shutdown(fd, SHUT_WR);
        // The service answers and closes (or just closes): read until then, since an answer may
        // come in several pieces (its head and its payload are sent apart).
        std::vector<uint8_t> answer;
        uint8_t buffer[64];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.insert(answer.end(), buffer, buffer + n);
        ::close(fd);
        return answer;
    };
    auto le32 = [](std::vector<uint8_t>& out, uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    std::vector<uint8_t> foreign;
    le32(foreign, 0x12345678);
    le32(foreign, 1);
    le32(foreign, 4);
    le32(foreign, 0);
    std::vector<uint8_t> overlong;
    le32(overlong, 0x53565254); // "TRVS"
    le32(overlong, 2);
    le32(overlong, 0xFFFFFFF0);
    std::vector<uint8_t> names;
    le32(names, 0x53565254);
    le32(names, 2);
    le32(names, 16);
    le32(names, 0);          // flags
    le32(names, 0);          // buffer size
    le32(names, 0x7FFFFFFF); // printer-name units far beyond the message
    le32(names, 1);
    for (const auto& bad : {foreign, overlong, names}) EXPECT_TRUE(exchange(bad).empty());

    std::vector<uint8_t> wake;
    le32(wake, 0x53565254);
    le32(wake, 1);
    le32(wake, 4);
    le32(wake, 0);
    EXPECT_EQ(exchange(wake).size(), 16u); // head and the answer word
    std::vector<BYTE> out;
    DWORD needed = 0;
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_SUCCESS));
}

} // namespace
