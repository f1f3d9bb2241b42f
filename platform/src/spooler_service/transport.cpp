#include "spooler_service/transport.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "process_settings.hpp"

namespace plat::spooler {

std::filesystem::path ServiceSocketPath() { return RootPath() / "run" / "spooler.sock"; }
std::filesystem::path ServiceLockPath() { return RootPath() / "run" / "spooler.lock"; }

void PutU32(std::vector<BYTE>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void PutUnits(std::vector<BYTE>& out, const std::u16string& s) {
    for (char16_t c : s) {
        out.push_back(static_cast<BYTE>(c));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
}

bool MessageReader::U32(uint32_t* v) {
    if (size_ - pos_ < 4) return false;
    const BYTE* p = data_ + pos_;
    *v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    pos_ += 4;
    return true;
}

bool MessageReader::Units(uint32_t count, std::u16string* s) {
    if (count > kTransportMaxName || (size_ - pos_) / 2 < count) return false;
    s->clear();
    for (uint32_t i = 0; i < count; ++i) {
        const BYTE* p = data_ + pos_ + 2 * i;
        s->push_back(static_cast<char16_t>(p[0] | p[1] << 8));
    }
    pos_ += 2 * static_cast<size_t>(count);
    return true;
}

bool MessageReader::Bytes(uint32_t count, const BYTE** p) {
    if (size_ - pos_ < count) return false;
    *p = data_ + pos_;
    pos_ += count;
    return true;
}

namespace {

bool WriteAll(int fd, const BYTE* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, BYTE* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::recv(fd, data + done, size - done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool SendMessage(int fd, uint32_t type, const std::vector<BYTE>& payload) {
    std::vector<BYTE> head;
    PutU32(head, kTransportMagic);
    PutU32(head, type);
    PutU32(head, static_cast<uint32_t>(payload.size()));
    return WriteAll(fd, head.data(), head.size()) &&
           (payload.empty() || WriteAll(fd, payload.data(), payload.size()));
}

bool ReceiveMessage(int fd, uint32_t* type, std::vector<BYTE>* payload, uint32_t maxPayload) {
    BYTE head[kTransportHeadSize];
    if (!ReadAll(fd, head, sizeof head)) return false;
    MessageReader r(head, sizeof head);
    uint32_t magic = 0, length = 0;
    r.U32(&magic);
    r.U32(type);
    r.U32(&length);
    if (magic != kTransportMagic || length > maxPayload) return false;
    payload->resize(length);
    return length == 0 || ReadAll(fd, payload->data(), length);
}

} // namespace plat::spooler
