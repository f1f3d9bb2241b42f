#include "status/firmware/firmware_download.h"

#include <cstring>

#include "plat/http.h"
#include "plat/kernel.h"
#include "status/firmware/firmware_settings.h"

#define DOWNLOAD_AGENT u"Trelvo Status"

namespace {

// Closes the internet handles of one download in the order they were opened.
struct DownloadHandles {
    HINTERNET Session = nullptr;
    HINTERNET Connection = nullptr;
    HINTERNET Request = nullptr;
    ~DownloadHandles() {
        if (Request) InternetCloseHandle(Request);
        if (Connection) InternetCloseHandle(Connection);
        if (Session) InternetCloseHandle(Session);
    }
};

// Reads the body into the file; FALSE on a read or write failure or a body over maxBytes.
BOOL CopyBody(HINTERNET request, HANDLE file, DWORD blockSize, DWORD maxBytes) {
    BYTE* block = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, blockSize));
    if (!block) return FALSE;
    BOOL ok = TRUE;
    DWORD total = 0;
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request, block, blockSize, &read)) {
            ok = FALSE;
            break;
        }
        if (read == 0) break;
        if (read > maxBytes - total) {
            ok = FALSE;
            break;
        }
        total += read;
        DWORD written = 0;
        if (!WriteFile(file, block, read, &written, nullptr) || written != read) {
            ok = FALSE;
            break;
        }
    }
    HeapFree(GetProcessHeap(), 0, block);
    return ok;
}

} // namespace

BOOL JoinAddress(LPCWSTR base, LPCWSTR name, WCHAR* address, DWORD chars) {
    static const char16_t hex[] = u"0123456789ABCDEF";
    DWORD length = DWORD(lstrlenW(base));
    if (length + 1 >= chars) return FALSE;
    lstrcpyW(address, base);
    if (length == 0 || address[length - 1] != u'/') address[length++] = u'/';
    for (; *name; ++name) {
        WCHAR c = *name;
        bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
                     c == u'.' || c == u'_' || c == u'~';
        if (plain) {
            if (length + 1 >= chars) return FALSE;
            address[length++] = c;
        } else {
            // The names come from an ANSI list: one byte each.
            if (c > 0xFF || length + 3 >= chars) return FALSE;
            address[length++] = u'%';
            address[length++] = hex[c >> 4];
            address[length++] = hex[c & 15];
        }
    }
    address[length] = 0;
    return TRUE;
}

int DownloadFile(LPCWSTR address, LPCWSTR localPath, DWORD maxBytes) {
    // Firmware and its lists come over HTTPS only: the server's certificate and name are checked.
    if (!IsSecureAddress(address)) return 0;
    WCHAR host[256] = {}, path[1024] = {}, extra[256] = {};
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host;
    parts.dwHostNameLength = 256;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = 1024;
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = 256;
    if (!InternetCrackUrlW(address, 0, 0, &parts)) return 0;
    if (parts.nScheme != INTERNET_SCHEME_HTTPS) return 0;
    // The object is the path with its query; a fragment never goes to the server.
    for (WCHAR* c = extra; *c; ++c)
        if (*c == u'#') *c = 0;
    WCHAR object[1280] = {};
    lstrcpyW(object, path[0] ? path : u"/");
    lstrcatW(object, extra);

    DownloadHandles h;
    h.Session = InternetOpenW(DOWNLOAD_AGENT, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    if (!h.Session) return 0;
    DWORD connectTimeout = DOWNLOAD_CONNECT_TIMEOUT, receiveTimeout = DOWNLOAD_RECEIVE_TIMEOUT;
    InternetSetOptionW(h.Session, INTERNET_OPTION_CONNECT_TIMEOUT, &connectTimeout, sizeof(DWORD));
    InternetSetOptionW(h.Session, INTERNET_OPTION_RECEIVE_TIMEOUT, &receiveTimeout, sizeof(DWORD));
    h.Connection = InternetConnectW(h.Session, host, parts.nPort, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
    if (!h.Connection) return 0;
    const DWORD flags =
        INTERNET_FLAG_RELOAD | INTERNET_FLAG_DONT_CACHE | INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_SECURE;
    h.Request = HttpOpenRequestW(h.Connection, u"GET", object, nullptr, nullptr, nullptr, flags, 0);
    if (!h.Request || !HttpSendRequestW(h.Request, nullptr, 0, nullptr, 0)) return 0;

    DWORD status = 0, size = sizeof(status);
    if (!HttpQueryInfoW(h.Request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) ||
        status != HTTP_STATUS_OK)
        return 0;
    // A body announced larger than allowed is not fetched at all.
    DWORD announced = 0;
    size = sizeof(announced);
    if (HttpQueryInfoW(h.Request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &announced, &size, nullptr) &&
        announced > maxBytes)
        return 0;
    DWORD available = 0;
    if (!InternetQueryDataAvailable(h.Request, &available, 0, 0) || available == 0) return 0;

    DeleteFileW(localPath);
    HANDLE file = CreateFileW(localPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    BOOL ok = CopyBody(h.Request, file, available, maxBytes);
    if (!CloseHandle(file)) ok = FALSE;
    if (!ok) {
        // A cut or refused body must never be taken for the firmware.
        DeleteFileW(localPath);
        return 0;
    }
    return 1;
}
