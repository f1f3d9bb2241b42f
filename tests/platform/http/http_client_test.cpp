// The layer's HTTP client, against a loopback HTTPS server with a certificate made at build time:
// status codes and bodies, bodies larger than the client holds at once, bodies cut short, refused
// connections, answers that never come (a time-out on the layer's clock), redirects, the peer's
// certificate and name checked, and the splitting of addresses.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "plat/clock.hpp"
#include "plat/http.h"
#include "plat/kernel.h"
#include "plat/process.h"
#include "test_http_server.h"

namespace {

using testhttp::TestCertificates;
using HttpTestServer = testhttp::TestHttpServer;

// The handles of one GET, closed in order.
struct Get {
    HINTERNET session = nullptr, connection = nullptr, request = nullptr;
    ~Get() {
        if (request) InternetCloseHandle(request);
        if (connection) InternetCloseHandle(connection);
        if (session) InternetCloseHandle(session);
    }
    // Opens the three handles for the path on the loopback port; false when one fails.
    bool Open(int port, const char16_t* path, DWORD flags = INTERNET_FLAG_SECURE) {
        session = InternetOpenW(u"suite agent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
        if (!session) return false;
        connection = InternetConnectW(session, u"127.0.0.1", INTERNET_PORT(port), nullptr, nullptr,
                                      INTERNET_SERVICE_HTTP, 0, 0);
        if (!connection) return false;
        request = HttpOpenRequestW(connection, u"GET", path, nullptr, nullptr, nullptr, flags, 0);
        return request != nullptr;
    }
    DWORD Status() {
        DWORD status = 0, size = sizeof status;
        return HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)
                   ? status
                   : 0;
    }
    // The whole body through reads of the given size; false when a read fails.
    bool Body(std::string* body, DWORD block = 1000) {
        std::string buffer(block, '\0');
        for (;;) {
            DWORD read = 0;
            if (!InternetReadFile(request, buffer.data(), block, &read)) return false;
            if (read == 0) return true;
            body->append(buffer.data(), read);
        }
    }
};

class HttpClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Listening());
        TrvSetTrustedCertificates(TestCertificates::Trusted().c_str());
    }
    void TearDown() override {
        plat::ResetClock();
        TrvSetTrustedCertificates(nullptr);
    }
    HttpTestServer server_;
};

TEST_F(HttpClient, AnswersItsStatusHeadersAndBody) {
    server_.Set("/lists/versions.txt", 200, "205,rastel.prn");
    server_.Set("/missing", 404, "no such list");
    Get get;
    ASSERT_TRUE(get.Open(server_.Port(), u"/lists/versions.txt"));
    // Nothing can be asked of a request before it was sent, nor read from a session.
    DWORD status = 0, size = sizeof status;
    EXPECT_FALSE(HttpQueryInfoW(get.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_STATE));
    DWORD read = 0;
    char byte;
    EXPECT_FALSE(InternetReadFile(get.session, &byte, 1, &read));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INCORRECT_HANDLE_TYPE));

    ASSERT_TRUE(HttpSendRequestW(get.request, nullptr, 0, nullptr, 0)) << GetLastError();
    EXPECT_EQ(get.Status(), 200u);
    WCHAR text[8];
    size = sizeof text;
    ASSERT_TRUE(HttpQueryInfoW(get.request, HTTP_QUERY_STATUS_CODE, text, &size, nullptr));
    EXPECT_EQ(std::u16string(text), u"200");
    DWORD length = 0;
    size = sizeof length;
    ASSERT_TRUE(HttpQueryInfoW(get.request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr));
    EXPECT_EQ(length, 14u);
    DWORD available = 0;
    ASSERT_TRUE(InternetQueryDataAvailable(get.request, &available, 0, 0));
    EXPECT_GT(available, 0u);
    std::string body;
    ASSERT_TRUE(get.Body(&body, 4));
    EXPECT_EQ(body, "205,rastel.prn");
    ASSERT_TRUE(InternetQueryDataAvailable(get.request, &available, 0, 0));
    EXPECT_EQ(available, 0u);
    ASSERT_FALSE(server_.Requests().empty());
    EXPECT_EQ(server_.Requests().back().userAgent, "suite agent");

    // An error answer is an answer: its status and body are there to read.
    Get missing;
    ASSERT_TRUE(missing.Open(server_.Port(), u"/missing"));
    ASSERT_TRUE(HttpSendRequestW(missing.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(missing.Status(), 404u);
    body.clear();
    ASSERT_TRUE(missing.Body(&body));
    EXPECT_EQ(body, "no such list");
}

TEST_F(HttpClient, LargeBodiesArriveWholeAndInOrder) {
    std::string big(3u << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char((i * 7 + i / 4096) & 0xFF);
    server_.Set("/firmware.prn", 200, big);
    Get get;
    ASSERT_TRUE(get.Open(server_.Port(), u"/firmware.prn"));
    ASSERT_TRUE(HttpSendRequestW(get.request, nullptr, 0, nullptr, 0));
    std::string body;
    ASSERT_TRUE(get.Body(&body, 65536));
    EXPECT_EQ(body.size(), big.size());
    EXPECT_TRUE(body == big);
}

TEST_F(HttpClient, ABodyCutShortFailsItsRead) {
    server_.Set("/cut.prn", HttpTestServer::Route{200, std::string(100000, 'f'), HttpTestServer::Mode::CutShort});
    Get get;
    ASSERT_TRUE(get.Open(server_.Port(), u"/cut.prn"));
    ASSERT_TRUE(HttpSendRequestW(get.request, nullptr, 0, nullptr, 0));
    std::string body;
    EXPECT_FALSE(get.Body(&body));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_CONNECTION_ABORTED));
    EXPECT_LT(body.size(), 100000u);
}

TEST_F(HttpClient, ARefusedConnectionFailsTheSend) {
    // A port held by a socket that does not listen: connections to it are refused, and no other
    // program can take the port meanwhile.
    int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    Get get;
    ASSERT_TRUE(get.Open(ntohs(address.sin_port), u"/versions.txt"));
    EXPECT_FALSE(HttpSendRequestW(get.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_CANNOT_CONNECT));
    ::close(holder);
}

TEST_F(HttpClient, AnAnswerThatNeverComesTimesOutOnTheLayersClock) {
    plat::SetClock(std::make_shared<plat::VirtualClock>());
    server_.Set("/slow", HttpTestServer::Route{200, "", HttpTestServer::Mode::Hold});
    Get get;
    ASSERT_TRUE(get.Open(server_.Port(), u"/slow"));
    DWORD timeout = 30000;
    ASSERT_TRUE(InternetSetOptionW(get.request, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, sizeof timeout));
    const ULONGLONG before = GetTickCount64();
    EXPECT_FALSE(HttpSendRequestW(get.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_TIMEOUT));
    EXPECT_GE(GetTickCount64() - before, 30000u) << "the connect and receive time-outs passed on the clock";
}

TEST_F(HttpClient, RedirectsAreFollowedUnlessTheRequestSaysNo) {
    server_.Set("/old/versions.txt", HttpTestServer::Route{302, "", HttpTestServer::Mode::Redirect, "/new/versions.txt"});
    server_.Set("/new/versions.txt", 200, "120,sarnet.zip");
    Get followed;
    ASSERT_TRUE(followed.Open(server_.Port(), u"/old/versions.txt"));
    ASSERT_TRUE(HttpSendRequestW(followed.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(followed.Status(), 200u);
    std::string body;
    ASSERT_TRUE(followed.Body(&body));
    EXPECT_EQ(body, "120,sarnet.zip");

    Get kept;
    ASSERT_TRUE(kept.Open(server_.Port(), u"/old/versions.txt", INTERNET_FLAG_SECURE | INTERNET_FLAG_NO_AUTO_REDIRECT));
    ASSERT_TRUE(HttpSendRequestW(kept.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(kept.Status(), 302u);

    // A secure request never goes on over plain HTTP.
    HttpTestServer plain("");
    plain.Set("/versions.txt", 200, "120,sarnet.zip");
    server_.Set("/down", HttpTestServer::Route{302, "", HttpTestServer::Mode::Redirect, plain.Base() + "/versions.txt"});
    Get down;
    ASSERT_TRUE(down.Open(server_.Port(), u"/down"));
    EXPECT_FALSE(HttpSendRequestW(down.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR));
    EXPECT_TRUE(plain.Requests().empty());
}

TEST_F(HttpClient, ThePeersCertificateAndNameAreChecked) {
    // Plain HTTP is served as well, for callers that ask for it.
    HttpTestServer plain("");
    plain.Set("/versions.txt", 200, "plain");
    Get open;
    ASSERT_TRUE(open.Open(plain.Port(), u"/versions.txt", 0));
    ASSERT_TRUE(HttpSendRequestW(open.request, nullptr, 0, nullptr, 0)) << GetLastError();
    EXPECT_EQ(open.Status(), 200u);

    // A certificate nobody trusts, and a trusted one of another name: nothing is fetched.
    for (const char* certificate : {"untrusted", "wrong-name"}) {
        HttpTestServer other(certificate);
        other.Set("/versions.txt", 200, "secret");
        Get get;
        ASSERT_TRUE(get.Open(other.Port(), u"/versions.txt"));
        EXPECT_FALSE(HttpSendRequestW(get.request, nullptr, 0, nullptr, 0)) << certificate;
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INVALID_CA)) << certificate;
        EXPECT_TRUE(other.Requests().empty()) << certificate;
    }

    // Without the suite's store the host's store decides, which knows nothing of the suite's server.
    TrvSetTrustedCertificates(nullptr);
    server_.Set("/versions.txt", 200, "205,rastel.prn");
    Get host;
    ASSERT_TRUE(host.Open(server_.Port(), u"/versions.txt"));
    EXPECT_FALSE(HttpSendRequestW(host.request, nullptr, 0, nullptr, 0));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INVALID_CA));
}

TEST(HttpAddresses, AreSplitIntoTheirParts) {
    struct Case {
        const char16_t* url;
        INTERNET_SCHEME scheme;
        const char16_t* host;
        INTERNET_PORT port;
        const char16_t* path;
        const char16_t* extra;
    };
    const Case cases[] = {
        {u"https://firmware.example/trelvo/versions.txt?day=6", INTERNET_SCHEME_HTTPS, u"firmware.example", 443,
         u"/trelvo/versions.txt", u"?day=6"},
        {u"http://127.0.0.1:8080/", INTERNET_SCHEME_HTTP, u"127.0.0.1", 8080, u"/", u""},
        {u"HTTP://user:secret@host", INTERNET_SCHEME_HTTP, u"host", 80, u"", u""},
        {u"http://[::1]:81/x#part", INTERNET_SCHEME_HTTP, u"::1", 81, u"/x", u"#part"},
    };
    for (const Case& c : cases) {
        WCHAR host[64] = {}, path[64] = {}, extra[64] = {};
        URL_COMPONENTSW parts = {};
        parts.dwStructSize = sizeof parts;
        parts.lpszHostName = host;
        parts.dwHostNameLength = 64;
        parts.lpszUrlPath = path;
        parts.dwUrlPathLength = 64;
        parts.lpszExtraInfo = extra;
        parts.dwExtraInfoLength = 64;
        ASSERT_TRUE(InternetCrackUrlW(c.url, 0, 0, &parts)) << std::string(c.url, c.url + 12);
        EXPECT_EQ(parts.nScheme, c.scheme);
        EXPECT_EQ(std::u16string(host), c.host);
        EXPECT_EQ(parts.nPort, c.port);
        EXPECT_EQ(std::u16string(path), c.path);
        EXPECT_EQ(std::u16string(extra), c.extra);
    }
    struct Bad {
        const char16_t* url;
        DWORD error;
    };
    const Bad bad[] = {
        {u"ftp://host/file", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {u"no address", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {u"http://:80/", ERROR_INTERNET_INVALID_URL},
        {u"http://host:99999/", ERROR_INTERNET_INVALID_URL},
        {u"http://host:8a/", ERROR_INTERNET_INVALID_URL},
    };
    for (const Bad& b : bad) {
        URL_COMPONENTSW parts = {};
        parts.dwStructSize = sizeof parts;
        EXPECT_FALSE(InternetCrackUrlW(b.url, 0, 0, &parts));
        EXPECT_EQ(GetLastError(), b.error);
    }
    // A part too long for its buffer asks for more room.
    WCHAR tiny[4];
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof parts;
    parts.lpszHostName = tiny;
    parts.dwHostNameLength = 4;
    EXPECT_FALSE(InternetCrackUrlW(u"http://longhost/", 0, 0, &parts));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST(HttpHosts, ThatCouldChangeTheAddressAreRefused) {
    HINTERNET session = InternetOpenW(u"agent", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    ASSERT_TRUE(session);
    for (const char16_t* host : {u"evil.example/path", u"user@host", u"host?x", u""}) {
        EXPECT_EQ(InternetConnectW(session, host, 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INTERNET_INVALID_URL));
    }
    // A path must be a path.
    HINTERNET connection = InternetConnectW(session, u"127.0.0.1", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    ASSERT_TRUE(connection);
    EXPECT_EQ(HttpOpenRequestW(connection, u"GET", u"http://other/", nullptr, nullptr, nullptr, 0, 0), nullptr);
    InternetCloseHandle(connection);
    InternetCloseHandle(session);
}

} // namespace
