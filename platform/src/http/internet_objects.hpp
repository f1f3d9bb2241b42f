// The objects behind internet handles: a session, a connection to one server, a request with its
// transfer. Time-outs are copied from the parent when a handle is made, as the original does.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "handles.hpp"
#include "http/transfer.hpp"
#include "plat/http.h"

namespace plat::http {

enum class InternetKind { Session, Connection, Request };

struct Timeouts {
    DWORD connectMs = 60000;
    DWORD sendMs = 30000;
    DWORD receiveMs = 30000;
};

struct InternetObject : KernelObject {
    explicit InternetObject(InternetKind k) : kind(k) {}
    ObjectKind Kind() const override { return ObjectKind::Other; }
    const InternetKind kind;
    std::mutex lock; // guards the fields below and a request's transfer
    Timeouts timeouts;
};

struct Session : InternetObject {
    Session() : InternetObject(InternetKind::Session) {}
    std::string agent; // UTF-8
};

struct Connection : InternetObject {
    Connection() : InternetObject(InternetKind::Connection) {}
    std::shared_ptr<Session> session;
    std::string host; // UTF-8, without brackets for an IPv6 literal
    INTERNET_PORT port = 0;
};

struct Request : InternetObject {
    Request() : InternetObject(InternetKind::Request) {}
    std::shared_ptr<Connection> connection;
    std::string path; // the object path as sent, escaped
    DWORD flags = 0;
    std::unique_ptr<Transfer> transfer; // from HttpSendRequestW on
    bool sent = false;
};

// The object of a handle when it is an internet handle of that kind (any kind when kind is
// null); nullptr otherwise.
std::shared_ptr<InternetObject> FindInternetObject(HINTERNET handle);

} // namespace plat::http
