// HTTP downloads: a session, a connection to a server, a GET request, its status code and headers,
// and its body read in blocks, in the shape of the original platform's internet functions. Served
// on libcurl: plain HTTP and HTTPS with the peer's certificate and host name always verified
// against the host's certificate store, or the PEM file of TrvSetTrustedCertificates
// (plat/process.h).
//
// Handles are the layer's own (HINTERNET); closing a request stops its transfer. Redirects are
// followed (at most 10) unless the request asks otherwise, within HTTP and HTTPS only, and never
// from HTTPS down to plain HTTP (ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR). No proxy is used.
//
// Time: the connect and receive time-outs (InternetSetOptionW) run on the layer's clock, so that
// a test with a virtual clock passes a time-out at once. HttpSendRequestW waits for the answer's
// headers for at most the connect time-out plus the receive time-out; each read waits for data
// for at most the receive time-out. A request that times out is stopped. The transfer runs beside
// the caller and holds at most a bounded amount of the body until the caller reads it.
//
// Shapes follow the original platform's functions (names, argument order, results, last-error
// values); our own declarations.
#pragma once

#include "errors.h"
#include "types.h"

typedef LPVOID HINTERNET;
typedef WORD INTERNET_PORT;

#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1

#define INTERNET_INVALID_PORT_NUMBER 0
#define INTERNET_DEFAULT_HTTP_PORT 80
#define INTERNET_DEFAULT_HTTPS_PORT 443
#define INTERNET_SERVICE_HTTP 3

// Request flags. RELOAD, NO_CACHE_WRITE, PRAGMA_NOCACHE and EXISTING_CONNECT are accepted (the
// layer keeps no cache and opens one connection per request); SECURE asks for HTTPS.
#define INTERNET_FLAG_RELOAD 0x80000000u
#define INTERNET_FLAG_EXISTING_CONNECT 0x20000000u
#define INTERNET_FLAG_NO_CACHE_WRITE 0x04000000u
#define INTERNET_FLAG_DONT_CACHE INTERNET_FLAG_NO_CACHE_WRITE
#define INTERNET_FLAG_SECURE 0x00800000u
#define INTERNET_FLAG_NO_AUTO_REDIRECT 0x00200000u
#define INTERNET_FLAG_PRAGMA_NOCACHE 0x00000100u

// Options (milliseconds, a DWORD). Set on a session they are the default of its connections and
// requests; set on a connection, of its requests.
#define INTERNET_OPTION_CONNECT_TIMEOUT 2
#define INTERNET_OPTION_SEND_TIMEOUT 5
#define INTERNET_OPTION_RECEIVE_TIMEOUT 6

// HttpQueryInfoW: the status code and the content length, as text or with FLAG_NUMBER as a DWORD.
#define HTTP_QUERY_CONTENT_LENGTH 5
#define HTTP_QUERY_STATUS_CODE 19
#define HTTP_QUERY_FLAG_NUMBER 0x20000000u

#define HTTP_STATUS_OK 200
#define HTTP_STATUS_NOT_FOUND 404

enum INTERNET_SCHEME {
    INTERNET_SCHEME_UNKNOWN = -1,
    INTERNET_SCHEME_DEFAULT = 0,
    INTERNET_SCHEME_HTTP = 3,
    INTERNET_SCHEME_HTTPS = 4,
};

// The parts of an address (InternetCrackUrlW). A part whose buffer is given is copied there (its
// length field holds the buffer's size in characters on entry, the length without terminator on
// return); a part whose buffer is null but whose length is not 0 is answered as a pointer into
// the address and its length.
struct URL_COMPONENTSW {
    DWORD dwStructSize;
    LPWSTR lpszScheme;
    DWORD dwSchemeLength;
    INTERNET_SCHEME nScheme;
    LPWSTR lpszHostName;
    DWORD dwHostNameLength;
    INTERNET_PORT nPort;
    LPWSTR lpszUserName;
    DWORD dwUserNameLength;
    LPWSTR lpszPassword;
    DWORD dwPasswordLength;
    LPWSTR lpszUrlPath;
    DWORD dwUrlPathLength;
    LPWSTR lpszExtraInfo;
    DWORD dwExtraInfoLength;
};
typedef URL_COMPONENTSW* LPURL_COMPONENTSW;

// Last-error values of the internet functions.
#define ERROR_INTERNET_TIMEOUT 12002L
#define ERROR_INTERNET_INTERNAL_ERROR 12004L
#define ERROR_INTERNET_INVALID_URL 12005L
#define ERROR_INTERNET_UNRECOGNIZED_SCHEME 12006L
#define ERROR_INTERNET_NAME_NOT_RESOLVED 12007L
#define ERROR_INTERNET_INVALID_OPTION 12009L
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018L
#define ERROR_INTERNET_INCORRECT_HANDLE_STATE 12019L
#define ERROR_INTERNET_CANNOT_CONNECT 12029L
#define ERROR_INTERNET_CONNECTION_ABORTED 12030L
#define ERROR_INTERNET_CONNECTION_RESET 12031L
#define ERROR_INTERNET_HTTPS_TO_HTTP_ON_REDIR 12040L
#define ERROR_INTERNET_INVALID_CA 12045L
#define ERROR_HTTP_HEADER_NOT_FOUND 12150L
#define ERROR_HTTP_INVALID_SERVER_RESPONSE 12152L
#define ERROR_HTTP_REDIRECT_FAILED 12156L
#define ERROR_INTERNET_SECURE_FAILURE 12175L

// A session: the agent name goes out as the User-Agent header. Only direct access is served
// (PRECONFIG is taken as direct); proxy arguments must be null.
PLATAPI HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy,
                                LPCWSTR proxyBypass, DWORD flags);
// A connection to a server of a session (service INTERNET_SERVICE_HTTP only); port 0 takes the
// default of the request's scheme. Nothing goes over the network before a request is sent.
PLATAPI HINTERNET InternetConnectW(HINTERNET session, LPCWSTR serverName, INTERNET_PORT port,
                                   LPCWSTR userName, LPCWSTR password, DWORD service, DWORD flags,
                                   DWORD_PTR context);
// A request on a connection: verb "GET" (null means GET) and the object path ("/..." with an
// optional query). HTTPS with INTERNET_FLAG_SECURE.
PLATAPI HINTERNET HttpOpenRequestW(HINTERNET connection, LPCWSTR verb, LPCWSTR objectName,
                                   LPCWSTR version, LPCWSTR referrer, LPCWSTR* acceptTypes,
                                   DWORD flags, DWORD_PTR context);
// Sends the request (GET: no body; extra headers are "Name: value" lines separated by CR LF, -1
// as length for a terminated text) and waits for the final answer's headers.
PLATAPI BOOL HttpSendRequestW(HINTERNET request, LPCWSTR headers, DWORD headersLength,
                              LPVOID optional, DWORD optionalLength);
// Two-call pattern for text (ERROR_INSUFFICIENT_BUFFER with the size in bytes needed);
// ERROR_HTTP_HEADER_NOT_FOUND when the answer has no such header.
PLATAPI BOOL HttpQueryInfoW(HINTERNET request, DWORD infoLevel, LPVOID buffer,
                            LPDWORD bufferLength, LPDWORD index);
// How many bytes of the body can be read now without waiting (at most 65,536); waits up to the
// receive time-out for the first of them; 0 at the end of the body.
PLATAPI BOOL InternetQueryDataAvailable(HINTERNET request, LPDWORD available, DWORD flags,
                                        DWORD_PTR context);
// Reads up to toRead bytes of the body; TRUE with 0 bytes read at its end. A body cut short
// (fewer bytes than its length announced, or a broken connection) fails with
// ERROR_INTERNET_CONNECTION_ABORTED or ERROR_INTERNET_CONNECTION_RESET.
PLATAPI BOOL InternetReadFile(HINTERNET request, LPVOID buffer, DWORD toRead, LPDWORD read);
PLATAPI BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer,
                                DWORD bufferLength);
PLATAPI BOOL InternetQueryOptionW(HINTERNET handle, DWORD option, LPVOID buffer,
                                  LPDWORD bufferLength);
// Closes any internet handle; a request's transfer stops.
PLATAPI BOOL InternetCloseHandle(HINTERNET handle);
// Splits an address "scheme://[user[:password]@]host[:port][/path][?extra]" (schemes http and
// https; the port defaults to the scheme's). length 0 means a terminated text.
PLATAPI BOOL InternetCrackUrlW(LPCWSTR url, DWORD urlLength, DWORD flags,
                               LPURL_COMPONENTSW components);
