// trvsim: the printer simulator and job decoder of the project.
//   trvsim decode JOBFILE --out DIR [--head-position 0-100] [--family 1|3]
//   trvsim serve --family main|sarnet [--host H] [--job-port N] [--status-port N] [--device PATH]
//                [--control PATH] [--out DIR] [--print-time MS]
//   trvsim ctl --socket PATH COMMAND [ARGS...]
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "decode_output.h"
#include "job_decoder.h"
#include "simulator.h"
#include "socket_util.h"

using namespace trvsim;

namespace {

// Printed on stderr for each refused command line and on stdout for help; the exit codes it gives
// for decode are the ones Decode returns.
const char* kUsage =
    "usage:\n"
    "  trvsim decode JOBFILE --out DIR [--head-position 0-100] [--family 1|3]\n"
    "      split a job file into cards and sides, check its format, write one PNG per panel, a\n"
    "      composite per side and summary.json; exit 0 when it is valid, 1 with violations, 2 when\n"
    "      the file cannot be read or an option is refused\n"
    "  trvsim serve --family main|sarnet [--host 127.0.0.1] [--job-port 9100] [--status-port 9120]\n"
    "               [--device SOCKETPATH] [--control SOCKETPATH] [--out DIR] [--print-time MS]\n"
    "      run a simulated printer until SIGINT or SIGTERM; port 0 picks a free port, -1 none\n"
    "  trvsim ctl --socket SOCKETPATH COMMAND [ARGS...]\n"
    "      send one command to a running simulator's control socket (\"help\" lists them)\n";

// Options "--name value" after the command word; plain words go to positional. With
// optionsFirst, everything after the first plain word is plain (the words of a control command).
bool ParseOptions(int argc, char** argv, int first, std::map<std::string, std::string>* options,
                  std::vector<std::string>* positional, bool optionsFirst = false) {
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        // A word starting with "--" is an option unless optionsFirst is set and a plain word was
        // already seen, so "ctl --socket S cmd --x 5" puts "cmd", "--x" and "5" into positional. A
        // repeated option keeps its last value.
        if (a.rfind("--", 0) == 0 && !(optionsFirst && !positional->empty())) {
            // An option as the last word has no value, and the whole parse fails.
            if (i + 1 >= argc) {
                std::fprintf(stderr, "trvsim: %s needs a value\n", a.c_str());
                return false;
            }
            (*options)[a.substr(2)] = argv[++i];
        } else {
            positional->push_back(a);
        }
    }
    return true;
}

// The printhead positions a printer reports (its status field 16).
constexpr int kMostHeadPosition = 100;

bool ToInt(const std::string& text, int* out) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    // strtol leaves end at the first unused character, so "12x" is refused by *end; an empty text
    // would pass that test as 0, hence the empty check. The range -1 to 65535 covers ports, where
    // -1 means no listener, and the print time in milliseconds.
    if (text.empty() || *end || v < -1 || v > 65535) return false;
    *out = int(v);
    return true;
}

int Decode(int argc, char** argv) {
    std::map<std::string, std::string> opt;
    std::vector<std::string> pos;
    // Exactly one plain word, the job file, and an --out folder are required.
    if (!ParseOptions(argc, argv, 2, &opt, &pos) || pos.size() != 1 || !opt.count("out")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    DecodeOptions options;
    if (opt.count("head-position") &&
        (!ToInt(opt["head-position"], &options.headPosition) || options.headPosition < 0 ||
         options.headPosition > kMostHeadPosition)) {
        std::fprintf(stderr, "trvsim: --head-position takes the printhead position the printer reports, 0 to %d\n",
                     kMostHeadPosition);
        return 2;
    }
    if (opt.count("family") && (!ToInt(opt["family"], &options.family) || (options.family != 1 && options.family != 3))) {
        std::fprintf(stderr, "trvsim: --family takes 1 or 3\n");
        return 2;
    }
    // Only a file is read: a folder or a device (a pipe would wait for a writer) is not a job.
    std::error_code error;
    // The error_code form reports a missing path as false instead of throwing; the same code is
    // reused by exists below only to choose the message.
    if (!std::filesystem::is_regular_file(pos[0], error)) {
        std::fprintf(stderr, "trvsim: cannot read %s: %s\n", pos[0].c_str(),
                     std::filesystem::exists(pos[0], error) ? "not a file" : "no such file");
        return 2;
    }
    std::ifstream in(pos[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "trvsim: cannot read %s\n", pos[0].c_str());
        return 2;
    }
    // Reads the whole file into memory at once; the extra parentheses keep this a variable
    // definition rather than a function declaration.
    Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only bad() marks a failed read; reaching end of file is expected.
    if (in.bad()) {
        std::fprintf(stderr, "trvsim: cannot read %s\n", pos[0].c_str());
        return 2;
    }
    DecodeResult result = DecodeJob(ByteView(data), options);
    if (!WriteDecodeOutput(opt["out"], result, options.headPosition)) {
        std::fprintf(stderr, "trvsim: cannot write into %s\n", opt["out"].c_str());
        return 2;
    }
    std::printf("family %d, %zu card(s), %zu raw document(s), %zu violation(s)\n", result.family,
                result.cards.size(), result.raw.size(), result.violations.size());
    for (const Violation& v : result.violations) std::printf("  at %llu: %s\n", (unsigned long long)v.offset, v.message.c_str());
    // Exit 0 for a valid job and 1 when any violation was found, matching the usage text.
    return result.violations.empty() ? 0 : 1;
}

int Serve(int argc, char** argv) {
    std::map<std::string, std::string> opt;
    std::vector<std::string> pos;
    if (!ParseOptions(argc, argv, 2, &opt, &pos) || !pos.empty() || !opt.count("family")) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    SimulatorOptions options;
    if (opt["family"] == "main") options.family = Family::Main;
    else if (opt["family"] == "sarnet") options.family = Family::Sarnet;
    else {
        std::fprintf(stderr, "trvsim: --family takes main or sarnet\n");
        return 2;
    }
    if (opt.count("host")) options.host = opt["host"];
    // A time of -1 passes ToInt and becomes 0 ms below; lower values are refused by ToInt.
    int printTime = 2000;
    // A port above 65535 or below -1 is refused here; 0 asks the kernel for any free port.
    if ((opt.count("job-port") && !ToInt(opt["job-port"], &options.jobPort)) ||
        (opt.count("status-port") && !ToInt(opt["status-port"], &options.statusPort)) ||
        (opt.count("print-time") && !ToInt(opt["print-time"], &printTime))) {
        std::fprintf(stderr, "trvsim: a port or time is not a number\n");
        return 2;
    }
    options.printTimeMs = uint32_t(printTime < 0 ? 0 : printTime);
    if (opt.count("device")) options.devicePath = opt["device"];
    if (opt.count("control")) options.controlPath = opt["control"];
    if (opt.count("out")) options.outDir = opt["out"];

    // The signals are taken by sigwait below; every thread started from here inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked before the Simulator starts its threads, so they inherit the mask: a SIGINT then
    // cannot reach a worker thread, where its default action would end the process, and sigwait
    // takes it in this thread instead.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    Simulator sim(options);
    std::string error;
    if (!sim.Start(&error)) {
        std::fprintf(stderr, "trvsim: %s\n", error.c_str());
        return 1;
    }
    // The listener lines go out before the wait so a caller reading stdout learns the chosen
    // ports; the flush matters when stdout is a pipe and so fully buffered.
    for (const std::string& line : sim.ListenerLines()) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    int sig = 0;
    sigwait(&signals, &sig);
    sim.Stop();
    std::printf("stopped (%s)\n", sig == SIGINT ? "SIGINT" : "SIGTERM");
    return 0;
}

int Ctl(int argc, char** argv) {
    std::map<std::string, std::string> opt;
    std::vector<std::string> pos;
    // optionsFirst keeps "--" words after the command word as part of the command sent to the
    // simulator.
    if (!ParseOptions(argc, argv, 2, &opt, &pos, true) || !opt.count("socket") || pos.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    int fd = ConnectUnix(opt["socket"]);
    if (fd < 0) {
        std::fprintf(stderr, "trvsim: cannot connect to %s\n", opt["socket"].c_str());
        return 2;
    }
    std::string line;
    // The words are joined by single spaces into one newline-ended line, so "a" and "b" become "a
    // b\n".
    for (const std::string& p : pos) line += (line.empty() ? "" : " ") + p;
    line += "\n";
    SendAll(fd, reinterpret_cast<const uint8_t*>(line.data()), line.size());
    std::string reply;
    char buf[4096];
    // The answer ends with a line "OK" or a line beginning "ERR".
    for (;;) {
        long n = RecvSome(fd, reinterpret_cast<uint8_t*>(buf), sizeof buf);
        if (n <= 0) break;
        reply.append(buf, size_t(n));
        // The search starts two bytes before the end to skip the final newline, so tail is the
        // last complete line: for "x\nOK\n" (5 bytes) it starts at 3, finds the newline at 1, and
        // tail is "OK\n". With fewer than two bytes, size-2 wraps around, fails the comparison,
        // and the search starts at 0.
        size_t last = reply.rfind('\n', reply.size() - 2 < reply.size() ? reply.size() - 2 : 0);
        std::string tail = reply.substr(last == std::string::npos ? 0 : last + 1);
        // Reading stops once the answer ends in a newline and its last line is "OK" or starts with
        // "ERR"; otherwise it goes on until the simulator closes the connection or an error.
        if (!reply.empty() && reply.back() == '\n' && (tail == "OK\n" || tail.rfind("ERR", 0) == 0)) break;
    }
    CloseFd(fd);
    std::fputs(reply.c_str(), stdout);
    // Exit 0 only when the answer ends in "OK\n"; an ERR line or an answer cut short gives 1.
    return reply.size() >= 3 && reply.compare(reply.size() - 3, 3, "OK\n") == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "help")) {
        // With no arguments the usage is an error on stderr with exit 2; when help is asked for it
        // goes to stdout with exit 0.
        std::fputs(kUsage, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    std::string command = argv[1];
    if (command == "decode") return Decode(argc, argv);
    if (command == "serve") return Serve(argc, argv);
    if (command == "ctl") return Ctl(argc, argv);
    std::fprintf(stderr, "trvsim: unknown command %s\n", command.c_str());
    std::fputs(kUsage, stderr);
    return 2;
}
