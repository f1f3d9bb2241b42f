/*
 * Runs one HTTP transfer on a libcurl easy handle inside its own multi handle, driven by a worker
 * thread that Start launches. The worker's Run loop performs and polls the multi handle, and curl
 * calls OnHeader and OnBody on that thread to fill the status, header list and body buffer under
 * lock_, notifying changed_. The caller's WaitForHeaders and WaitForBody wait on changed_ through
 * the current clock, then Read drains the buffer; reading below half the high-water mark wakes the
 * worker to resume a paused transfer. Stop, which the destructor also runs, sets stopping_, wakes
 * the worker and joins it before the curl handles are freed.
 */
#include "http/transfer.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "plat/clock.hpp"
#include "plat/http.h"
#include "plat/kernel.h"

namespace plat::http {
namespace {

// The caller may leave this much of the body unread before the worker pauses the transfer; the
// worker resumes once less than half of it is left.
constexpr size_t kHighWater = size_t(1) << 20;
constexpr long kMaxRedirects = 10;

// Runs curl_global_init once per process, on the first Start from any thread; call_once makes
// concurrent first Starts wait for it to complete.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Each byte goes through unsigned char, as tolower requires, so a UTF-8 byte above 0x7F is never
// passed as a negative value.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Header lines arrive from curl with their CRLF; a line holding only a line end trims to empty,
// which OnHeader takes as the end of one answer's headers.
std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
    return std::string(s.substr(b, e - b));
}

// The redirect statuses that curl follows when FOLLOWLOCATION is on and a Location header came;
// OnHeader uses this to tell an interim answer from the final one.
bool IsRedirectCode(DWORD code) {
    return code == 301 || code == 302 || code == 303 || code == 307 || code == 308;
}

// Maps a finished CURLcode to the platform's internet error; any code not listed here becomes
// ERROR_INTERNET_INTERNAL_ERROR.
DWORD ErrorOfResult(int result, bool secure, bool redirected) {
    switch (static_cast<CURLcode>(result)) {
    case CURLE_OK: return ERROR_SUCCESS;
    case CURLE_URL_MALFORMAT: return ERROR_INTERNET_INVALID_URL;
    case CURLE_UNSUPPORTED_PROTOCOL:
        // Only a redirect can lead elsewhere than to the request's own scheme.
        return secure && redirected ? ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR
                                    : ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    case CURLE_COULDNT_RESOLVE_HOST: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING: return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_PEER_FAILED_VERIFICATION: return ERROR_INTERNET_INVALID_CA;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE: return ERROR_INTERNET_SECURE_FAILURE;
    case CURLE_TOO_MANY_REDIRECTS: return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_BAD_CONTENT_ENCODING: return ERROR_HTTP_INVALID_SERVER_RESPONSE;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
    }
}

} // namespace

Transfer::Transfer(TransferSettings settings) : settings_(std::move(settings)) {}

// Stop joins the worker first, so no curl call runs while the handles are torn down; the easy
// handle leaves the multi handle before either is cleaned up, and the header list goes last
// because the easy handle points at it.
Transfer::~Transfer() {
    Stop();
    if (multi_ && easy_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
    if (headerList_) curl_slist_free_all(static_cast<curl_slist*>(headerList_));
}

bool Transfer::Start() {
    GlobalInit();
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    // Both handles are stored before the check, so that when only one init fails the destructor
    // still frees the other.
    easy_ = easy;
    multi_ = multi;
    if (!easy || !multi) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // Decided from the URL's prefix alone, compared with case; ErrorLocked repeats the same test.
    const bool secure = settings_.url.rfind("https://", 0) == 0;
    curl_easy_setopt(easy, CURLOPT_URL, settings_.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A secure request never continues over plain HTTP.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, settings_.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // Direct access only: no proxy from the environment either.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    // Peer and host name verification stay on for every request; trustedCertificates only replaces
    // which CA certificates are used.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.trustedCertificates.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.trustedCertificates.c_str());
        // CAPATH is cleared so that no certificate directory is consulted beside the given PEM
        // file.
        curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    }
    // Keeps curl from using signals for name resolution time-outs, which matters because the
    // transfer runs on its own worker thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // The layer's clock decides the time-outs; this only keeps a connect that hangs in real time
    // from outliving its caller.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(std::max<DWORD>(settings_.connectTimeoutMs, 1)));
    if (!settings_.userAgent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, settings_.userAgent.c_str());
    curl_slist* list = nullptr;
    for (const std::string& h : settings_.headers) list = curl_slist_append(list, h.c_str());
    // curl keeps only the pointer to the list, so it must live as long as the easy handle; the
    // destructor frees it.
    headerList_ = list;
    if (list) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    // The static callbacks receive this through WRITEDATA and HEADERDATA and run on the worker
    // thread, inside curl_multi_perform or curl_easy_pause.
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        SetLastError(ERROR_INTERNET_INTERNAL_ERROR);
        return false;
    }
    // The worker starts only after every option is set; from here on the shared fields are touched
    // only under lock_.
    worker_ = std::thread([this] { Run(); });
    return true;
}

// Each pass performs whatever is ready, then drains curl's messages; when there is nothing to do
// it polls for up to 1000 ms, and curl_multi_wakeup from Read or Stop cuts that poll short.
void Transfer::Run() {
    auto* multi = static_cast<CURLM*>(multi_);
    auto* easy = static_cast<CURL*>(easy_);
    for (;;) {
        int running = 0;
        CURLMcode mc = curl_multi_perform(multi, &running);
        bool done = mc != CURLM_OK;
        // A multi-level failure has no CURLcode of its own, so it is recorded as
        // CURLE_OUT_OF_MEMORY, which ErrorOfResult turns into ERROR_INTERNET_INTERNAL_ERROR.
        int result = done ? CURLE_OUT_OF_MEMORY : CURLE_OK;
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE) {
                done = true;
                result = msg->data.result;
            }
        }
        bool resume = false;
        {
            std::lock_guard<std::mutex> g(lock_);
            if (done) {
                finished_ = true;
                result_ = result;
                // On success the headers count as done; with an error and no final headers yet,
                // WaitForHeaders reports the transfer's error.
                if (result == CURLE_OK) headersDone_ = true;
            }
            // The worker returns without touching curl again; the handles stay in place for the
            // destructor to free.
            if (stopping_ || done) {
                changed_.notify_all();
                return;
            }
            // Resumes only below half the high-water mark: with the 1 MiB mark, a paused transfer
            // waits until fewer than 512 KiB remain unread, so it does not flip between paused and
            // running on every small read.
            if (paused_ && body_.size() - bodyStart_ < kHighWater / 2) {
                paused_ = false;
                resume = true;
            }
        }
        if (resume) {
            curl_easy_pause(easy, CURLPAUSE_CONT); // may deliver the held bytes at once
            // Skips the poll so that bytes released by the resume are performed at once.
            continue;
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
}

// Returning 0 while stopping makes curl end with a write error, and CURL_WRITEFUNC_PAUSE at 1 MiB
// or more unread makes curl hold this same chunk and deliver it again after CURLPAUSE_CONT.
size_t Transfer::OnBody(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t n = size * count;
    std::lock_guard<std::mutex> g(t->lock_);
    if (t->stopping_) return 0; // ends the transfer with a write error
    if (t->body_.size() - t->bodyStart_ >= kHighWater) {
        t->paused_ = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    // Compacts only when the read part is at least half the buffer, so each erase moves no more
    // bytes than it frees. Example: with 600 bytes stored and 400 read, 400*2 >= 600, so the 400
    // read bytes are erased and bodyStart_ becomes 0.
    if (t->bodyStart_ > 0 && t->bodyStart_ * 2 >= t->body_.size()) {
        t->body_.erase(0, t->bodyStart_);
        t->bodyStart_ = 0;
    }
    t->body_.append(data, n);
    // The first body byte also ends a WaitForHeaders that is still waiting.
    t->headersDone_ = true;
    t->changed_.notify_all();
    return n;
}

// curl passes one header line per call, status lines included; the return must equal n, or curl
// aborts the transfer.
size_t Transfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    size_t n = size * count;
    std::string_view line(data, n);
    std::lock_guard<std::mutex> g(t->lock_);
    if (line.rfind("HTTP/", 0) == 0) {
        // A new answer begins (after a redirect or an interim answer): its headers replace any.
        t->headers_.clear();
        t->sawLocation_ = false;
        size_t sp = line.find(' ');
        // Takes the three characters after the first space as the status: for "HTTP/1.1 200 OK"
        // that is 200; a line without a space gives 0.
        t->status_ = sp == std::string_view::npos ? 0 : DWORD(std::strtoul(std::string(line.substr(sp + 1, 3)).c_str(), nullptr, 10));
        return n;
    }
    std::string text = Trim(line);
    if (text.empty()) {
        // The end of one answer's headers: final unless curl goes on to another answer.
        bool interim = t->status_ / 100 == 1 ||
                       (t->settings_.followRedirects && IsRedirectCode(t->status_) && t->sawLocation_);
        if (interim) {
            if (t->status_ / 100 != 1) t->redirected_ = true;
        } else {
            t->headersDone_ = true;
            t->changed_.notify_all();
        }
        return n;
    }
    // Lines without a colon are dropped; names are stored lower-cased and values trimmed, and
    // repeated names are all kept in arrival order.
    size_t colon = text.find(':');
    if (colon != std::string::npos) {
        std::string name = Lower(Trim(std::string_view(text).substr(0, colon)));
        if (name == "location") t->sawLocation_ = true;
        t->headers_.emplace_back(name, Trim(std::string_view(text).substr(colon + 1)));
    }
    return n;
}

// Ready once the final answer's headers have ended or the transfer has finished either way; the
// caller must hold lock_.
bool Transfer::HeadersReadyLocked() const { return headersDone_ || finished_; }

// The caller must hold lock_; the https test is the same one Start uses.
DWORD Transfer::ErrorLocked() const {
    return ErrorOfResult(result_, settings_.url.rfind("https://", 0) == 0, redirected_);
}

// The wait goes through the current clock, so a virtual clock can end it in test time. Stop and
// SetLastError run only after the lock is released, because Stop takes lock_ itself and joins the
// worker, which needs lock_ to finish.
bool Transfer::WaitForHeaders(DWORD timeoutMs) {
    bool ready;
    DWORD error = ERROR_SUCCESS;
    {
        auto clock = CurrentClock();
        std::unique_lock<std::mutex> lock(lock_);
        ready = clock->WaitFor(lock, changed_, timeoutMs, [&] { return HeadersReadyLocked(); });
        // A transfer that failed before its answer's headers came has nothing to show.
        if (ready && finished_ && result_ != CURLE_OK && !headersDone_) error = ErrorLocked();
    }
    if (!ready) {
        Stop();
        SetLastError(ERROR_INTERNET_TIMEOUT);
        return false;
    }
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return false;
    }
    return true;
}

// Stays 0 until a status line arrives; after redirects it holds the latest answer's status.
DWORD Transfer::StatusCode() {
    std::lock_guard<std::mutex> g(lock_);
    return status_;
}

// Returns the first match among the latest answer's headers; names were lower-cased in OnHeader,
// so only the wanted name is lowered here.
bool Transfer::Header(const std::string& name, std::string* value) {
    std::string wanted = Lower(name);
    std::lock_guard<std::mutex> g(lock_);
    for (const auto& [n, v] : headers_)
        if (n == wanted) {
            *value = v;
            return true;
        }
    return false;
}

// Reports Data whenever bytes are buffered, even after the transfer failed, so the caller drains
// everything before it sees the error.
Transfer::BodyState Transfer::WaitForBody(DWORD timeoutMs) {
    bool ready;
    BodyState state = BodyState::Data;
    DWORD error = ERROR_SUCCESS;
    {
        auto clock = CurrentClock();
        std::unique_lock<std::mutex> lock(lock_);
        ready = clock->WaitFor(lock, changed_, timeoutMs,
                               [&] { return body_.size() > bodyStart_ || finished_ || stopping_; });
        if (ready && body_.size() == bodyStart_) {
            // A stop that came before curl reported an end has no result code to map, so it reads
            // as an aborted connection.
            if (stopping_ && !finished_) {
                state = BodyState::Failed;
                error = ERROR_INTERNET_CONNECTION_ABORTED;
            } else if (result_ != CURLE_OK) {
                state = BodyState::Failed;
                error = ErrorLocked();
            } else {
                state = BodyState::End;
            }
        }
    }
    if (!ready) {
        Stop();
        SetLastError(ERROR_INTERNET_TIMEOUT);
        return BodyState::TimedOut;
    }
    if (state == BodyState::Failed) SetLastError(error);
    return state;
}

size_t Transfer::Buffered() {
    std::lock_guard<std::mutex> g(lock_);
    return body_.size() - bodyStart_;
}

// Copies from bodyStart_ on and advances it; once the buffer is fully read it is reset to empty,
// so the next OnBody appends at offset 0.
size_t Transfer::Read(void* destination, size_t size) {
    bool wake = false;
    size_t n;
    {
        std::lock_guard<std::mutex> g(lock_);
        n = std::min(size, body_.size() - bodyStart_);
        if (n) std::memcpy(destination, body_.data() + bodyStart_, n);
        bodyStart_ += n;
        if (bodyStart_ == body_.size()) {
            body_.clear();
            bodyStart_ = 0;
        }
        // The same threshold as Run's resume check; the wakeup cuts Run's poll short, so the
        // resume does not wait out the 1000 ms poll.
        wake = paused_ && body_.size() - bodyStart_ < kHighWater / 2;
    }
    if (wake && multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return n;
}

// A repeated call only sets the flag again and finds the worker already joined; before Start there
// is no worker and no multi handle. The join is skipped on the worker's own thread, where joining
// itself would throw.
void Transfer::Stop() {
    {
        std::lock_guard<std::mutex> g(lock_);
        stopping_ = true;
        changed_.notify_all();
    }
    // Wakes a worker blocked in curl_multi_poll, so it sees stopping_ on its next pass instead of
    // after up to 1000 ms.
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

} // namespace plat::http
