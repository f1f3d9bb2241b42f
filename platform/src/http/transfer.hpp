// One HTTP transfer on libcurl, run by a worker thread beside the caller: the caller waits on the
// layer's clock for the answer's headers and for body bytes, and reads what the worker buffered.
// The worker pauses the transfer while the caller has not taken a bounded amount of the body.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plat/types.h"

namespace plat::http {

struct TransferSettings {
    std::string url;       // a complete http:// or https:// address
    std::string userAgent; // empty: no User-Agent header
    std::vector<std::string> headers; // "Name: value"
    bool followRedirects = true;
    DWORD connectTimeoutMs = 60000;
    std::string trustedCertificates; // a PEM file in place of the host's store; empty: the host's
};

class Transfer {
public:
    explicit Transfer(TransferSettings settings);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Starts the worker; false (with the last error) when the transfer cannot be set up.
    bool Start();
    // Waits up to timeoutMs for the final answer's headers. False with the last error set
    // (the transfer's error, or ERROR_INTERNET_TIMEOUT, after which the transfer is stopped).
    bool WaitForHeaders(DWORD timeoutMs);

    DWORD StatusCode();
    // The value of a header of the final answer (name compared without case); false if absent.
    bool Header(const std::string& name, std::string* value);

    enum class BodyState { Data, End, Failed, TimedOut };
    // Waits up to timeoutMs for body bytes or the end of the transfer. Failed and TimedOut set the
    // last error; TimedOut also stops the transfer.
    BodyState WaitForBody(DWORD timeoutMs);
    // Bytes buffered now.
    size_t Buffered();
    // Takes up to size buffered bytes.
    size_t Read(void* destination, size_t size);
    // Stops the transfer and joins the worker (also done by the destructor).
    void Stop();

private:
    void Run();
    bool HeadersReadyLocked() const;
    static size_t OnBody(char* data, size_t size, size_t count, void* self);
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    DWORD ErrorLocked() const;

    TransferSettings settings_;
    void* easy_ = nullptr;  // CURL*
    void* multi_ = nullptr; // CURLM*
    void* headerList_ = nullptr; // curl_slist*
    std::thread worker_;

    std::mutex lock_;
    std::condition_variable changed_;
    std::string body_;       // bytes received and not yet read, from bodyStart_ on
    size_t bodyStart_ = 0;
    bool paused_ = false;    // the worker refused bytes until the caller reads
    bool headersDone_ = false;
    bool finished_ = false;
    bool stopping_ = false;
    bool redirected_ = false;
    bool sawLocation_ = false;
    int result_ = 0;         // CURLcode of a finished transfer
    DWORD status_ = 0;
    std::vector<std::pair<std::string, std::string>> headers_; // lower-case names
};

} // namespace plat::http
