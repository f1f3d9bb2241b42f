// The spooler service in a process of its own (the trvspool program) serving this process over
// the root's transport: wake-ups for the jobs scheduled here, and printer-data requests that its
// monitor answers, each as its client.
#include "service_fixture.hpp"
#include "../../service_program.h"

namespace {

class ServiceProcess : public ServiceRoot {
protected:
    void SetUp() override {
        ServiceRoot::SetUp();
        std::string path = Path("monitored.prn");
        AddPrinter(u"Monitored", std::u16string(path.begin(), path.end()), kMonitored);
    }

    ServiceProgram service_;
};

TEST_F(ServiceProcess, TrvspoolServesTheOtherProcessesOfItsRoot) {
    std::string path = Path("monitored.prn");
    std::vector<BYTE> out;
    DWORD needed = 0;
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    ASSERT_EQ(service_.Start(root_), "trvspool: serving " + root_);
    ASSERT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(out, (std::vector<BYTE>{'E', 'T', 'M', 'L'}));
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 3, &needed), static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(needed, 4u);
    { // this process on another root, which no service serves, does not ask this root's service
        const std::string first = root_, other = root_ + "/other";
        ASSERT_TRUE(TrvSetRoot(other.c_str()));
        AddDriver(kPlain, nullptr);
        AddPrinter(u"Monitored", u"FILE:", kPlain);
        EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        ASSERT_TRUE(TrvSetRoot(first.c_str()));
        EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_SUCCESS));
    }
    EXPECT_FALSE(TrvStartSpoolerService());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_ALREADY_RUNNING));

    DWORD job = PrintRaw(u"Monitored", Bytes("printed elsewhere"));
    ASSERT_TRUE(TrvWaitSpoolerIdle(kGuardWaitMs));
    EXPECT_EQ(FileText(path), "printed elsewhere");
    EXPECT_EQ(JobCount(u"Monitored"), 0u);
    std::string log = CallLog(u"Monitored");
    EXPECT_NE(log.find("start " + std::to_string(job) + " Card 1\nend " + std::to_string(job) + " 17\n"),
              std::string::npos)
        << log;

    EXPECT_TRUE(service_.Stop());
    EXPECT_EQ(Ask(u"Monitored", u"Echo", &out, 4, &needed), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // With the other service gone, this process may run one.
    EXPECT_TRUE(TrvStartSpoolerService());
}

// The service runs each request as its client: the administrator that this test process is, or
// the standard user it makes itself, whatever the service itself is; a thread the monitor starts
// meanwhile runs as the service.
TEST_F(ServiceProcess, EachRequestRunsAsItsClient) {
    ASSERT_EQ(service_.Start(root_), "trvspool: serving " + root_);
    struct Case {
        int client;
        DWORD expected[2];
    } cases[] = {{TRV_IDENTITY_ADMINISTRATOR, {TRV_IDENTITY_ADMINISTRATOR, TRV_IDENTITY_ADMINISTRATOR}},
                 {TRV_IDENTITY_STANDARD_USER, {TRV_IDENTITY_STANDARD_USER, TRV_IDENTITY_ADMINISTRATOR}}};
    for (const Case& c : cases) {
        HANDLE h = Open(u"Monitored");
        TrvSetIdentity(c.client);
        DWORD identities[2] = {}, type = 0, needed = 0;
        DWORD rc = GetPrinterDataW(h, const_cast<LPWSTR>(u"Caller"), &type, reinterpret_cast<LPBYTE>(identities),
                                   sizeof identities, &needed);
        TrvSetIdentity(TRV_IDENTITY_ADMINISTRATOR);
        ClosePrinter(h);
        ASSERT_EQ(rc, static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(identities[0], c.expected[0]) << c.client;
        EXPECT_EQ(identities[1], c.expected[1]) << c.client;
    }
    EXPECT_TRUE(service_.Stop());
}

} // namespace
