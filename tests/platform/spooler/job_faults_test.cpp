// The spooler's jobs when things go wrong around them, as an administrator meets it: a disk that
// fills while a file-path port takes a card, a store that cannot be written once a card has
// reached its printer, a client that ends while it spools, a service under a low descriptor limit
// with connections held open, a spool file that cannot be looked at, and a service killed in the
// middle of a document. The service runs as its own process (trvspool) where the case lies
// between processes; built with the sanitizers, as the suite is, it would end at the first call
// the sanitizers check while it has no descriptor left (they look at memory through a pipe). A full disk is played by a file size
// limit on the process that writes: a write beyond it fails (EFBIG) as one on a full disk does
// (ENOSPC). The limit's signal is ignored here, so that it is ignored by the programs this test
// starts too, and a write past the limit fails instead of ending the process.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../../run_program.h"
#include "../../service_program.h"
#include "plat/debug.hpp"
#include "service_fixture.hpp"
#include "simulated_printer.hpp"

namespace fs = std::filesystem;

namespace {

// The status texts of a job held because it may have reached its printer.
const std::u16string kSentNotStored = u"Error - sent to the printer, but its state could not be stored";
const std::u16string kOnItsWayAtTheEnd = u"Error - the service ended while the job was on its way to the printer";

// How many descriptors a process has open.
size_t OpenDescriptors(pid_t pid) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) ++count;
    return count;
}

// Sets the file size limit of a process (0: this one); RLIM_INFINITY lifts it. The hard limit stays.
bool LimitFileSize(pid_t pid, rlim_t bytes) {
    rlimit now{};
    if (prlimit(pid, RLIMIT_FSIZE, nullptr, &now) != 0) return false;
    now.rlim_cur = bytes;
    return prlimit(pid, RLIMIT_FSIZE, &now, nullptr) == 0;
}

class JobFaults : public ServiceRoot {
protected:
    void SetUp() override {
        ServiceRoot::SetUp();
        signal(SIGXFSZ, SIG_IGN);
    }
    void TearDown() override {
        LimitFileSize(0, RLIM_INFINITY);
        ServiceRoot::TearDown();
    }

    static DWORD JobStatus(const std::u16string& printer, DWORD id) {
        std::vector<BYTE> info = JobInfo(printer, id);
        return info.empty() ? 0 : reinterpret_cast<const JOB_INFO_1W*>(info.data())->Status;
    }
    size_t SpoolFiles() const {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Path("spool"))) ++count;
        return count;
    }
    static bool SaidLine(const std::string& text) {
        for (const std::string& line : plat::DebugLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    // A client in a process of its own that starts a document on the printer, writes part of it
    // and is killed there; answers the job it left.
    static DWORD SpoolAndVanish(const std::u16string& printer) {
        int ready[2];
        if (pipe(ready) != 0) return 0;
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            HANDLE h = nullptr;
            DWORD job = 0;
            DOC_INFO_1W doc{const_cast<LPWSTR>(u"Half"), nullptr, const_cast<LPWSTR>(u"RAW")};
            if (OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr))
                job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
            char half[] = "half a card";
            DWORD written = 0;
            if (job) WritePrinter(h, half, sizeof half - 1, &written);
            (void)!write(ready[1], &job, sizeof job);
            for (;;) pause();
        }
        close(ready[1]);
        DWORD job = 0;
        if (pid < 0 || read(ready[0], &job, sizeof job) != static_cast<ssize_t>(sizeof job)) job = 0;
        close(ready[0]);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        return job;
    }
};

// A client that ends while it spools (killed half-way) leaves a job no one will finish: the service
// removes it with its spool file, whether it runs when the client ends or starts afterwards. The
// job of a client that still spools stays and prints once its document ends.
TEST_F(JobFaults, JobOfAClientThatEndedWhileSpoolingIsRemoved) {
    AddPrinter(u"Plain", FilePort("plain.prn"), kPlain);
    for (bool serviceRuns : {true, false}) {
        SCOPED_TRACE(serviceRuns ? "the service runs when the client ends" : "the service starts afterwards");
        ServiceProgram service;
        if (serviceRuns) ASSERT_EQ(service.Start(root_), "trvspool: serving " + root_);
        HANDLE live = Open(u"Plain");
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"Live"), nullptr, const_cast<LPWSTR>(u"RAW")};
        DWORD liveJob = StartDocPrinterW(live, 1, reinterpret_cast<LPBYTE>(&doc));
        ASSERT_NE(liveJob, 0u);

        DWORD gone = SpoolAndVanish(u"Plain");
        ASSERT_NE(gone, 0u);
        if (serviceRuns) {
            EXPECT_TRUE(WaitFor([&] { return JobInfo(u"Plain", gone).empty(); }));
        } else {
            EXPECT_FALSE(JobInfo(u"Plain", gone).empty()); // nobody looked yet
            ASSERT_EQ(service.Start(root_), "trvspool: serving " + root_);
            EXPECT_TRUE(JobInfo(u"Plain", gone).empty());
        }
        EXPECT_EQ(SpoolFiles(), 1u); // the live job's
        EXPECT_TRUE(JobStatus(u"Plain", liveJob) & JOB_STATUS_SPOOLING);

        char bytes[] = "spooled on,";
        DWORD written = 0;
        EXPECT_TRUE(WritePrinter(live, bytes, sizeof bytes - 1, &written));
        EXPECT_TRUE(EndDocPrinter(live));
        ClosePrinter(live);
        EXPECT_TRUE(WaitFor([&] { return JobCount(u"Plain") == 0; }));
        EXPECT_TRUE(service.Stop());
    }
    EXPECT_EQ(FileText(Path("plain.prn")), "spooled on,spooled on,");
    EXPECT_EQ(SpoolFiles(), 0u);
}

// A printer that was off line takes the card once it is back, while the store cannot be written
// (the disk is full): the service cannot record that the job went, and holds it rather than send
// it again. Once space is freed it stores the job held, with the reason, and goes on with the
// next job; the held one waits for a person, who deletes it here.
TEST_F(JobFaults, JobThatReachedThePrinterWhileTheStoreWasFullIsHeld) {
    fs::create_directories(Path("run/devices"));
    auto sim = StartSimulatedPrinter(-1, Path("run/devices/usb001.sock"));
    sim->printer().Control("offline on");
    AddPrinter(u"Desk", u"USB001", kPlain);
    ASSERT_TRUE(TrvStartSpoolerService());
    DWORD job = PrintRaw(u"Desk", SmallCard());
    ASSERT_TRUE(WaitForJobStatus(u"Desk", job, JOB_STATUS_ERROR)); // on its way, the printer away

    ASSERT_TRUE(LimitFileSize(0, 1)); // the disk fills
    sim->printer().Control("offline off");
    ASSERT_TRUE(sim->printer().WaitForJobs(1, kGuardWaitMs));
    const std::string held = "job " + std::to_string(job) + " on USB001: sent to the printer, but its state could not be stored";
    EXPECT_TRUE(WaitFor([&] { return SaidLine(held); }));
    ASSERT_TRUE(LimitFileSize(0, RLIM_INFINITY)); // space is freed

    EXPECT_TRUE(WaitFor([&] { return JobStatusText(u"Desk", job) == kSentNotStored; }));
    EXPECT_EQ(JobStatus(u"Desk", job) & (JOB_STATUS_ERROR | JOB_STATUS_PRINTING), static_cast<DWORD>(JOB_STATUS_ERROR));
    PrintRaw(u"Desk", SmallCard());
    EXPECT_TRUE(WaitFor([&] { return JobCount(u"Desk") == 1; })); // the next one printed, the held one waits
    EXPECT_EQ(sim->printer().Jobs().size(), 2u);

    HANDLE h = Open(u"Desk");
    EXPECT_TRUE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_DELETE));
    ClosePrinter(h);
    EXPECT_EQ(JobCount(u"Desk"), 0u);
    EXPECT_EQ(SpoolFiles(), 0u);
    EXPECT_EQ(sim->printer().Jobs().size(), 2u);
}

// The same card, with the service (trvspool) ending before the disk has room again: the next
// service finds the job as the store last had it, on its way, and holds it rather than print the
// card a second time; it prints the next job, and the held one once a person restarts it.
TEST_F(JobFaults, JobOnItsWayWhenTheServiceEndedIsHeldByTheNextService) {
    fs::create_directories(Path("run/devices"));
    auto sim = StartSimulatedPrinter(-1, Path("run/devices/usb001.sock"));
    sim->printer().Control("offline on");
    AddPrinter(u"Desk", u"USB001", kMonitored);
    DWORD job = 0;
    {
        ServiceProgram service;
        ASSERT_EQ(service.Start(root_), "trvspool: serving " + root_);
        job = PrintRaw(u"Desk", SmallCard());
        ASSERT_TRUE(WaitForJobStatus(u"Desk", job, JOB_STATUS_ERROR));
        ASSERT_TRUE(LimitFileSize(service.Pid(), 1)); // the disk fills
        sim->printer().Control("offline off");
        ASSERT_TRUE(sim->printer().WaitForJobs(1, kGuardWaitMs));
        EXPECT_TRUE(service.Stop());
    }
    ServiceProgram service; // the disk has room again
    ASSERT_EQ(service.Start(root_), "trvspool: serving " + root_);
    EXPECT_EQ(JobStatusText(u"Desk", job), kOnItsWayAtTheEnd);
    EXPECT_EQ(JobStatus(u"Desk", job) & (JOB_STATUS_ERROR | JOB_STATUS_PRINTING), static_cast<DWORD>(JOB_STATUS_ERROR));
    PrintRaw(u"Desk", SmallCard());
    EXPECT_TRUE(WaitFor([&] { return JobCount(u"Desk") == 1; }));
    EXPECT_EQ(sim->printer().Jobs().size(), 2u);

    HANDLE h = Open(u"Desk");
    EXPECT_TRUE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_RESTART));
    ClosePrinter(h);
    EXPECT_TRUE(WaitFor([&] { return JobCount(u"Desk") == 0; }));
    EXPECT_EQ(sim->printer().Jobs().size(), 3u);
    EXPECT_TRUE(service.Stop());
}

// A card printed on a file-path port (the printer's file keeps every job) while the disk fills:
// the card is cut off, shown in error and sent again once there is room, from its start. The
// file then holds the earlier card and this one, whole, and decodes as two cards.
TEST_F(JobFaults, FilePortDocumentCutByAFullDiskIsSentAgainFromItsStart) {
    const std::string machine = Path("machine"), kept = Path("kept.prn"), card = Path("card.prn");
    const std::vector<std::pair<std::string, const char*>> env{{"TRV_OUT_DIR", TRV_OUT_DIR}};
    ASSERT_EQ(RunProgram("trvctl", {"--root", machine, "init"}, env).code, 0);
    ASSERT_EQ(RunProgram("trvctl", {"--root", machine, "printer", "add", "Kept", "--model", "Trelvo M200 (V2)",
                                    "--port", kept},
                         env)
                  .code,
              0);
    ASSERT_EQ(RunProgram("trvprint", {"--root", machine, "Kept", "--out", card}, env).code, 0);
    const std::string text = FileText(card);
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    ASSERT_GT(bytes.size(), 1024u * 1024u); // a card larger than the store's files

    ASSERT_TRUE(TrvSetRoot(machine.c_str()));
    ServiceProgram service;
    ASSERT_EQ(service.Start(machine), "trvspool: serving " + machine);
    PrintRaw(u"Kept", bytes);
    ASSERT_TRUE(WaitFor([&] { return JobCount(u"Kept") == 0; }));
    ASSERT_EQ(FileText(kept), text);

    ASSERT_TRUE(LimitFileSize(service.Pid(), bytes.size() + bytes.size() / 2)); // room for half a card
    DWORD job = PrintRaw(u"Kept", bytes);
    ASSERT_TRUE(WaitForJobStatus(u"Kept", job, JOB_STATUS_ERROR));
    EXPECT_EQ(JobStatusText(u"Kept", job).rfind(u"Error - WritePort failed", 0), 0u)
        << Utf8(JobStatusText(u"Kept", job));
    ASSERT_TRUE(LimitFileSize(service.Pid(), RLIM_INFINITY)); // space is freed
    EXPECT_TRUE(WaitFor([&] { return JobCount(u"Kept") == 0; }));
    EXPECT_TRUE(service.Stop());

    EXPECT_TRUE(FileText(kept) == text + text) << "the file holds " << fs::file_size(kept) << " bytes";
    ProgramRun decoded = RunProgram("trvsim", {"decode", kept, "--out", Path("decoded")}, env);
    EXPECT_EQ(decoded.code, 0) << decoded.out;
    EXPECT_NE(decoded.out.find(" 2 card(s)"), std::string::npos) << decoded.out;
    EXPECT_NE(decoded.out.find(" 0 violation(s)"), std::string::npos) << decoded.out;
    ASSERT_TRUE(TrvSetRoot(root_.c_str()));
}

// A live client that spools a document chunk after chunk (its job's spool file locked by it).
struct LiveClient {
    HANDLE printer = nullptr;
    DWORD job = 0;
    std::string sent;

    bool Start(HANDLE opened) {
        printer = opened;
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"Live"), nullptr, const_cast<LPWSTR>(u"RAW")};
        job = StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc));
        return job != 0;
    }
    // A chunk of 64 KiB that begins with the mark, so that each chunk of each client is its own.
    bool WriteChunk(char mark) {
        std::string bytes(64 * 1024, 'c');
        bytes[0] = mark;
        DWORD written = 0;
        const BOOL ok = WritePrinter(printer, bytes.data(), DWORD(bytes.size()), &written);
        sent += bytes;
        return ok && written == bytes.size();
    }
    bool End() {
        const BOOL ended = EndDocPrinter(printer);
        ClosePrinter(printer);
        return ended;
    }
};

// Sets the soft limit of a process's descriptors; false when it cannot.
bool LimitDescriptors(pid_t pid, rlim_t count) {
    rlimit now{};
    if (prlimit(pid, RLIMIT_NOFILE, nullptr, &now) != 0) return false;
    now.rlim_cur = count;
    return prlimit(pid, RLIMIT_NOFILE, &now, nullptr) == 0;
}

// Clients that hold connections open never take the descriptors the service needs for its jobs:
// under a low descriptor limit (as `ulimit -n` sets it) and more connections held than the limit
// leaves room for, the service prints the jobs that live clients spool meanwhile, each once and
// whole, and answers again once the connections go.
TEST_F(JobFaults, HeldConnectionsLeaveTheServiceTheDescriptorsItsJobsNeed) {
    AddPrinter(u"Plain", FilePort("plain.prn"), kPlain);
    SetTransport(u"SpoolerRequestDeadline", 600000); // the held connections stay until closed
    ServiceProgram service;
    ASSERT_EQ(service.Start(root_, {}, true), "trvspool: serving " + root_);
    rlimit before{};
    ASSERT_EQ(prlimit(service.Pid(), RLIMIT_NOFILE, nullptr, &before), 0);
    ASSERT_TRUE(LimitDescriptors(service.Pid(), OpenDescriptors(service.Pid()) + 24));
    std::vector<int> held;
    for (int fd; held.size() < 60 && (fd = ConnectToService(false)) >= 0;) held.push_back(fd);
    // The held connections have taken all the room there is for connections.
    ASSERT_TRUE(service.WaitForDebugLine("a connection is refused: too few descriptors would be left"));

    std::vector<LiveClient> clients(3);
    std::string printed;
    for (size_t i = 0; i < clients.size(); ++i) {
        LiveClient& c = clients[i];
        ASSERT_TRUE(c.Start(Open(u"Plain")));
        for (int chunk = 0; chunk < 4; ++chunk) EXPECT_TRUE(c.WriteChunk(char('A' + 4 * i + chunk)));
        EXPECT_TRUE(c.End());
        printed += c.sent; // one port: the jobs print in the order of their ids
    }
    EXPECT_TRUE(WaitFor([&] { return JobCount(u"Plain") == 0; }));
    EXPECT_TRUE(FileText(Path("plain.prn")) == printed) << "the file holds " << fs::file_size(Path("plain.prn"));
    EXPECT_TRUE(service.Running());

    for (int fd : held) close(fd);
    ASSERT_EQ(prlimit(service.Pid(), RLIMIT_NOFILE, &before, nullptr), 0);
    std::vector<BYTE> out;
    DWORD needed = 0;
    AddPrinter(u"Monitored", FilePort("monitored.prn"), kMonitored);
    EXPECT_TRUE(WaitFor([&] { return Ask(u"Monitored", u"Echo", &out, 4, &needed) == ERROR_SUCCESS; }));
    EXPECT_TRUE(service.Stop());
}

// Only a spool file that is gone, or that nobody locks, tells the service that a client ended
// while it spooled: one it cannot open for another reason tells nothing, and the job stays for the
// next look. Here the path of a live client's spool file leads round a loop of links for a while
// (the file keeps a second name, and the client writes on through its descriptor): the client
// goes on chunk after chunk, and once the path leads to its file again the job prints whole.
TEST_F(JobFaults, AJobStaysWhileItsSpoolFileCannotBeLookedAt) {
    AddPrinter(u"Plain", FilePort("plain.prn"), kPlain);
    ServiceProgram service;
    ASSERT_EQ(service.Start(root_, {}, true), "trvspool: serving " + root_);
    LiveClient client;
    ASSERT_TRUE(client.Start(Open(u"Plain")));
    ASSERT_TRUE(client.WriteChunk('A'));

    char name[32];
    std::snprintf(name, sizeof name, "spool/%05u.spl", unsigned(client.job));
    const std::string spooled = Path(name), aside = spooled + ".aside", loop = spooled + ".loop";
    ASSERT_EQ(link(spooled.c_str(), aside.c_str()), 0);
    ASSERT_EQ(symlink(spooled.c_str(), loop.c_str()), 0);
    ASSERT_EQ(rename(loop.c_str(), spooled.c_str()), 0); // never gone meanwhile
    EXPECT_TRUE(service.WaitForDebugLine("job " + std::to_string(client.job) +
                                         ": its spool file cannot be looked at (Too many levels of symbolic links)"));
    for (int chunk = 0; chunk < 8; ++chunk) EXPECT_TRUE(client.WriteChunk(char('a' + chunk)));
    ASSERT_EQ(rename(aside.c_str(), spooled.c_str()), 0);

    EXPECT_TRUE(client.End());
    EXPECT_TRUE(WaitFor([&] { return JobCount(u"Plain") == 0; }));
    EXPECT_TRUE(FileText(Path("plain.prn")) == client.sent) << "the file holds " << fs::file_size(Path("plain.prn"));
    EXPECT_TRUE(service.Running());
    EXPECT_TRUE(service.Stop());
}

// The service is killed (kill -9) in the middle of a document to a file-path port: the file holds
// the part that went. The next service cuts the file back to where the document began before it
// holds the job, and the job, restarted as its status invites, goes in whole once: the file holds
// whole documents only. (The test's monitor stalls the document after its first chunk.)
TEST_F(JobFaults, DocumentOfAKilledServiceIsCutOffItsFileBeforeTheJobGoesAgain) {
    const std::string kept = Path("kept.prn");
    AddPrinter(u"Kept", FilePort("kept.prn"), kMonitored);
    const std::string first(100000, 'a'), second(300000, 'b');
    DWORD job = 0;
    {
        ServiceProgram service;
        ASSERT_EQ(service.Start(root_), "trvspool: serving " + root_);
        PrintRaw(u"Kept", Bytes(first));
        ASSERT_TRUE(WaitFor([&] { return JobCount(u"Kept") == 0; }));
        ASSERT_EQ(FileText(kept), first);

        HANDLE h = Open(u"Kept");
        DWORD stallAt = 64 * 1024, type = 0, needed = 0;
        ASSERT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"StallAt"), &type, reinterpret_cast<LPBYTE>(&stallAt),
                                  sizeof stallAt, &needed),
                  static_cast<DWORD>(ERROR_SUCCESS));
        ClosePrinter(h);
        job = PrintRaw(u"Kept", Bytes(second));
        ASSERT_TRUE(WaitFor([&] { return CallLog(u"Kept").find("stalled " + std::to_string(job)) != std::string::npos; }));
        ASSERT_GT(fs::file_size(kept), first.size()); // part of the second document went
        kill(service.Pid(), SIGKILL);
    }
    ServiceProgram service;
    ASSERT_EQ(service.Start(root_), "trvspool: serving " + root_);
    EXPECT_TRUE(FileText(kept) == first) << "the file holds " << fs::file_size(kept) << " bytes";
    EXPECT_EQ(JobStatusText(u"Kept", job), kOnItsWayAtTheEnd);

    HANDLE h = Open(u"Kept");
    EXPECT_TRUE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_RESTART));
    ClosePrinter(h);
    EXPECT_TRUE(WaitFor([&] { return JobCount(u"Kept") == 0; }));
    EXPECT_TRUE(FileText(kept) == first + second) << "the file holds " << fs::file_size(kept) << " bytes";
    EXPECT_TRUE(service.Stop());
}

} // namespace
