// A small HTTP/1.1 server for the suites, on an ephemeral loopback port and the host's sockets:
// each path answers as a test sets it (a status and a body, a body cut short, a redirect, or no
// answer at all), and every request path is logged.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace statustest {

// Serves each accepted connection on its own worker thread; routes, the request log and the worker
// list are shared across threads under lock_.
class HttpTestServer {
public:
    // CutShort sends half the body under the full Content-Length; NeverAnswer sends nothing and
    // holds the connection; Redirect adds a Location header.
    enum class Mode { Normal, CutShort, NeverAnswer, Redirect };
    struct Route {
        int status = 200;
        std::string body;
        Mode mode = Mode::Normal;
        std::string location; // for Redirect
    };

    // Binding port 0 lets the system choose a free port, which getsockname then reads back; the
    // accept thread starts only after port_ is set.
    HttpTestServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(listener_, 16);
        socklen_t len = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    // stop_ is set before the shutdown so the failing accept ends Serve; the accept thread is
    // joined first so workers_ no longer grows while its threads are joined.
    ~HttpTestServer() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
        for (auto& t : workers_) t.join();
    }

    int Port() const { return port_; }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Widens byte by byte, which holds for this all-ASCII address.
    std::u16string WideBase() const {
        std::string b = Base();
        return std::u16string(b.begin(), b.end());
    }

    // A later Set for the same path replaces the route; it applies to requests read after it.
    void Set(const std::string& path, Route route) {
        std::lock_guard<std::mutex> g(lock_);
        routes_[path] = std::move(route);
    }
    void Set(const std::string& path, int status, std::string body) { Set(path, Route{status, std::move(body)}); }

    // Returns a copy, so the caller can read it while requests still arrive.
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> g(lock_);
        return requests_;
    }
    // The header lines of the last request.
    std::string LastHeaders() {
        std::lock_guard<std::mutex> g(lock_);
        return lastHeaders_;
    }

private:
    void Serve() {
        while (!stop_) {
            int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) {
                if (stop_) return;
                continue;
            }
            std::lock_guard<std::mutex> g(lock_);
            workers_.emplace_back([this, fd] { Answer(fd); });
        }
    }

    // Loops because send may write part of the data; MSG_NOSIGNAL keeps a closed peer from raising
    // SIGPIPE, and any error ends the send silently.
    static void SendAll(int fd, const std::string& s) {
        size_t at = 0;
        while (at < s.size()) {
            ssize_t n = ::send(fd, s.data() + at, s.size() - at, MSG_NOSIGNAL);
            if (n <= 0) return;
            at += size_t(n);
        }
    }

    void Answer(int fd) {
        std::string request;
        char buffer[4096];
        // Reads only up to the blank line after the headers; a request body is not read.
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ::close(fd);
                return;
            }
            request.append(buffer, size_t(n));
        }
        // The path lies between the first two spaces: "GET /fw/a.txt HTTP/1.1" gives "/fw/a.txt".
        size_t sp1 = request.find(' '), sp2 = request.find(' ', sp1 + 1);
        std::string path = request.substr(sp1 + 1, sp2 - sp1 - 1);
        Route route;
        bool found;
        {
            std::lock_guard<std::mutex> g(lock_);
            requests_.push_back(path);
            // Holds the request line too, and any bytes read past the headers.
            lastHeaders_ = request;
            auto it = routes_.find(path);
            found = it != routes_.end();
            if (found) route = it->second;
        }
        // A path never Set gets 404 with the body "not here".
        if (!found) route = Route{404, "not here"};
        if (route.mode == Mode::NeverAnswer) {
            // Holds the connection open until the client goes or the server ends.
            pollfd p{fd, POLLIN, 0};
            // poll returns 0 on each 50 ms timeout, so the loop ends when the client sends or
            // closes, or within about 50 ms of stop_.
            while (!stop_ && ::poll(&p, 1, 50) == 0) {
            }
            ::close(fd);
            return;
        }
        std::string head = "HTTP/1.1 " + std::to_string(route.status) + " Answer\r\n";
        if (route.mode == Mode::Redirect) head += "Location: " + route.location + "\r\n";
        head += "Content-Length: " + std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n";
        SendAll(fd, head);
        // With a 10-byte body, Content-Length says 10 but only 5 bytes are sent before the close.
        if (route.mode == Mode::CutShort) SendAll(fd, route.body.substr(0, route.body.size() / 2));
        else SendAll(fd, route.body);
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex lock_;
    std::vector<std::thread> workers_;
    std::map<std::string, Route> routes_;
    std::vector<std::string> requests_;
    std::string lastHeaders_;
};

} // namespace statustest
