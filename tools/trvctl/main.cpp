// trvctl: administers a machine root. `trvctl [--root DIR] <command> ...`; TRV_ROOT chooses the
// root otherwise. Exit codes: 0 done, 1 the operation failed, 2 the command line is wrong.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "cli.hpp"
#ifdef TRVCTL_HAVE_RES
#include "res_commands.h"
#endif

using namespace trvctl;

namespace {

// The help text that Usage prints on standard output. The res lines are in it only when the build
// defines TRVCTL_HAVE_RES, the same condition under which main dispatches "res".
const char* const kUsage =
    "usage: trvctl [--root DIR] <command> ...\n"
    "The machine root is DIR, else $TRV_ROOT, else ~/.local/share/trv; init makes it, and every\n"
    "other command needs a root that init made.\n"
    "\n"
    "commands:\n"
    "  init                                make the root, install the built modules and colour\n"
    "                                      tables into the driver directory, register the\n"
    "                                      monitors and the driver under every model name (taken\n"
    "                                      from $TRV_OUT_DIR, else trvctl's own folder)\n"
    "  printer add NAME --model DRIVER --port PORT\n"
    "                                      add a printer with the driver's default settings;\n"
    "                                      PORT: FILE:, a file path, USB001, LPT1:,\n"
    "                                      IP_<address> or <host>:<port>\n"
    "  printer list                        name, driver and port of every printer\n"
    "  printer summary                     one line a printer: model, family, card and colour\n"
    "                                      correction of its default settings record\n"
    "  printer remove NAME                 delete a printer\n"
    "  printer status NAME                 what the printer's language monitor keeps: state,\n"
    "                                      message, model, firmware, panels, cleaning, head\n"
    "                                      position; for the second family state, model,\n"
    "                                      serial, firmware, cards, film and cleaning (what the\n"
    "                                      monitor answers needs the root's spooler service)\n"
    "  printer report NAME                 the printer's report as its monitor builds it\n"
    "  port list                           every port: its kind and where it leads\n"
    "  port device PORT SOCKET             a USB or parallel port reaches its printer through\n"
    "                                      the device socket SOCKET (a printer simulator's);\n"
    "                                      \"\" returns to the root's default socket\n"
    "                                      (ROOT/run/devices/usb001.sock for USB001)\n"
    "  job list [PRINTER]                  the queue: id, printer, document, status and size of\n"
    "                                      every job of the printer, or of every printer\n"
    "  job delete PRINTER ID               delete a job (a user its own, an administrator any);\n"
    "                                      a job being printed is aborted at the printer\n"
    "  job restart PRINTER ID              send a job again from its start (one held in error,\n"
    "                                      say, that may have printed)\n"
    "  data get PRINTER VALUE              show a printer-data value\n"
    "  data set PRINTER VALUE (--dword N | --sz TEXT | --binary HEX)\n"
    "  data delete PRINTER VALUE\n"
    "  reg get HKLM|HKCU\\PATH [VALUE]      show a value, or the key's values and subkeys\n"
    "  reg set HKLM|HKCU\\PATH VALUE (--dword N | --sz TEXT | --binary HEX)\n"
    "  reg delete HKLM|HKCU\\PATH [VALUE]   delete a value, or the key (when it has no subkeys)\n"
    "  devmode PRINTER [--hex]             the printer's default settings record as fields,\n"
    "                                      or its stored bytes in hex\n"
    "  sheet PRINTER document|printer [--page N] [--look classic|modern] [--lang CODE]\n"
    "        [--dpi 96|120|144] --png FILE\n"
    "                                      show the printer's document or printer property\n"
    "                                      sheet as an application opens it, choose page N\n"
    "                                      (from 0) and write the sheet as a PNG picture;\n"
    "                                      CODE is a language library's code (eng, deu, jpn,\n"
    "                                      ...); the sheet is closed with Cancel\n"
#ifdef TRVCTL_HAVE_RES
    "  res strings|string|dialogs|bitmaps MODULE ...\n"
    "                                      what a built resource module holds\n"
#endif
    "  help                                this text\n";

// Asking for help is no error, so the exit code is kOk.
int Usage() {
    std::fputs(kUsage, stdout);
    return kOk;
}

} // namespace

int main(int argc, char** argv) {
    int i = 1;
    std::string root;
    // Options are read only before the command word: the loop stops at the first argument that
    // does not start with '-'. For example, in `trvctl --root /tmp/r printer list` the loop takes
    // argv[1] and argv[2] and leaves i at 3. Any option after the command word goes to the
    // command's Args instead.
    while (i < argc && argv[i][0] == '-') {
        std::string option = argv[i];
        if (option == "--help" || option == "-h") return Usage();
        if (option == "--root") {
            // An empty folder name is refused just as a missing one is, so an empty root below can
            // only mean that no --root was given.
            if (i + 1 >= argc || !*argv[i + 1]) return BadArgs("--root needs a folder");
            root = argv[i + 1];
            i += 2;
            continue;
        }
        return BadArgs("unknown option " + option);
    }
    if (i >= argc) return BadArgs("no command given");
    // Without --root this code sets neither TRV_ROOT nor TrvSetRoot.
    if (!root.empty()) {
        std::error_code ec;
        // The folder is made absolute and normalised first, so that a program started with another
        // working directory finds the same root. For example, "r/../x" given in /home/u becomes
        // /home/u/x. An error here means the path could not be made absolute.
        std::string absolute = std::filesystem::absolute(root, ec).lexically_normal().string();
        if (ec) return BadArgs("--root: bad folder " + root);
        // Programs that trvctl starts (the printer's initialise event) work on the same root.
        setenv("TRV_ROOT", absolute.c_str(), 1);
        // This process uses the same absolute form that it exports, so trvctl and the programs it
        // starts agree on the root.
        TrvSetRoot(absolute.c_str());
    }

    std::string command = argv[i];
    // Args starts at the word after the command. For `trvctl printer add P --model D --port FILE:`
    // it starts at "add".
    Args args(argc, argv, i + 1);
    // help and init are handled before any store check: help needs no root, and init is what makes
    // one.
    if (command == "help") return Usage();
    if (command == "init") return RunInit(args);
#ifdef TRVCTL_HAVE_RES
    // RunResCommand gets argv from the command word on, so its argv[0] is "res" and argv[1] is its
    // subcommand. It needs no root.
    if (command == "res") return RunResCommand(argc - i, argv + i);
#endif
    // The commands on an existing root's store.
    static const struct {
        const char* name;
        int (*run)(Args&);
    } kStoreCommands[] = {{"printer", RunPrinter}, {"port", RunPort},       {"data", RunData},
                          {"reg", RunReg},         {"devmode", RunDevmode}, {"sheet", RunSheet},
                          {"job", RunJob}};
    for (const auto& c : kStoreCommands) {
        if (command != c.name) continue;
        // RequireStore runs only after a name matched, so a misspelt command is reported as
        // unknown and not as a missing root. Its nonzero code is returned unchanged.
        if (int rc = RequireStore()) return rc;
        return c.run(args);
    }
    // The word matched no command, so the exit code comes from BadArgs.
    return BadArgs("unknown command " + command);
}
