// A machine root for the spooler service and port tests: two drivers (one naming the test language
// monitor, one naming none), the monitor's record, helpers that add printers and print raw
// documents, and the simulated printer's job bytes.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../guard_wait.h"
#include "../store_fixture.hpp"
#include "../../tools/trvsim_job_bytes.h"
#include "plat/monitor.h"
#include "../../driver_record.h"

class ServiceRoot : public StoreTest {
protected:
    static constexpr const char16_t* kMonitored = u"Trelvo Monitored (V2)";
    static constexpr const char16_t* kPlain = u"Trelvo Plain (V2)";
    static constexpr const char16_t* kMonitorName = u"Test Language Monitor";

    void SetUp() override {
        StoreTest::SetUp();
        MONITOR_INFO_2W mi{const_cast<LPWSTR>(kMonitorName), nullptr,
                           const_cast<LPWSTR>(u"trvtestlm.dll")};
        ASSERT_TRUE(AddMonitorW(nullptr, 2, reinterpret_cast<LPBYTE>(&mi)));
        AddDriver(kMonitored, kMonitorName);
        AddDriver(kPlain, nullptr);
    }
    void TearDown() override {
        TrvStopSpoolerService();
        StoreTest::TearDown();
    }

    static void AddDriver(const char16_t* name, const char16_t* monitor) {
        ASSERT_TRUE(AddTestDriverRecord({name, monitor}));
    }

    static void AddPrinter(const std::u16string& name, const std::u16string& port, const char16_t* driver) {
        ASSERT_TRUE(TrvAddPortW(port.c_str())) << GetLastError();
        ASSERT_TRUE(AddTestPrinter(name.c_str(), driver, port.c_str())) << GetLastError();
    }

    static HANDLE Open(const std::u16string& printer) {
        HANDLE h = nullptr;
        PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
        EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, &all));
        return h;
    }

    // Prints the bytes as one raw document; answers the job id.
    static DWORD PrintRaw(const std::u16string& printer, const std::vector<uint8_t>& bytes,
                          const char16_t* document = u"Card 1") {
        HANDLE h = Open(printer);
        DOC_INFO_1W doc{const_cast<LPWSTR>(document), nullptr, const_cast<LPWSTR>(u"RAW")};
        DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
        EXPECT_NE(job, 0u);
        DWORD written = 0;
        EXPECT_TRUE(WritePrinter(h, const_cast<uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written));
        EXPECT_TRUE(EndDocPrinter(h));
        ClosePrinter(h);
        return job;
    }

    static std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

    static std::string FileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static DWORD JobCount(const std::u16string& printer) {
        HANDLE h = Open(printer);
        DWORD needed = 0, returned = 0;
        EnumJobsW(h, 0, 100, 1, nullptr, 0, &needed, &returned);
        std::vector<BYTE> buffer(needed + 1);
        EXPECT_TRUE(EnumJobsW(h, 0, 100, 1, buffer.data(), needed, &needed, &returned));
        ClosePrinter(h);
        return returned;
    }

    // A printer-data read as a client makes it; answers the result, fills out and the size.
    static DWORD Ask(const std::u16string& printer, const char16_t* value, std::vector<BYTE>* out,
                     DWORD size, DWORD* needed) {
        HANDLE h = Open(printer);
        out->assign(size, 0);
        DWORD type = 0;
        DWORD rc = GetPrinterDataW(h, const_cast<LPWSTR>(value), &type, size ? out->data() : nullptr,
                                   size, needed);
        ClosePrinter(h);
        return rc;
    }

    static std::string CallLog(const std::u16string& printer) {
        std::vector<BYTE> out;
        DWORD needed = 0;
        EXPECT_EQ(Ask(printer, u"CallLog", &out, 65536, &needed), static_cast<DWORD>(ERROR_SUCCESS));
        return std::string(reinterpret_cast<const char*>(out.data()));
    }

    // A transport setting of the root (read when the service starts, and by each client request).
    static void SetTransport(const char16_t* name, DWORD value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, TRV_PRINT_CONTROL_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }
    std::string SocketPath() const { return root_ + "/run/spooler.sock"; }
    // A connection to the service's socket, for the test to hold or to speak on; without waiting,
    // -1 when the queue of clients waiting to be accepted is full.
    int ConnectToService(bool wait) const {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | (wait ? 0 : SOCK_NONBLOCK), 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = SocketPath();
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            if (fd >= 0) close(fd);
            return -1;
        }
        return fd;
    }

    // A family-1 resin card of four head lines, built from the job stream's format.
    static std::vector<uint8_t> SmallCard() { return trvsim_test::SmallFamily1Card(); }

    std::string Path(const std::string& name) const { return root_ + "/" + name; }
    // A file-path port on a file of the root's folder.
    std::u16string FilePort(const std::string& name) const {
        std::string path = Path(name);
        return std::u16string(path.begin(), path.end());
    }

    // The service acts on its own threads and tells nobody: the test looks again until it has.
    template <class Condition> static bool WaitFor(Condition done) { return WaitUntil(done); }
    static std::vector<BYTE> JobInfo(const std::u16string& printer, DWORD id) {
        HANDLE h = Open(printer);
        DWORD needed = 0;
        GetJobW(h, id, 1, nullptr, 0, &needed);
        std::vector<BYTE> info(needed);
        if (!needed || !GetJobW(h, id, 1, info.data(), needed, &needed)) info.clear();
        ClosePrinter(h);
        return info;
    }
    static bool WaitForJobStatus(const std::u16string& printer, DWORD id, DWORD bits) {
        return WaitFor([&] {
            std::vector<BYTE> info = JobInfo(printer, id);
            return !info.empty() && (reinterpret_cast<const JOB_INFO_1W*>(info.data())->Status & bits) == bits;
        });
    }
    static std::u16string JobStatusText(const std::u16string& printer, DWORD id) {
        std::vector<BYTE> info = JobInfo(printer, id);
        const auto* job = reinterpret_cast<const JOB_INFO_1W*>(info.data());
        return !info.empty() && job->pStatus ? std::u16string(job->pStatus) : std::u16string();
    }
    static std::string Utf8(const std::u16string& s) { return std::string(s.begin(), s.end()); }
};
