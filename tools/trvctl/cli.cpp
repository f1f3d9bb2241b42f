/*
 * Holds trvctl's shared helpers. Error reporting turns a platform error value into a short reason,
 * and UTF-8 and UTF-16 text is converted through the platform's code-page calls. A printer is
 * opened with the highest rights granted. Args consumes options from the word list so that Finish,
 * called after every Option and Flag, can report what is left.
 */
#include "cli.hpp"

#include <cstdio>

namespace trvctl {

int RequireStore() {
    char message[8192] = {};
    if (!TrvCheckMachineRoot(message, sizeof message)) return Failed(message);
    return kOk;
}

bool OpenWithUsersRights(const std::u16string& name, HANDLE* printer) {
    // OpenPrinterW takes a writable name, so the name is copied.
    std::u16string text = name;
    PRINTER_DEFAULTSW administer{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (OpenPrinterW(text.data(), printer, &administer)) return true;
    // Only a refusal of access retries for use; any other failure keeps the first call's error.
    if (GetLastError() != ERROR_ACCESS_DENIED) return false;
    PRINTER_DEFAULTSW use{nullptr, nullptr, PRINTER_ACCESS_USE};
    return OpenPrinterW(text.data(), printer, &use);
}

int BadArgs(const std::string& message) {
    std::fprintf(stderr, "trvctl: %s\n(trvctl --help lists the commands)\n", message.c_str());
    return kBadArgs;
}

int Failed(const std::string& message, DWORD error) {
    std::fprintf(stderr, "trvctl: %s: %s\n", message.c_str(), ErrorText(error).c_str());
    return kFailed;
}

int Failed(const std::string& message) {
    std::fprintf(stderr, "trvctl: %s\n", message.c_str());
    return kFailed;
}

std::string ErrorText(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return "not found";
    case ERROR_PATH_NOT_FOUND: return "path not found";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_INVALID_HANDLE: return "invalid handle";
    case ERROR_INVALID_PARAMETER: return "invalid parameter";
    case ERROR_INVALID_NAME: return "invalid name";
    case ERROR_MOD_NOT_FOUND: return "module not found";
    case ERROR_PROC_NOT_FOUND: return "entry point not found";
    case ERROR_KEY_DELETED: return "the key has been deleted";
    case ERROR_UNKNOWN_PORT: return "unknown port";
    case ERROR_UNKNOWN_PRINTER_DRIVER: return "unknown printer driver (run trvctl init first)";
    case ERROR_INVALID_PRINTER_NAME: return "no such printer";
    case ERROR_TIMEOUT: return "the spooler service did not answer in time";
    case ERROR_PRINTER_ALREADY_EXISTS: return "the printer already exists";
    case ERROR_PRINTER_DELETED: return "the printer has been deleted";
    default: break;
    }
    // The layer's own texts (the machine root's store among them), as one line in lower case.
    char text[512];
    // Without a layer text the reason is the number in decimal.
    if (!TrvErrorText(error, text, sizeof text)) return "error " + std::to_string(error);
    return text;
}

std::u16string Wide(std::string_view utf8) {
    if (utf8.empty()) return {};
    // The first call measures the output in UTF-16 units and the second converts; when measuring
    // fails the result is empty.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::u16string out(n > 0 ? n : 0, u'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string Utf8(std::u16string_view wide) {
    if (wide.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n,
                            nullptr, nullptr);
    return out;
}

Args::Args(int argc, char** argv, int first) {
    // Words start at argv[first], so the caller chooses how many leading words to skip.
    for (int i = first; i < argc; ++i) words_.emplace_back(argv[i]);
}

std::optional<std::string> Args::Option(const std::string& name) {
    for (size_t i = 0; i < words_.size(); ++i) {
        // Only the first occurrence is taken; a repeated option stays in the words and Finish
        // reports it as unknown.
        if (words_[i] != name) continue;
        if (i + 1 >= words_.size()) {
            error = name + " needs a value";
            // The bare name is dropped so that Finish reports the missing value, not an unknown
            // option.
            words_.erase(words_.begin() + i);
            return std::nullopt;
        }
        std::string value = words_[i + 1];
        words_.erase(words_.begin() + i, words_.begin() + i + 2);
        return value;
    }
    return std::nullopt;
}

bool Args::Flag(const std::string& name) {
    for (size_t i = 0; i < words_.size(); ++i) {
        if (words_[i] == name) {
            words_.erase(words_.begin() + i);
            return true;
        }
    }
    return false;
}

int Args::Finish() const {
    if (!error.empty()) return BadArgs(error);
    for (const auto& w : words_)
        if (w.size() > 2 && w.compare(0, 2, "--") == 0) return BadArgs("unknown option " + w);
    return kOk;
}

} // namespace trvctl
