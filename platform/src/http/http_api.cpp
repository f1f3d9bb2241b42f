// The internet functions: sessions, connections and GET requests over the transfers of
// transfer.cpp, with the original platform's handles, results and last-error values.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "http/internet_objects.hpp"
#include "process_settings.hpp"
#include "plat/kernel.h"
#include "text.hpp"

namespace plat::http {

std::shared_ptr<InternetObject> FindInternetObject(HINTERNET handle) {
    return std::dynamic_pointer_cast<InternetObject>(LookupHandle(handle));
}

namespace {

// Kept apart from the kind check so that callers can tell an unknown handle (ERROR_INVALID_HANDLE)
// from a handle of the wrong kind.
template <class T> std::shared_ptr<T> Find(HINTERNET handle, InternetKind kind) {
    auto object = FindInternetObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (object->kind != kind) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
        return nullptr;
    }
    return std::static_pointer_cast<T>(object);
}

// AddHandle returns null when the table is full, and that case is reported to the caller as out of
// memory.
HINTERNET Publish(std::shared_ptr<InternetObject> object) {
    HANDLE h = AddHandle(std::move(object));
    if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return h;
}

// A host name or address literal that can stand in an address unchanged.
bool ValidHost(const std::string& host) {
    // The ':' is allowed so that IPv6 literals, with their brackets already stripped by
    // InternetConnectW, pass the check.
    if (host.empty() || host.size() > 253) return false;
    for (unsigned char c : host)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == ':')) return false;
    return true;
}

// The object path as it goes on the wire: characters that may not stand in an address are
// percent-escaped (as UTF-8); a path must start with "/".
bool EscapePath(const std::u16string& wide, std::string* out) {
    std::string utf8 = Utf16ToUtf8(wide);
    // An empty or null object name requests "/".
    if (utf8.empty()) utf8 = "/";
    if (utf8[0] != '/') return false;
    static const char* const kHex = "0123456789ABCDEF";
    out->clear();
    for (unsigned char c : utf8) {
        // Control bytes, space, DEL, the listed characters and every non-ASCII UTF-8 byte are
        // escaped byte by byte: "/a b" becomes "/a%20b", and "é" becomes "%C3%A9". '%' itself is
        // kept, so existing escapes pass through.
        bool keep = c > 0x20 && c < 0x7F && !std::strchr("\"<>\\^`{|}", c);
        if (keep) {
            out->push_back(char(c));
        } else {
            out->push_back('%');
            out->push_back(kHex[c >> 4]);
            out->push_back(kHex[c & 15]);
        }
    }
    return true;
}

// Only the three timeout options map to a field. For any other option the result is null, and
// callers report ERROR_INTERNET_INVALID_OPTION.
DWORD* TimeoutField(Timeouts& t, DWORD option) {
    switch (option) {
    case INTERNET_OPTION_CONNECT_TIMEOUT: return &t.connectMs;
    case INTERNET_OPTION_SEND_TIMEOUT: return &t.sendMs;
    case INTERNET_OPTION_RECEIVE_TIMEOUT: return &t.receiveMs;
    default: return nullptr;
    }
}

// The request's transfer once it was sent, else nullptr with the last error set.
Transfer* SentTransfer(Request& r) {
    if (!r.sent || !r.transfer) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return nullptr;
    }
    return r.transfer.get();
}

} // namespace
} // namespace plat::http

using namespace plat;
using namespace plat::http;

PLATAPI HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy,
                                LPCWSTR proxyBypass, DWORD flags) {
    // Only direct access without a proxy or bypass list is accepted.
    if ((accessType != INTERNET_OPEN_TYPE_DIRECT && accessType != INTERNET_OPEN_TYPE_PRECONFIG) ||
        (proxy && *proxy) || (proxyBypass && *proxyBypass)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto session = std::make_shared<Session>();
    session->agent = Utf16ToUtf8(Wide(agent));
    return Publish(session);
}

PLATAPI HINTERNET InternetConnectW(HINTERNET sessionHandle, LPCWSTR serverName,
                                   INTERNET_PORT port, LPCWSTR userName, LPCWSTR password,
                                   DWORD service, DWORD flags, DWORD_PTR context) {
    auto session = Find<Session>(sessionHandle, InternetKind::Session);
    if (!session) return nullptr;
    if (service != INTERNET_SERVICE_HTTP || (userName && *userName) || (password && *password)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string host = Utf16ToUtf8(Wide(serverName));
    // "[::1]" is reduced to "::1". The brackets are added back when the URL is built at send time.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (!ValidHost(host)) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    auto connection = std::make_shared<Connection>();
    {
        // Timeouts are copied when the connection is created, so later changes on the session do
        // not reach this connection.
        std::lock_guard<std::mutex> g(session->lock);
        connection->timeouts = session->timeouts;
    }
    connection->session = session;
    connection->host = host;
    // A port of 0 is kept as given and resolved to 80 or 443 in HttpSendRequestW, according to
    // INTERNET_FLAG_SECURE.
    connection->port = port;
    return Publish(connection);
}

PLATAPI HINTERNET HttpOpenRequestW(HINTERNET connectionHandle, LPCWSTR verb, LPCWSTR objectName,
                                   LPCWSTR version, LPCWSTR referrer, LPCWSTR* acceptTypes,
                                   DWORD flags, DWORD_PTR context) {
    auto connection = Find<Connection>(connectionHandle, InternetKind::Connection);
    if (!connection) return nullptr;
    // A null or empty verb means GET.
    if (verb && *verb && Wide(verb) != u"GET") {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    auto request = std::make_shared<Request>();
    if (!EscapePath(Wide(objectName), &request->path)) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> g(connection->lock);
        request->timeouts = connection->timeouts;
    }
    request->connection = connection;
    request->flags = flags;
    return Publish(request);
}

PLATAPI BOOL HttpSendRequestW(HINTERNET requestHandle, LPCWSTR headers, DWORD headersLength,
                              LPVOID optional, DWORD optionalLength) {
    auto request = Find<Request>(requestHandle, InternetKind::Request);
    if (!request) return FALSE;
    if (optional && optionalLength) {
        SetLastError(ERROR_NOT_SUPPORTED); // GET carries no body
        return FALSE;
    }
    // The request lock is held for the whole send, including the wait for headers, so query, read
    // and close calls on this request wait until the send finishes.
    std::lock_guard<std::mutex> g(request->lock);
    if (request->sent) {
        SetLastError(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
        return FALSE;
    }
    const Connection& c = *request->connection;
    const bool secure = (request->flags & INTERNET_FLAG_SECURE) != 0;
    INTERNET_PORT port = c.port ? c.port : (secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
    TransferSettings s;
    s.url = std::string(secure ? "https://" : "http://") +
            (c.host.find(':') != std::string::npos ? "[" + c.host + "]" : c.host) + ":" +
            std::to_string(port) + request->path;
    s.userAgent = c.session->agent;
    s.followRedirects = !(request->flags & INTERNET_FLAG_NO_AUTO_REDIRECT);
    s.connectTimeoutMs = request->timeouts.connectMs;
    s.trustedCertificates = TrustedCertificatesFile();
    if (headers) {
        // A length of -1 or 0 means the headers are null-terminated.
        std::u16string all = headersLength == DWORD(-1) || headersLength == 0
                                 ? std::u16string(headers)
                                 : std::u16string(headers, headersLength);
        size_t start = 0;
        // The headers are split on CRLF and empty lines are dropped: "A: 1\r\nB: 2\r\n" yields "A:
        // 1" and "B: 2". Moving past the final piece sets start beyond size, which ends the loop.
        while (start < all.size()) {
            size_t end = all.find(u"\r\n", start);
            if (end == std::u16string::npos) end = all.size();
            std::string line = Utf16ToUtf8(std::u16string_view(all).substr(start, end - start));
            if (!line.empty()) s.headers.push_back(line);
            start = end + 2;
        }
    }
    request->transfer = std::make_unique<Transfer>(std::move(s));
    // sent is set before Start, so a failed start cannot be retried on the same handle; a second
    // call reports an incorrect handle state.
    request->sent = true;
    if (!request->transfer->Start()) return FALSE;
    // The wait for headers allows the connect and receive timeouts combined.
    return request->transfer->WaitForHeaders(request->timeouts.connectMs + request->timeouts.receiveMs) ? TRUE
                                                                                                      : FALSE;
}

PLATAPI BOOL HttpQueryInfoW(HINTERNET requestHandle, DWORD infoLevel, LPVOID buffer,
                            LPDWORD bufferLength, LPDWORD index) {
    auto request = Find<Request>(requestHandle, InternetKind::Request);
    if (!request) return FALSE;
    if (!bufferLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(request->lock);
    Transfer* t = SentTransfer(*request);
    if (!t) return FALSE;
    std::string text;
    // Only the low 16 bits select the query; modifier bits such as HTTP_QUERY_FLAG_NUMBER sit
    // above them.
    switch (infoLevel & 0xFFFF) {
    case HTTP_QUERY_STATUS_CODE: text = std::to_string(t->StatusCode()); break;
    case HTTP_QUERY_CONTENT_LENGTH:
        if (!t->Header("content-length", &text)) {
            SetLastError(ERROR_HTTP_HEADER_NOT_FOUND);
            return FALSE;
        }
        break;
    default: SetLastError(ERROR_NOT_SUPPORTED); return FALSE;
    }
    if (infoLevel & HTTP_QUERY_FLAG_NUMBER) {
        if (*bufferLength < sizeof(DWORD) || !buffer) {
            *bufferLength = sizeof(DWORD);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return FALSE;
        }
        char* end = nullptr;
        unsigned long long value = std::strtoull(text.c_str(), &end, 10);
        // The whole text must be decimal and fit in a DWORD: "" and "12a" are rejected, and so is
        // "4294967296".
        if (text.empty() || *end || value > 0xFFFFFFFFull) {
            SetLastError(ERROR_HTTP_INVALID_SERVER_RESPONSE);
            return FALSE;
        }
        DWORD v = DWORD(value);
        std::memcpy(buffer, &v, sizeof v);
        *bufferLength = sizeof(DWORD);
        return TRUE;
    }
    std::u16string wide = Utf8ToUtf16(text);
    // For a status of "200", needed is 8 bytes including the terminator, and on success 6 is
    // reported.
    DWORD needed = DWORD((wide.size() + 1) * sizeof(WCHAR));
    if (*bufferLength < needed || !buffer) {
        *bufferLength = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, wide.c_str(), needed);
    *bufferLength = needed - sizeof(WCHAR);
    return TRUE;
}

PLATAPI BOOL InternetQueryDataAvailable(HINTERNET requestHandle, LPDWORD available, DWORD flags,
                                        DWORD_PTR context) {
    auto request = Find<Request>(requestHandle, InternetKind::Request);
    if (!request) return FALSE;
    if (!available) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(request->lock);
    Transfer* t = SentTransfer(*request);
    if (!t) return FALSE;
    switch (t->WaitForBody(request->timeouts.receiveMs)) {
    // At most 65536 bytes are reported, even when more are buffered.
    case Transfer::BodyState::Data: *available = DWORD(std::min<size_t>(t->Buffered(), 65536)); return TRUE;
    case Transfer::BodyState::End: *available = 0; return TRUE;
    default: return FALSE;
    }
}

PLATAPI BOOL InternetReadFile(HINTERNET requestHandle, LPVOID buffer, DWORD toRead, LPDWORD read) {
    auto request = Find<Request>(requestHandle, InternetKind::Request);
    if (!request) return FALSE;
    if (!read || (!buffer && toRead)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *read = 0;
    std::lock_guard<std::mutex> g(request->lock);
    Transfer* t = SentTransfer(*request);
    if (!t) return FALSE;
    if (toRead == 0) return TRUE;
    // Fills the buffer with what arrives, returning early only at the end of the body.
    auto* out = static_cast<BYTE*>(buffer);
    // Each Data wake copies as much as the transfer holds, so one call can span several arrivals.
    // End returns with the count read so far.
    while (*read < toRead) {
        switch (t->WaitForBody(request->timeouts.receiveMs)) {
        case Transfer::BodyState::Data: *read += DWORD(t->Read(out + *read, toRead - *read)); break;
        case Transfer::BodyState::End: return TRUE;
        default: return FALSE;
        }
    }
    return TRUE;
}

PLATAPI BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer,
                                DWORD bufferLength) {
    auto object = FindInternetObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Any internet object kind accepts the option, and only its own copy changes. Handles created
    // earlier from it keep the timeouts they copied.
    std::lock_guard<std::mutex> g(object->lock);
    DWORD* field = TimeoutField(object->timeouts, option);
    // The option is checked before the buffer, so an unknown option is reported even with a null
    // buffer.
    if (!field) {
        SetLastError(ERROR_INTERNET_INVALID_OPTION);
        return FALSE;
    }
    if (!buffer || bufferLength < sizeof(DWORD)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(field, buffer, sizeof(DWORD));
    return TRUE;
}

PLATAPI BOOL InternetQueryOptionW(HINTERNET handle, DWORD option, LPVOID buffer,
                                  LPDWORD bufferLength) {
    auto object = FindInternetObject(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!bufferLength) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(object->lock);
    DWORD* field = TimeoutField(object->timeouts, option);
    if (!field) {
        SetLastError(ERROR_INTERNET_INVALID_OPTION);
        return FALSE;
    }
    // On a short or missing buffer the required size is reported, so callers can retry with the
    // right size.
    if (!buffer || *bufferLength < sizeof(DWORD)) {
        *bufferLength = sizeof(DWORD);
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, field, sizeof(DWORD));
    *bufferLength = sizeof(DWORD);
    return TRUE;
}

PLATAPI BOOL InternetCloseHandle(HINTERNET handle) {
    // The object is looked up before its handle is removed, so this reference keeps it alive for
    // the request teardown below.
    auto object = FindInternetObject(handle);
    if (!object || !RemoveHandle(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (object->kind == InternetKind::Request) {
        auto request = std::static_pointer_cast<Request>(object);
        std::unique_ptr<Transfer> transfer;
        {
            std::lock_guard<std::mutex> g(request->lock);
            transfer = std::move(request->transfer);
        }
        transfer.reset(); // stops the transfer and joins its worker
    }
    return TRUE;
}
