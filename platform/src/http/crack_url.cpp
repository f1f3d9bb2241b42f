// InternetCrackUrlW: an http or https address split into its parts.
#include <cstring>
#include <string_view>

#include "plat/http.h"
#include "plat/kernel.h"

namespace {

// A span of the address by start index and length in characters; a default Part of {0, 0} answers
// as an empty string.
struct Part {
    size_t at = 0;
    size_t length = 0;
};

// Folds only a's ASCII capitals to lower case, so b must already be lower case; "HTTPS" matches
// u"https", but nothing matches u"Https".
bool SameNoCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? char16_t(a[i] + 32) : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// Answers one part: copied into the caller's buffer, or pointed at inside the address.
bool Answer(LPCWSTR url, Part part, LPWSTR* buffer, DWORD* length) {
    // Each part is reported in one of three ways: a caller buffer receives a copy, a null buffer
    // with a nonzero length receives a pointer into url, and a null buffer with zero length leaves
    // the part unreported.
    if (*buffer) {
        // The buffer must also fit the terminator: for a 4-character host a length of 4 fails and
        // reports 5 as needed. On success the length reported excludes the terminator.
        if (*length <= part.length) {
            *length = DWORD(part.length + 1);
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return false;
        }
        std::memcpy(*buffer, url + part.at, part.length * sizeof(WCHAR));
        (*buffer)[part.length] = 0;
        *length = DWORD(part.length);
    } else if (*length) {
        *buffer = const_cast<LPWSTR>(url + part.at);
        *length = DWORD(part.length);
    }
    return true;
}

} // namespace

PLATAPI BOOL InternetCrackUrlW(LPCWSTR url, DWORD urlLength, DWORD flags,
                               LPURL_COMPONENTSW c) {
    if (!url || !c || c->dwStructSize < sizeof(URL_COMPONENTSW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A urlLength of zero means url is null-terminated.
    std::u16string_view text(url, urlLength ? urlLength : std::char_traits<char16_t>::length(url));
    size_t colon = text.find(u"://");
    if (colon == std::u16string_view::npos || colon == 0) {
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return FALSE;
    }
    std::u16string_view schemeText = text.substr(0, colon);
    INTERNET_SCHEME scheme;
    INTERNET_PORT defaultPort;
    if (SameNoCase(schemeText, u"http")) {
        scheme = INTERNET_SCHEME_HTTP;
        defaultPort = INTERNET_DEFAULT_HTTP_PORT;
    } else if (SameNoCase(schemeText, u"https")) {
        scheme = INTERNET_SCHEME_HTTPS;
        defaultPort = INTERNET_DEFAULT_HTTPS_PORT;
    } else {
        SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
        return FALSE;
    }

    size_t authority = colon + 3;
    size_t pathAt = text.find_first_of(u"/?#", authority);
    if (pathAt == std::u16string_view::npos) pathAt = text.size();
    std::u16string_view auth = text.substr(authority, pathAt - authority);
    Part user, password, host;
    size_t hostAt = authority;
    // The last '@' splits user information from the host, and the first ':' inside the user
    // information splits user from password.
    if (size_t at = auth.rfind(u'@'); at != std::u16string_view::npos) {
        std::u16string_view info = auth.substr(0, at);
        size_t sep = info.find(u':');
        user = {authority, sep == std::u16string_view::npos ? info.size() : sep};
        if (sep != std::u16string_view::npos) password = {authority + sep + 1, info.size() - sep - 1};
        hostAt = authority + at + 1;
    }
    std::u16string_view hostPort = text.substr(hostAt, pathAt - hostAt);
    size_t portSep = std::u16string_view::npos;
    // A bracketed address literal is reported without its brackets: "[::1]:8080" gives host "::1",
    // and the port follows the ']'.
    if (!hostPort.empty() && hostPort[0] == u'[') {
        size_t close = hostPort.find(u']');
        if (close == std::u16string_view::npos) {
            SetLastError(ERROR_INTERNET_INVALID_URL);
            return FALSE;
        }
        host = {hostAt + 1, close - 1};
        if (close + 1 < hostPort.size()) {
            if (hostPort[close + 1] != u':') {
                SetLastError(ERROR_INTERNET_INVALID_URL);
                return FALSE;
            }
            portSep = close + 1;
        }
    } else {
        portSep = hostPort.find(u':');
        host = {hostAt, portSep == std::u16string_view::npos ? hostPort.size() : portSep};
    }
    if (host.length == 0) {
        SetLastError(ERROR_INTERNET_INVALID_URL);
        return FALSE;
    }
    INTERNET_PORT port = defaultPort;
    if (portSep != std::u16string_view::npos) {
        std::u16string_view digits = hostPort.substr(portSep + 1);
        unsigned value = 0;
        // At most five digits are accepted, so value stays below 100000 and cannot overflow before
        // the range check.
        if (digits.empty() || digits.size() > 5) {
            SetLastError(ERROR_INTERNET_INVALID_URL);
            return FALSE;
        }
        for (char16_t ch : digits) {
            if (ch < u'0' || ch > u'9') {
                SetLastError(ERROR_INTERNET_INVALID_URL);
                return FALSE;
            }
            value = value * 10 + unsigned(ch - u'0');
        }
        if (value == 0 || value > 65535) {
            SetLastError(ERROR_INTERNET_INVALID_URL);
            return FALSE;
        }
        port = INTERNET_PORT(value);
    }
    size_t extraAt = text.find_first_of(u"?#", pathAt);
    if (extraAt == std::u16string_view::npos) extraAt = text.size();
    Part path{pathAt, extraAt - pathAt};
    Part extra{extraAt, text.size() - extraAt};

    // The parts are answered in this order, and the first one that fails returns FALSE; parts
    // answered before it keep their values. nScheme and nPort are set only when every part
    // succeeds.
    if (!Answer(url, {0, colon}, &c->lpszScheme, &c->dwSchemeLength) ||
        !Answer(url, host, &c->lpszHostName, &c->dwHostNameLength) ||
        !Answer(url, user, &c->lpszUserName, &c->dwUserNameLength) ||
        !Answer(url, password, &c->lpszPassword, &c->dwPasswordLength) ||
        !Answer(url, path, &c->lpszUrlPath, &c->dwUrlPathLength) ||
        !Answer(url, extra, &c->lpszExtraInfo, &c->dwExtraInfoLength))
        return FALSE;
    c->nScheme = scheme;
    c->nPort = port;
    return TRUE;
}
