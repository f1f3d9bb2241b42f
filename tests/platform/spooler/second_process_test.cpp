// The spooler service in a process of its own (the trvspool program) serving this process over
// the root's transport: wake-ups for the jobs scheduled here, and printer-data requests that its
// monitor answers.
#include <signal.h>

#include <chrono>
#include <thread>

#include "service_fixture.hpp"

namespace {

class ServiceProcess : public ServiceRoot {};

TEST_F(ServiceProcess, TrvspoolServesTheOtherProcessesOfItsRoot) {
    std::string path = Path("monitored.prn");
    AddPrinter(u"Monitored", std::u16string(path.begin(), path.end()), kMonitored);
    std::vector<BYTE> out;
    DWORD needed = 0;
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    std::u16string line = u"trvspool.exe";
    STARTUPINFOW si{};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << GetLastError();
    DWORD rc = ERROR_FILE_NOT_FOUND;
    for (int i = 0; i < 2000 && rc != ERROR_SUCCESS; ++i) { // until the service answers
        rc = Ask(u"Monitored", u"Echo", &out, 4, &needed);
        if (rc != ERROR_SUCCESS) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(rc, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(out, (std::vector<BYTE>{'E', 'T', 'M', 'L'}));
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 3, &needed), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(needed, 4u);
    EXPECT_FALSE(TrvStartSpoolerService());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_ALREADY_RUNNING));

    DWORD job = PrintRaw(u"Monitored", Bytes("printed elsewhere"));
    ASSERT_TRUE(TrvWaitSpoolerIdle(20000));
    EXPECT_EQ(FileText(path), "printed elsewhere");
    EXPECT_EQ(JobCount(u"Monitored"), 0u);
    std::string log = CallLog(u"Monitored");
    EXPECT_NE(log.find("start " + std::to_string(job) + " Card 1\nend " + std::to_string(job) + " 17\n"),
              std::string::npos)
        << log;

    ASSERT_EQ(kill(static_cast<pid_t>(GetProcessId(pi.hProcess)), SIGTERM), 0);
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // With the other service gone, this process may run one.
    EXPECT_TRUE(TrvStartSpoolerService());
}

} // namespace
