// Byte order and the IPv4 name functions of the socket surface: dotted text, host look-up and
// address information, answered from the host resolver (host_sockets.cpp).
#include <array>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "plat/winsock.h"
#include "sockets/host_sockets.hpp"

using namespace plat;

namespace {

// Returned by getaddrinfo when the service text is not a decimal number from 0 to 65535.
#define WSATYPE_NOT_FOUND_VALUE 10109

// Reads the lowest-addressed byte of a 16-bit 1. It is 1 only when the low-order byte is stored
// first, so the byte-order functions below swap only on such hosts.
bool LittleEndianHost() {
    const uint16_t probe = 1;
    return *reinterpret_cast<const uint8_t*>(&probe) == 1;
}

// gethostbyname's answer, one per thread as on the platform.
struct HostEntry {
    // Each gethostbyname call on a thread overwrites these members, so pointers from an earlier
    // answer on that thread are no longer valid after the next call.
    std::string name;
    std::vector<std::array<char, 4>> addresses;
    // Pointers into addresses, ended by a nullptr, with one element per address.
    std::vector<char*> list;
    // An empty, null-ended alias list.
    char* aliases[1] = {nullptr};
    hostent entry{};
};

// One entry of getaddrinfo's list with everything it points to.
// A plain record, so that the list's first member leads back to its block.
struct AddressInfoBlock {
    // info must stay the first member: freeaddrinfo turns an addrinfo pointer back into its block.
    addrinfo info;
    sockaddr_in address;
    char canonicalName[256];
};
// Standard layout makes a pointer to the first member convertible to a pointer to the block, which
// freeaddrinfo relies on.
static_assert(std::is_standard_layout_v<AddressInfoBlock>);

} // namespace

// Swaps the two bytes, for example 0x1F90 (8080) becomes 0x901F. The cast drops the bits shifted
// past 16 after promotion to int.
PLATAPI u_short htons(u_short value) {
    return LittleEndianHost() ? static_cast<u_short>((value >> 8) | (value << 8)) : value;
}
// A byte swap is its own inverse, so converting back is the same operation.
PLATAPI u_short ntohs(u_short value) { return htons(value); }
PLATAPI ULONG htonl(ULONG value) { return LittleEndianHost() ? __builtin_bswap32(value) : value; }
PLATAPI ULONG ntohl(ULONG value) { return htonl(value); }

// Null text or text that ParseIPv4 rejects gives INADDR_NONE. Otherwise the address comes back as
// ParseIPv4 wrote it.
PLATAPI ULONG inet_addr(const char* text) {
    uint32_t address = 0;
    if (!text || !net::ParseIPv4(text, &address)) return INADDR_NONE;
    return address;
}

PLATAPI char* inet_ntoa(in_addr address) {
    thread_local char text[16];
    std::string formatted = net::FormatIPv4(address.S_un.S_addr);
    std::strncpy(text, formatted.c_str(), sizeof text - 1);
    text[sizeof text - 1] = 0;
    return text;
}

PLATAPI hostent* gethostbyname(const char* name) {
    thread_local HostEntry host;
    if (!name) {
        SetLastError(WSAEFAULT);
        return nullptr;
    }
    net::HostAddresses found;
    DWORD error = 0;
    // On failure the resolver's error becomes the last error, and the previous answer stays in
    // host.
    if (!net::ResolveIPv4(name, &found, &error)) {
        SetLastError(error);
        return nullptr;
    }
    host.name = found.canonicalName;
    host.addresses.clear();
    for (uint32_t a : found.addresses) {
        std::array<char, 4> bytes;
        // Copies the four bytes in memory order, so each h_addr_list entry keeps the byte order
        // the resolver stored.
        std::memcpy(bytes.data(), &a, 4);
        host.addresses.push_back(bytes);
    }
    // The pointer list is built only after addresses is complete, because push_back into addresses
    // may reallocate and move the arrays.
    host.list.clear();
    for (auto& a : host.addresses) host.list.push_back(a.data());
    host.list.push_back(nullptr);
    host.entry.h_name = host.name.data();
    host.entry.h_aliases = host.aliases;
    host.entry.h_addrtype = AF_INET;
    host.entry.h_length = 4;
    host.entry.h_addr_list = host.list.data();
    return &host.entry;
}

PLATAPI int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                        addrinfo** result) {
    // Failures are returned as the result, not set as the last error.
    if (!result) return WSAEINVAL;
    *result = nullptr;
    int family = hints ? hints->ai_family : AF_UNSPEC;
    int flags = hints ? hints->ai_flags : 0;
    if (family != AF_UNSPEC && family != AF_INET) return WSAEAFNOSUPPORT;
    if (!node && !service) return WSAHOST_NOT_FOUND;
    uint16_t port = 0;
    if (service && *service) {
        unsigned long n = 0;
        for (const char* c = service; *c; ++c) {
            if (*c < '0' || *c > '9' || n > 65535) return WSATYPE_NOT_FOUND_VALUE;
            n = n * 10 + static_cast<unsigned long>(*c - '0');
        }
        if (n > 65535) return WSATYPE_NOT_FOUND_VALUE;
        port = htons(static_cast<u_short>(n));
    }
    net::HostAddresses found;
    if (node) {
        DWORD error = 0;
        uint32_t numeric = 0;
        // With AI_NUMERICHOST the text must parse as a dotted IPv4 address. It is then still
        // looked up through ResolveIPv4.
        if ((flags & AI_NUMERICHOST) && !net::ParseIPv4(node, &numeric)) return WSAHOST_NOT_FOUND;
        if (!net::ResolveIPv4(node, &found, &error)) return static_cast<int>(error);
    } else {
        // With no node, AI_PASSIVE gives the any-address for binding, and otherwise the loopback
        // address is used, in network order.
        found.addresses.push_back(htonl((flags & AI_PASSIVE) ? INADDR_ANY : INADDR_LOOPBACK));
    }
    addrinfo* head = nullptr;
    // tail always points at the last entry's ai_next (or at head), so entries keep the resolver's
    // order.
    addrinfo** tail = &head;
    for (uint32_t a : found.addresses) {
        auto* block = new AddressInfoBlock{};
        block->address.sin_family = AF_INET;
        block->address.sin_port = port;
        block->address.sin_addr.S_un.S_addr = a;
        block->info.ai_family = AF_INET;
        // A zero or absent socket type defaults to SOCK_STREAM. A zero or absent protocol follows
        // the type: UDP for SOCK_DGRAM, TCP otherwise.
        block->info.ai_socktype = hints && hints->ai_socktype ? hints->ai_socktype : SOCK_STREAM;
        block->info.ai_protocol = hints && hints->ai_protocol ? hints->ai_protocol
                                  : block->info.ai_socktype == SOCK_DGRAM ? IPPROTO_UDP
                                                                          : IPPROTO_TCP;
        block->info.ai_addrlen = sizeof(sockaddr_in);
        block->info.ai_addr = reinterpret_cast<sockaddr*>(&block->address);
        // Only the first entry carries the canonical name: head is still null while the first
        // block is built. The block was zero-initialised, so the copy limited to 255 bytes stays
        // terminated.
        if ((flags & AI_CANONNAME) && !head) {
            std::strncpy(block->canonicalName, found.canonicalName.c_str(),
                         sizeof block->canonicalName - 1);
            block->info.ai_canonname = block->canonicalName;
        }
        *tail = &block->info;
        tail = &block->info.ai_next;
    }
    *result = head;
    return 0;
}

// Works only on lists that getaddrinfo built, where each entry is the head of a heap block.
// ai_next is read before the block is deleted.
PLATAPI void freeaddrinfo(addrinfo* info) {
    while (info) {
        addrinfo* next = info->ai_next;
        // info is the first member of its block.
        delete reinterpret_cast<AddressInfoBlock*>(info);
        info = next;
    }
}
