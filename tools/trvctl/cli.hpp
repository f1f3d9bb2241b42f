// Shared pieces of trvctl's commands: exit codes, messages, text conversions and argument reading.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plat/platform.h"

namespace trvctl {

constexpr int kOk = 0;
constexpr int kFailed = 1;  // the operation failed; the reason is printed
constexpr int kBadArgs = 2; // the command line is wrong

// Prints "trvctl: <message>" and a pointer to --help on stderr; returns kBadArgs.
int BadArgs(const std::string& message);
// Prints "trvctl: <message>: <reason of error>" on stderr; returns kFailed.
int Failed(const std::string& message, DWORD error);
// Prints "trvctl: <message>" on stderr; returns kFailed.
int Failed(const std::string& message);
// A short reason for a platform error value.
std::string ErrorText(DWORD error);

std::u16string Wide(std::string_view utf8);
std::string Utf8(std::u16string_view wide);

// The command's words after the command name, with "--name value" options taken out.
class Args {
public:
    Args(int argc, char** argv, int first);
    // Takes "--name VALUE" out of the words; empty when absent. A name without a value is an error.
    std::optional<std::string> Option(const std::string& name);
    bool Flag(const std::string& name);
    // Words left once the options are taken; an unknown "--x" left over is reported by Finish.
    const std::vector<std::string>& Words() const { return words_; }
    std::string error; // set when an option lacks its value
    // kOk when no unknown option is left, else the bad-arguments exit code after the message.
    int Finish() const;

private:
    std::vector<std::string> words_;
};

// Every command but init works on an existing machine root: kOk when the root holds a store that
// opens whole, else the exit code after the layer's message (a missing root is never made here:
// init makes it).
int RequireStore();

// Runs a two-call enumeration of the layer, call(buffer, size, &needed, &count): true with the
// records in *buffer and their count, else false with the last error of the call that failed.
// An empty list is an answer; a store that cannot be read is not.
template <class Call>
bool Enumerate(Call call, std::vector<BYTE>* buffer, DWORD* count) {
    DWORD needed = 0;
    *count = 0;
    buffer->clear();
    if (call(nullptr, 0, &needed, count)) return true;
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return false;
    buffer->resize(needed);
    return call(buffer->data(), needed, &needed, count);
}

// Opens a printer with the rights its user has: for administration when the user may administer
// it, else for use (what a standard user's program gets). False with the last error set.
bool OpenWithUsersRights(const std::u16string& name, HANDLE* printer);

// The user-interface library of a driver name, as a platform path; empty when no such driver.
std::u16string ConfigFileOf(const std::u16string& driver);

// Commands: each returns the process's exit code.
int RunInit(Args& args);
int RunPrinter(Args& args);
int PrinterSummary(Args& args);
// printer status NAME and printer report NAME (cmd_printer_status.cpp).
int PrinterStatus(Args& args);
int PrinterReport(Args& args);
// port list|device (cmd_port.cpp).
int RunPort(Args& args);
int RunData(Args& args);
// job list|delete|restart (cmd_job.cpp).
int RunJob(Args& args);
int RunReg(Args& args);
int RunDevmode(Args& args);
int RunSheet(Args& args);

} // namespace trvctl
