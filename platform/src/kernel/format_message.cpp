// FormatMessage of system error numbers: the texts the layer's own calls report (files, handles,
// parameters, printing, the machine root's store and the socket errors). Other message sources
// are not served.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "kernel/error_text.hpp"

#include "plat/errors.h"
#include "plat/kernel.h"

namespace {

struct MessageText {
    DWORD Id;
    const char* Text;
};

// Searched front to back for the first entry with the id; an id missing from the table has no text
// at all.
const MessageText SystemMessages[] = {
    {ERROR_SUCCESS, "The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, "Access is denied."},
    {ERROR_INVALID_DATA, "The data is invalid."},
    {ERROR_HANDLE_EOF, "Reached the end of the file."},
    {ERROR_INVALID_HANDLE, "The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, "Not enough memory is available to complete this operation."},
    {ERROR_WRITE_FAULT, "The device cannot be written to."},
    {ERROR_READ_FAULT, "The device cannot be read from."},
    {ERROR_NOT_SUPPORTED, "The request is not supported."},
    {ERROR_PRINT_CANCELLED, "The print job was cancelled."},
    {ERROR_INVALID_PARAMETER, "A parameter is not valid."},
    {ERROR_INSUFFICIENT_BUFFER, "The buffer passed is too small for the data."},
    {ERROR_INVALID_LEVEL, "The information level is not valid."},
    {ERROR_MOD_NOT_FOUND, "The module could not be found."},
    {ERROR_BUSY, "The resource is in use."},
    {ERROR_MORE_DATA, "More data is available than the buffer holds."},
    {ERROR_DEVICE_NOT_CONNECTED, "The device is not connected."},
    {ERROR_CANCELLED, "The operation was cancelled by the user."},
    {ERROR_TIMEOUT, "The operation did not complete within its time-out."},
    {ERROR_UNKNOWN_PORT, "The port is unknown."},
    {ERROR_INVALID_PRINTER_NAME, "The printer name is not valid."},
    {ERROR_CANTOPEN, "The store cannot be opened."},
    {ERROR_CANTREAD, "The store cannot be read."},
    {ERROR_CANTWRITE, "The store cannot be written."},
    {TRV_ERROR_NO_MACHINE_ROOT, "There is no machine root (trvctl init makes one)."},
    {TRV_ERROR_STORE_DAMAGED, "The store is damaged: a table, a page or its log cannot be read."},
    {TRV_ERROR_STORE_ACCESS_DENIED, "The store cannot be opened: permission denied."},
    {TRV_ERROR_ROOT_OF_ANOTHER_USER, "The machine root belongs to another user: only its owner may use it."},
    {TRV_ERROR_PORT_FILE_IS_LINK, "The port's file is a symbolic link: a file port does not write through a link."},
    {TRV_ERROR_PORT_FILE_OF_ANOTHER_USER, "The port's file belongs to another user than the machine root's owner."},
    {TRV_ERROR_PORT_FILE_NOT_REGULAR, "The port's file is no regular file (a device, a pipe or a folder)."},
    {ERROR_DISK_FULL, "There is not enough space on the disk."},
    {ERROR_TOO_MANY_OPEN_FILES, "The system cannot open the file: too many files are open."},
    {WSAEINTR, "A blocking call was interrupted."},
    {10009, "The socket handle is not valid."},                              // WSAEBADF
    {10013, "Access to the socket was denied."},                             // WSAEACCES
    {10014, "An address given to a socket call is not valid."},              // WSAEFAULT
    {WSAEINVAL, "An argument of a socket call is not valid."},
    {10024, "Too many sockets are open."},                                   // WSAEMFILE
    {WSAEWOULDBLOCK, "A non-blocking socket call could not complete at once."},
    {10038, "The handle is not a socket."},                                  // WSAENOTSOCK
    {WSAEADDRINUSE, "The address and port are already in use."},
    {10049, "The address is not valid on this machine."},                    // WSAEADDRNOTAVAIL
    {10050, "The network is down."},                                         // WSAENETDOWN
    {WSAENETUNREACH, "The network cannot be reached."},
    {WSAECONNABORTED, "The connection was aborted on this machine."},
    {WSAECONNRESET, "The connection was reset by the peer."},
    {10055, "No buffer space is available for the socket."},                 // WSAENOBUFS
    {WSAENOTCONN, "The socket is not connected."},
    {10058, "The socket has been shut down."},                               // WSAESHUTDOWN
    {WSAETIMEDOUT, "The peer did not answer within the time-out."},
    {WSAECONNREFUSED, "The peer refused the connection."},
    {WSAEHOSTUNREACH, "The host cannot be reached."},
    {WSANOTINITIALISED, "Windows Sockets have not been started for this program."},
    {WSAHOST_NOT_FOUND, "The host name is not known."},
};

// nullptr when the id is not in the table.
const char* SystemText(DWORD id) {
    for (const MessageText& m : SystemMessages)
        if (m.Id == id) return m.Text;
    return nullptr;
}

// The message as it goes out: with a line break at its end, or without any line break when the
// caller asked for one line (FORMAT_MESSAGE_MAX_WIDTH_MASK).
bool Message(DWORD flags, DWORD id, std::string* text) {
    // Only the system table is served. FROM_STRING or FROM_HMODULE fails with
    // ERROR_INVALID_PARAMETER, even when FROM_SYSTEM is set too.
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) ||
        (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const char* found = SystemText(id);
    if (!found) {
        // An id without text fails with ERROR_MR_MID_NOT_FOUND, and FormatMessage returns 0.
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return false;
    }
    *text = found;
    // Any nonzero width bits drop the "\r\n" entirely; no wrapping to that width is done.
    if ((flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) == 0) *text += "\r\n";
    return true;
}

// Copies the message into the caller's buffer, or into one LocalAlloc makes for it; the
// characters stored without the terminator, 0 on failure.
template <class Char>
DWORD Deliver(DWORD flags, const std::basic_string<Char>& text, Char* buffer, DWORD size) {
    DWORD chars = static_cast<DWORD>(text.size());
    Char* out = buffer;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER, buffer is the address of a pointer that receives the
    // new block, and size is only a minimum count of characters to allocate.
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        if (!buffer) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        // The block holds the text plus terminator, or size characters if that is more: a
        // 10-character text with size 0 gets 11 characters, with size 64 gets 64.
        DWORD room = chars + 1 > size ? chars + 1 : size;
        // Made by LocalAlloc, so the caller gives it back with LocalFree.
        out = static_cast<Char*>(LocalAlloc(LMEM_FIXED, room * sizeof(Char)));
        if (!out) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        *reinterpret_cast<Char**>(buffer) = out;
    } else if (!buffer || size < chars + 1) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, text.data(), chars * sizeof(Char));
    out[chars] = 0;
    return chars;
}

} // namespace

// Gives a text to set inside a sentence: trailing dots and spaces are cut and the first letter
// lowered, so "Access is denied." becomes "access is denied". An unknown error gives an empty
// string.
std::string plat::ErrorText(DWORD error) {
    const char* found = SystemText(error);
    std::string text = found ? found : "";
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

PLATAPI DWORD TrvErrorText(DWORD error, LPSTR buffer, DWORD size) {
    // Nothing is written and no last error is set.
    if (!buffer || size == 0) return 0;
    const std::string text = plat::ErrorText(error);
    // Longer texts are cut to fit: with size 8, "access is denied" becomes "access " and 7 is
    // returned.
    const size_t copied = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), copied);
    buffer[copied] = 0;
    return static_cast<DWORD>(copied);
}

PLATAPI DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                             LPSTR buffer, DWORD size, va_list* arguments) {
    std::string text;
    // 0 means failure; Message or Deliver has set the last error.
    if (!Message(flags, messageId, &text)) return 0;
    return Deliver(flags, text, buffer, size);
}

PLATAPI DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                             LPWSTR buffer, DWORD size, va_list* arguments) {
    std::string text;
    if (!Message(flags, messageId, &text)) return 0;
    // Each byte becomes one UTF-16 unit, so the character count is the same as in the narrow text.
    std::u16string wide(text.begin(), text.end()); // the texts are plain ASCII
    return Deliver(flags, wide, buffer, size);
}
