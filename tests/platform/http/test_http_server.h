// A loopback HTTP or HTTPS server for the suites, on an ephemeral port of 127.0.0.1: each path
// answers as a test sets it (a status and a body, a body cut short, a redirect, or an answer held
// back until the server ends), and every request is logged. HTTPS serves one of the certificates
// made at build time (TRV_TEST_CERT_DIR): "server" (localhost, 127.0.0.1), "wrong-name" or
// "untrusted"; the suites trust TestCertificates::Trusted().
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testhttp {

struct TestCertificates {
    static std::string File(const std::string& name) { return std::string(TRV_TEST_CERT_DIR) + "/" + name; }
    // The store the suites trust: the "server" and "wrong-name" certificates.
    static std::string Trusted() { return File("trusted.pem"); }
};

class TestHttpServer {
public:
    enum class Mode { Normal, CutShort, Hold, Redirect };
    struct Route {
        int status = 200;
        std::string body;
        Mode mode = Mode::Normal;
        std::string location; // for Redirect
    };
    struct Request {
        std::string path;
        std::string userAgent;
    };

    // certificate: the build-time certificate served over HTTPS, or empty for plain HTTP.
    explicit TestHttpServer(const std::string& certificate = "server") {
        if (certificate.empty())
            server_ = std::make_unique<httplib::Server>();
        else
            server_ = std::make_unique<httplib::SSLServer>(TestCertificates::File(certificate + ".pem").c_str(),
                                                           TestCertificates::File(certificate + ".key").c_str());
        scheme_ = certificate.empty() ? "http" : "https";
        server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request, response);
        });
        // The socket listens from here on: a client may connect before the accept loop runs.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // Stopping a server whose accept loop has not begun would leave that loop waiting for ever.
        while (port_ > 0 && !server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~TestHttpServer() {
        {
            std::lock_guard<std::mutex> g(lock_);
            ending_ = true;
        }
        released_.notify_all();
        server_->stop();
        thread_.join();
    }
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    bool Listening() const { return port_ > 0; }
    int Port() const { return port_; }
    // "https://127.0.0.1:<port>" (or http).
    std::string Base() const { return scheme_ + "://127.0.0.1:" + std::to_string(port_); }
    std::u16string WideBase() const {
        std::string b = Base();
        return std::u16string(b.begin(), b.end());
    }

    void Set(const std::string& path, Route route) {
        std::lock_guard<std::mutex> g(lock_);
        routes_[path] = std::move(route);
    }
    void Set(const std::string& path, int status, std::string body) { Set(path, Route{status, std::move(body)}); }

    std::vector<Request> Requests() {
        std::lock_guard<std::mutex> g(lock_);
        return requests_;
    }
    std::vector<std::string> Paths() {
        std::vector<std::string> paths;
        for (const Request& r : Requests()) paths.push_back(r.path);
        return paths;
    }

private:
    void Answer(const httplib::Request& request, httplib::Response& response) {
        Route route{404, "not here"};
        {
            std::lock_guard<std::mutex> g(lock_);
            requests_.push_back({request.path, request.get_header_value("User-Agent")});
            if (auto it = routes_.find(request.path); it != routes_.end()) route = it->second;
        }
        response.status = route.status;
        switch (route.mode) {
        case Mode::Normal: response.set_content(route.body, "application/octet-stream"); break;
        case Mode::Redirect: response.set_header("Location", route.location); break;
        case Mode::CutShort: {
            // The length of the whole body is announced; half of it comes, then the connection ends.
            auto body = std::make_shared<std::string>(route.body);
            response.set_content_provider(body->size(), "application/octet-stream",
                                          [body](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset >= body->size() / 2) return false;
                                              sink.write(body->data(), body->size() / 2);
                                              return true;
                                          });
            break;
        }
        case Mode::Hold: {
            // No answer until the server ends.
            std::unique_lock<std::mutex> g(lock_);
            released_.wait(g, [this] { return ending_; });
            break;
        }
        }
    }

    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = -1;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable released_;
    bool ending_ = false;
    std::map<std::string, Route> routes_;
    std::vector<Request> requests_;
};

} // namespace testhttp
