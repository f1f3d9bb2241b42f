#include "simulator.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

#include "plat/device_socket.h"
#include "frame_scan.h"
#include "socket_util.h"

namespace trvsim {

using namespace device_socket;

namespace {

// The pace modes look at the host this often (real time) while the printer takes nothing.
constexpr uint32_t kPaceLookMs = 50;
// How long a printer that closed its side after a job waits for the host to see it (real time).
constexpr uint32_t kCloseSeenMs = 2000;

// Waits up to ms of real time for the host to reset or close the connection (or the simulator to
// shut it); true when it did. Bytes waiting to be read do not end the wait.
bool HostGone(int fd, uint32_t ms) {
    pollfd p{fd, 0, 0};
    int n = poll(&p, 1, int(ms));
    return n > 0 && (p.revents & (POLLERR | POLLHUP));
}

// What a slow printer takes at a time, and the real time it takes for it.
size_t SlowPiece(uint32_t bytesPerSecond, size_t most) {
    return std::max<size_t>(1, std::min<size_t>(most, bytesPerSecond / 10));
}

uint32_t SlowMs(uint32_t bytesPerSecond, size_t bytes) {
    return uint32_t(std::min<uint64_t>(60000, uint64_t(bytes) * 1000 / bytesPerSecond));
}

}  // namespace

Simulator::Simulator(SimulatorOptions options) : options_(std::move(options)) {
    if (!options_.clock) options_.clock = std::make_shared<SystemClock>();
    printer_ = std::make_unique<Printer>(options_.family, options_.clock, options_.outDir);
    printer_->Control("print-time " + std::to_string(options_.printTimeMs));
    printer_->Control("log-clear");
}

Simulator::~Simulator() { Stop(); }

bool Simulator::Start(std::string* error) {
    if (started_) return true;
    auto fail = [&](const std::string& why) {
        *error = why;
        for (const Listener& l : listeners_) CloseFd(l.fd);
        listeners_.clear();
        lines_.clear();
        return false;
    };
    if (options_.jobPort >= 0) {
        int fd = ListenTcp(options_.host, uint16_t(options_.jobPort), &jobPort_, error);
        if (fd < 0) return fail("job port: " + *error);
        listeners_.push_back({fd, Kind::Job});
        lines_.push_back("listening job " + options_.host + ":" + std::to_string(jobPort_));
    }
    if (options_.statusPort >= 0) {
        int fd = ListenTcp(options_.host, uint16_t(options_.statusPort), &statusPort_, error);
        if (fd < 0) return fail("status port: " + *error);
        listeners_.push_back({fd, Kind::Status});
        lines_.push_back("listening status " + options_.host + ":" + std::to_string(statusPort_));
    }
    if (!options_.devicePath.empty()) {
        int fd = ListenUnix(options_.devicePath, error);
        if (fd < 0) return fail("device: " + *error);
        listeners_.push_back({fd, Kind::Device});
        lines_.push_back("listening device " + options_.devicePath);
    }
    if (!options_.controlPath.empty()) {
        int fd = ListenUnix(options_.controlPath, error);
        if (fd < 0) return fail("control: " + *error);
        listeners_.push_back({fd, Kind::Control});
        lines_.push_back("listening control " + options_.controlPath);
    }
    if (pipe2(wakePipe_, O_CLOEXEC) != 0) return fail("pipe failed");
    stopping_ = false;
    acceptor_ = std::thread([this] { AcceptLoop(); });
    started_ = true;
    return true;
}

void Simulator::Stop() {
    if (!started_) return;
    stopping_ = true;
    char b = 1;
    (void)!write(wakePipe_[1], &b, 1);
    acceptor_.join();
    {
        std::lock_guard lock(connMu_);
        for (Connection& c : connections_) shutdown(c.fd, SHUT_RDWR);
    }
    for (Connection& c : connections_) c.thread.join();
    for (Connection& c : connections_) CloseFd(c.fd);
    connections_.clear();
    for (const Listener& l : listeners_) CloseFd(l.fd);
    listeners_.clear();
    CloseFd(wakePipe_[0]);
    CloseFd(wakePipe_[1]);
    if (!options_.devicePath.empty()) unlink(options_.devicePath.c_str());
    if (!options_.controlPath.empty()) unlink(options_.controlPath.c_str());
    started_ = false;
}

void Simulator::AcceptLoop() {
    std::vector<pollfd> fds;
    fds.push_back({wakePipe_[0], POLLIN, 0});
    for (const Listener& l : listeners_) fds.push_back({l.fd, POLLIN, 0});
    while (!stopping_) {
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents) break;
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            int fd = accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            Kind kind = listeners_[i - 1].kind;
            if (Refuses(kind)) {
                ResetConnection(fd);
                continue;
            }
            std::lock_guard lock(connMu_);
            // Threads of closed connections are joined here, so that a long run keeps few of them.
            for (auto it = connections_.begin(); it != connections_.end();) {
                if (it->done) {
                    it->thread.join();
                    CloseFd(it->fd);
                    it = connections_.erase(it);
                } else {
                    ++it;
                }
            }
            Connection& c = connections_.emplace_back();
            c.fd = fd;
            c.thread = std::thread([this, &c, kind] {
                if (Serve(c.fd, kind)) {
                    shutdown(c.fd, SHUT_RDWR);
                } else {
                    std::lock_guard reset(connMu_);
                    ResetConnection(c.fd);
                    c.fd = -1;
                }
                c.done = true;
            });
        }
    }
}

bool Simulator::Refuses(Kind kind) {
    // An off-line printer refuses its network connections; one that refuses jobs, its job port;
    // a device that has gone away, its device connections. The control socket always answers.
    const char* what = nullptr;
    if (kind == Kind::Job && printer_->RefusesJobs()) what = "job connection refused";
    if (kind == Kind::Status && printer_->Offline()) what = "status connection refused: off line";
    if (kind == Kind::Device && printer_->Unplugged()) what = "device connection refused: unplugged";
    if (what) printer_->AddLog(what);
    return what != nullptr;
}

void Simulator::ResetConnection(int fd) {
    // Closed at once without an orderly end (a reset on TCP), as a printer that is not there.
    linger now{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    CloseFd(fd);
}

bool Simulator::Serve(int fd, Kind kind) {
    switch (kind) {
    case Kind::Job: return ServeJob(fd);
    case Kind::Status: ServeStatus(fd); break;
    case Kind::Device: ServeDevice(fd); break;
    case Kind::Control: ServeControl(fd); break;
    }
    return true;
}

bool Simulator::SendReply(int fd, Bytes reply) {
    if (reply.empty()) return true;
    ReplyPlan plan = printer_->TakeReplyPlan();
    if (plan.delayMs) options_.clock->SleepMs(plan.delayMs);
    reply = printer_->ShapeReply(std::move(reply), plan);
    if (plan.drop) {
        SendAll(fd, reply.data(), reply.size() / 2);
        printer_->AddLog("reply cut after " + std::to_string(reply.size() / 2) + " bytes, connection closed");
        return false;
    }
    if (!plan.trickleMs) return SendAll(fd, reply);
    // One byte at a time, for as long as the host keeps the connection and the printer runs.
    for (size_t i = 0; i < reply.size(); ++i) {
        if (i) options_.clock->SleepMs(plan.trickleMs);
        if (stopping_ || !SendAll(fd, &reply[i], 1)) return false;
    }
    return true;
}

bool Simulator::ServeJob(int fd) {
    Bytes job;
    uint8_t buf[65536];
    uint64_t cutAt = 0;
    bool cut = printer_->TakeJobCut(&cutAt);
    // The pace of the whole connection is the one set when it starts: a printer that is told to
    // go on takes the next job at the new pace, while the host gives this one up.
    const JobPace pace = printer_->Pace();
    // A job whose connection the host resets, or that ends while the printer took nothing, is lost:
    // it never prints.
    auto lost = [&](const std::string& when) {
        printer_->AddLog("job connection reset " + when + " after " + std::to_string(job.size()) +
                         " bytes, job lost");
        return false;
    };
    if (pace.stall) {
        printer_->AddLog("job connection open, the printer takes nothing of it");
        while (!stopping_ && !HostGone(fd, kPaceLookMs)) {
        }
        return lost("while the printer took nothing");
    }
    if (pace.slowBytes)
        printer_->AddLog("job connection open, the printer takes at most " + std::to_string(pace.slowBytes) +
                         " bytes a second");
    for (;;) {
        size_t want = pace.slowBytes ? SlowPiece(pace.slowBytes, sizeof buf) : sizeof buf;
        long n = RecvSome(fd, buf, want);
        if (n < 0) return lost("by the host");
        if (n == 0) break;
        if (job.size() + size_t(n) > kMaxUnitBytes * 2) {
            printer_->AddLog("job connection closed: more than " + std::to_string(kMaxUnitBytes * 2) + " bytes");
            return true;
        }
        job.insert(job.end(), buf, buf + n);
        if (cut && job.size() >= cutAt) {
            printer_->AddLog("job connection cut after " + std::to_string(job.size()) + " bytes, job lost");
            return false;
        }
        if (pace.slowBytes && HostGone(fd, SlowMs(pace.slowBytes, size_t(n)))) return lost("by the host");
    }
    // The whole job is there; a talking printer keeps the connection open until the host gives up.
    if (pace.talkMs) {
        printer_->AddLog("job of " + std::to_string(job.size()) + " bytes taken, talking");
        const uint8_t ack = 0x06;
        while (!stopping_ && SendAll(fd, &ack, 1) && !HostGone(fd, pace.talkMs)) {
        }
        return lost("while the printer talked");
    }
    if (pace.confirm != JobConfirm::AtOnce) {
        // It acknowledges every byte and the end at once (nothing held back for a reply that does
        // not come), prints what it has whole, then confirms it (an orderly close) as it is told.
        int quick = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_QUICKACK, &quick, sizeof quick);
        if (!job.empty() && !stopping_) printer_->HandleJob(ByteView(job), Channel::Job);
        switch (pace.confirm) {
        case JobConfirm::Drop: printer_->AddLog("job printed, connection reset instead of confirmed"); return false;
        case JobConfirm::Never:
            printer_->AddLog("job printed, never confirmed");
            while (!stopping_ && !HostGone(fd, kPaceLookMs)) {
            }
            return true;
        default:
            printer_->AddLog("job printed, confirmed in " + std::to_string(pace.confirmLateMs) + " ms");
            HostGone(fd, pace.confirmLateMs);
            shutdown(fd, SHUT_WR);
            HostGone(fd, kCloseSeenMs);
            return true;
        }
    }
    // The printer tells the host that it has the job (an orderly close) and prints it once the host
    // has seen that: a host that gave up first has reset the connection meanwhile.
    shutdown(fd, SHUT_WR);
    HostGone(fd, kCloseSeenMs);
    int error = 0;
    socklen_t length = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0)
        return lost("before the printer's close was seen");
    if (!job.empty() && !stopping_) printer_->HandleJob(ByteView(job), Channel::Job);
    return true;
}

void Simulator::ServeStatus(int fd) {
    Bytes pending;
    uint8_t buf[8192];
    bool open = true;
    while (open) {
        long n = RecvSome(fd, buf, sizeof buf);
        bool atEnd = n <= 0;
        if (!atEnd) pending.insert(pending.end(), buf, buf + n);
        size_t pos = 0;
        while (pos < pending.size()) {
            Unit unit = ScanUnit(ByteView(pending), pos, atEnd);
            if (unit.kind == UnitKind::Incomplete) break;
            ByteView bytes = ByteView(pending).subspan(unit.begin, unit.end - unit.begin);
            pos = unit.end;
            if (unit.kind == UnitKind::Garbage) {
                printer_->AddLog("status unrecognised " + PrintableText(bytes.first(std::min<size_t>(bytes.size(), 32))));
                continue;
            }
            if (printer_->Offline()) return;
            if (!SendReply(fd, printer_->HandleRequest(bytes, Channel::Status))) return;
        }
        pending.erase(pending.begin(), pending.begin() + long(pos));
        if (pending.size() > kMaxUnitBytes) return;
        if (atEnd) open = false;
    }
}

void Simulator::ServeDevice(int fd) {
    Bytes document, requests, readQueue;
    bool inDocument = false;
    // The replies waiting for reads go out as their plan says: readable from readyAt on (a slow
    // printer has nothing to read before; a read does not wait for it), one byte each trickleMs,
    // or cut off with the connection.
    SimClock& clock = *options_.clock;
    uint64_t readyAt = 0;
    uint32_t trickleMs = 0;
    bool dropOnRead = false;
    auto answer = [&](uint32_t type, const Bytes& payload) {
        Bytes out(kDeviceHeadSize);
        WriteLe32(&out[0], kDeviceMagic);
        WriteLe32(&out[4], type);
        WriteLe32(&out[8], uint32_t(payload.size()));
        out.insert(out.end(), payload.begin(), payload.end());
        return SendAll(fd, out);
    };
    auto u32 = [](uint32_t v) {
        Bytes b(4);
        WriteLe32(b.data(), v);
        return b;
    };
    uint64_t cutAt = 0;
    bool cut = false;
    JobPace pace;
    for (;;) {
        // A stalled printer reads nothing more of its document.
        if (inDocument && pace.stall) {
            while (!stopping_ && !HostGone(fd, kPaceLookMs)) {
            }
            break;
        }
        uint8_t head[kDeviceHeadSize];
        if (!RecvAll(fd, head, sizeof head)) break;
        if (printer_->Unplugged()) {
            printer_->AddLog("device unplugged, connection closed");
            break;
        }
        uint32_t magic = ReadLe32(head), type = ReadLe32(head + 4), length = ReadLe32(head + 8);
        if (magic != kDeviceMagic || length > kDeviceMaxPayload || type < DEVICE_WRITE || type > DEVICE_END_DOC) {
            printer_->AddLog("device: bad message head, connection closed");
            break;
        }
        Bytes payload(length);
        if (length && !RecvAll(fd, payload.data(), length)) break;
        bool ok = true;
        if (type == DEVICE_WRITE) {
            if (printer_->Offline()) {
                ok = answer(type, u32(0));
            } else if (inDocument) {
                if (document.size() + payload.size() > kMaxUnitBytes * 2) break;
                document.insert(document.end(), payload.begin(), payload.end());
                if (cut && document.size() >= cutAt) {
                    printer_->AddLog("device gone after " + std::to_string(document.size()) + " bytes of the document");
                    break;
                }
                // A slow printer answers once it has taken the bytes at its pace.
                if (pace.slowBytes)
                    printer_->AddLog("device document: taking " + std::to_string(payload.size()) + " bytes, at most " +
                                     std::to_string(pace.slowBytes) + " a second");
                if (pace.slowBytes && HostGone(fd, SlowMs(pace.slowBytes, payload.size()))) break;
                ok = answer(type, u32(length));
            } else {
                // Outside a document the bytes are requests; their replies wait for a read.
                requests.insert(requests.end(), payload.begin(), payload.end());
                size_t pos = 0;
                while (pos < requests.size()) {
                    Unit unit = ScanUnit(ByteView(requests), pos, false);
                    if (unit.kind == UnitKind::Incomplete) break;
                    ByteView bytes = ByteView(requests).subspan(unit.begin, unit.end - unit.begin);
                    pos = unit.end;
                    if (unit.kind == UnitKind::Garbage) {
                        printer_->AddLog("device unrecognised " + PrintableText(bytes.first(std::min<size_t>(bytes.size(), 32))));
                        continue;
                    }
                    Bytes reply = printer_->HandleRequest(bytes, Channel::Device);
                    if (reply.empty()) continue;
                    ReplyPlan plan = printer_->TakeReplyPlan();
                    reply = printer_->ShapeReply(std::move(reply), plan);
                    readyAt = std::max(readyAt, clock.NowMs() + plan.delayMs);
                    trickleMs = plan.trickleMs;
                    dropOnRead |= plan.drop;
                    readQueue.insert(readQueue.end(), reply.begin(), reply.end());
                }
                requests.erase(requests.begin(), requests.begin() + long(pos));
                if (requests.size() > kMaxUnitBytes) requests.clear();
                ok = answer(type, u32(length));
            }
        } else if (type == DEVICE_READ) {
            uint32_t want = length >= 4 ? ReadLe32(payload.data()) : 0;
            // On virtual time the moment comes at once; on real time the host reads again.
            if (!readQueue.empty() && clock.NowMs() < readyAt && clock.Virtual())
                clock.SleepMs(uint32_t(readyAt - clock.NowMs()));
            size_t n = clock.NowMs() < readyAt ? 0 : std::min<size_t>(want, readQueue.size());
            if (n && trickleMs) {
                n = 1;
                readyAt = clock.NowMs() + trickleMs;
            }
            if (n && dropOnRead) {
                dropOnRead = false;
                printer_->AddLog("device read cut, connection closed");
                break;
            }
            Bytes data(readQueue.begin(), readQueue.begin() + long(n));
            readQueue.erase(readQueue.begin(), readQueue.begin() + long(n));
            ok = answer(type, data);
        } else if (type == DEVICE_CONTROL) {
            if (length < 8) break;
            uint32_t code = ReadLe32(payload.data()), outputSize = ReadLe32(payload.data() + 4);
            Bytes output;
            bool answered = printer_->DeviceControl(code, ByteView(payload).subspan(8), outputSize, &output);
            Bytes reply = u32(answered ? 1 : 0);
            reply.insert(reply.end(), output.begin(), output.end());
            if (answered && code == kIoctlUsbVendorGetCommand && !output.empty()) {
                // A vendor request's answer goes out as the reply plan says: late, scrambled, or cut
                // off halfway with the connection closed (a printer that goes away mid-answer).
                ReplyPlan plan = printer_->TakeReplyPlan();
                if (plan.delayMs) options_.clock->SleepMs(plan.delayMs);
                if (plan.malformed)
                    for (size_t i = 5; i < reply.size(); ++i) reply[i] ^= 0x5A;
                if (plan.drop) {
                    Bytes cut(kDeviceHeadSize);
                    WriteLe32(&cut[0], kDeviceMagic);
                    WriteLe32(&cut[4], type);
                    WriteLe32(&cut[8], uint32_t(reply.size()));
                    cut.insert(cut.end(), reply.begin(), reply.begin() + long(reply.size() / 2));
                    SendAll(fd, cut);
                    printer_->AddLog("device vendor answer cut after " + std::to_string(cut.size() - kDeviceHeadSize) +
                                     " bytes, connection closed");
                    break;
                }
            }
            ok = answer(type, reply);
        } else if (type == DEVICE_START_DOC) {
            inDocument = true;
            document.clear();
            cut = printer_->TakeJobCut(&cutAt);
            pace = printer_->Pace(); // the document's pace is the one set when it starts
            printer_->AddLog("device document start " + PrintableText(ByteView(payload)));
            ok = answer(type, u32(1));
        } else {
            if (inDocument && !document.empty()) printer_->HandleJob(ByteView(document), Channel::Device);
            const bool ended = inDocument;
            inDocument = false;
            document.clear();
            // A document's end is answered as the printer is told: at once, late, never, or with
            // the connection dropped; the document is printed either way.
            if (ended && pace.confirm == JobConfirm::Drop) {
                printer_->AddLog("device document printed, connection closed instead of confirmed");
                break;
            }
            if (ended && pace.confirm == JobConfirm::Never) {
                printer_->AddLog("device document printed, never confirmed");
                while (!stopping_ && !HostGone(fd, kPaceLookMs)) {
                }
                break;
            }
            if (ended && pace.confirm == JobConfirm::Late) {
                printer_->AddLog("device document printed, confirmed in " + std::to_string(pace.confirmLateMs) + " ms");
                if (HostGone(fd, pace.confirmLateMs)) break;
            }
            ok = answer(type, u32(1));
        }
        if (!ok) break;
    }
    // A document whose connection ended before its end never reaches the print engine.
    if (inDocument) printer_->AddLog("device document lost after " + std::to_string(document.size()) + " bytes");
}

void Simulator::ServeControl(int fd) {
    std::string pending;
    char buf[4096];
    for (;;) {
        long n = RecvSome(fd, reinterpret_cast<uint8_t*>(buf), sizeof buf);
        if (n <= 0) return;
        pending.append(buf, size_t(n));
        if (pending.size() > 65536) return;
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::string reply = printer_->Control(line);
            if (!SendAll(fd, reinterpret_cast<const uint8_t*>(reply.data()), reply.size())) return;
        }
    }
}

}  // namespace trvsim
