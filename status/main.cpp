// The status utility: started by a language monitor with the printer's name (in double quotes on
// its command line) as its only argument.
#include <string>

#include "plat/kernel.h"
#include "status/status_app.h"

int main(int argc, char** argv) {
    std::u16string printer;
    if (argc > 1 && argv[1][0]) {
        int n = MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, nullptr, 0);
        if (n > 0) {
            printer.resize(size_t(n));
            MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, printer.data(), n);
            printer.resize(size_t(n - 1));
        }
    }
    return RunStatusProgram(printer.c_str());
}
