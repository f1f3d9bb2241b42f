// The platform's socket functions (version 2) as the monitors use them: start-up and clean-up,
// TCP sockets with connect, send, recv, shutdown and closesocket, the receive time-out option,
// the last socket error as a WSA* value, and the IPv4 name functions (inet_addr, inet_ntoa,
// gethostbyname, getaddrinfo).
//
// The layer serves them on the host's sockets. Sockets are handles of the layer's table. Their
// names are the platform's; the symbols behind them carry a prefix of their own (TrvWsa...), so
// that they never stand in for the host's functions of the same names. A source file therefore
// uses either this header or the host's socket headers, never both.
//
// Time: a receive time-out (SO_RCVTIMEO) and the connect time-out (TrvSetSocketConnectTimeout)
// run on the layer's clock, so that a test with a virtual clock passes a 3-second time-out at
// once. A receive without a time-out waits as long as it takes.
#pragma once

#include <sys/types.h>

#include "kernel.h"
#include "types.h"

typedef UINT_PTR SOCKET;
#define INVALID_SOCKET ((SOCKET)(~0))
#define SOCKET_ERROR (-1)

// u_char, u_short and u_int come from the C library's <sys/types.h>, which every C++ program sees.

#define AF_UNSPEC 0
#define AF_INET 2
#define PF_INET AF_INET
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17

#define SOL_SOCKET 0xffff
#define SO_REUSEADDR 0x0004
#define SO_KEEPALIVE 0x0008
#define SO_SNDTIMEO 0x1005
#define SO_RCVTIMEO 0x1006
#define SO_ERROR 0x1007
#define TCP_NODELAY 0x0001

#define SD_RECEIVE 0
#define SD_SEND 1
#define SD_BOTH 2

#define MSG_PEEK 0x2

#define INADDR_ANY ((ULONG)0x00000000)
#define INADDR_LOOPBACK 0x7f000001
#define INADDR_NONE 0xffffffffu

#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
    char szDescription[WSADESCRIPTION_LEN + 1];
    char szSystemStatus[WSASYS_STATUS_LEN + 1];
};
typedef WSADATA* LPWSADATA;

// An IPv4 address in network byte order, reachable by bytes, words or as one value.
struct in_addr {
    union {
        struct {
            u_char s_b1, s_b2, s_b3, s_b4;
        } S_un_b;
        struct {
            u_short s_w1, s_w2;
        } S_un_w;
        ULONG S_addr;
    } S_un;
};
#define s_addr S_un.S_addr
typedef in_addr IN_ADDR;

struct sockaddr {
    u_short sa_family;
    char sa_data[14];
};
typedef sockaddr SOCKADDR;

struct sockaddr_in {
    short sin_family;
    u_short sin_port; // network byte order
    in_addr sin_addr;
    char sin_zero[8];
};
typedef sockaddr_in SOCKADDR_IN;

// The host entry of gethostbyname: one per thread, valid until the thread's next call.
struct hostent {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;
};
#define h_addr h_addr_list[0]
typedef hostent HOSTENT;

struct addrinfo {
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    size_t ai_addrlen;
    char* ai_canonname;
    sockaddr* ai_addr;
    addrinfo* ai_next;
};
typedef addrinfo ADDRINFOA;
#define AI_PASSIVE 0x01
#define AI_CANONNAME 0x02
#define AI_NUMERICHOST 0x04

// Socket errors beside those of errors.h.
#ifndef WSAEBADF
#define WSAEBADF 10009L
#endif
#ifndef WSAEFAULT
#define WSAEFAULT 10014L
#endif
#ifndef WSAEMFILE
#define WSAEMFILE 10024L
#endif
#ifndef WSAEINPROGRESS
#define WSAEINPROGRESS 10036L
#endif
#ifndef WSAEALREADY
#define WSAEALREADY 10037L
#endif
#ifndef WSAENOTSOCK
#define WSAENOTSOCK 10038L
#endif
#ifndef WSAEMSGSIZE
#define WSAEMSGSIZE 10040L
#endif
#ifndef WSAEPROTONOSUPPORT
#define WSAEPROTONOSUPPORT 10043L
#endif
#ifndef WSAESOCKTNOSUPPORT
#define WSAESOCKTNOSUPPORT 10044L
#endif
#ifndef WSAEOPNOTSUPP
#define WSAEOPNOTSUPP 10045L
#endif
#ifndef WSAEAFNOSUPPORT
#define WSAEAFNOSUPPORT 10047L
#endif
#ifndef WSAEADDRNOTAVAIL
#define WSAEADDRNOTAVAIL 10049L
#endif
#ifndef WSAENETDOWN
#define WSAENETDOWN 10050L
#endif
#ifndef WSAENOBUFS
#define WSAENOBUFS 10055L
#endif
#ifndef WSAEISCONN
#define WSAEISCONN 10056L
#endif
#ifndef WSAESHUTDOWN
#define WSAESHUTDOWN 10058L
#endif
#ifndef WSAVERNOTSUPPORTED
#define WSAVERNOTSUPPORTED 10092L
#endif
#ifndef WSATRY_AGAIN
#define WSATRY_AGAIN 11002L
#endif
#ifndef WSANO_RECOVERY
#define WSANO_RECOVERY 11003L
#endif
#ifndef WSANO_DATA
#define WSANO_DATA 11004L
#endif

// The symbol of each function is its name with the prefix "TrvWsa" (see above).
#define TRV_WSA_SYMBOL(name) __asm__("TrvWsa_" #name)

// Start-up for version 2.x (1.1 and later are accepted; the answer is 2.2 or the version asked
// when lower); every successful call needs one WSACleanup. Without start-up every other function
// fails with WSANOTINITIALISED.
PLATAPI int WSAStartup(WORD versionRequested, LPWSADATA data) TRV_WSA_SYMBOL(WSAStartup);
PLATAPI int WSACleanup(void) TRV_WSA_SYMBOL(WSACleanup);
// The calling thread's last socket error (the thread's last-error value).
PLATAPI int WSAGetLastError(void) TRV_WSA_SYMBOL(WSAGetLastError);
PLATAPI void WSASetLastError(int error) TRV_WSA_SYMBOL(WSASetLastError);

PLATAPI SOCKET socket(int af, int type, int protocol) TRV_WSA_SYMBOL(socket);
// Connects within the connect time-out; refused or unreachable peers fail at once.
PLATAPI int connect(SOCKET s, const sockaddr* name, int namelen) TRV_WSA_SYMBOL(connect);
// Sends every byte unless the connection fails; answers the bytes sent.
PLATAPI int send(SOCKET s, const char* buf, int len, int flags) TRV_WSA_SYMBOL(send);
// Answers the bytes received, 0 when the peer closed, SOCKET_ERROR with WSAETIMEDOUT when the
// receive time-out passed.
PLATAPI int recv(SOCKET s, char* buf, int len, int flags) TRV_WSA_SYMBOL(recv);
PLATAPI int shutdown(SOCKET s, int how) TRV_WSA_SYMBOL(shutdown);
PLATAPI int closesocket(SOCKET s) TRV_WSA_SYMBOL(closesocket);
// SOL_SOCKET SO_RCVTIMEO and SO_SNDTIMEO take a DWORD of milliseconds (0: no time-out);
// SO_KEEPALIVE and SO_REUSEADDR a BOOL; IPPROTO_TCP TCP_NODELAY a BOOL.
PLATAPI int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen)
    TRV_WSA_SYMBOL(setsockopt);
PLATAPI int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen)
    TRV_WSA_SYMBOL(getsockopt);

PLATAPI u_short htons(u_short value) TRV_WSA_SYMBOL(htons);
PLATAPI u_short ntohs(u_short value) TRV_WSA_SYMBOL(ntohs);
PLATAPI ULONG htonl(ULONG value) TRV_WSA_SYMBOL(htonl);
PLATAPI ULONG ntohl(ULONG value) TRV_WSA_SYMBOL(ntohl);
// Dotted IPv4 text to an address in network order; INADDR_NONE when the text is not one.
PLATAPI ULONG inet_addr(const char* text) TRV_WSA_SYMBOL(inet_addr);
// The dotted text of an address, in a buffer of the calling thread.
PLATAPI char* inet_ntoa(in_addr address) TRV_WSA_SYMBOL(inet_ntoa);
// IPv4 addresses of a host name or dotted address; NULL with WSAHOST_NOT_FOUND for a name that
// is not a valid host name or does not resolve.
PLATAPI hostent* gethostbyname(const char* name) TRV_WSA_SYMBOL(gethostbyname);
PLATAPI int getaddrinfo(const char* node, const char* service, const addrinfo* hints,
                        addrinfo** result) TRV_WSA_SYMBOL(getaddrinfo);
PLATAPI void freeaddrinfo(addrinfo* info) TRV_WSA_SYMBOL(freeaddrinfo);

// Layer setting: how long connect waits for a peer that does not answer (21000 ms by default).
PLATAPI void TrvSetSocketConnectTimeout(DWORD milliseconds);
