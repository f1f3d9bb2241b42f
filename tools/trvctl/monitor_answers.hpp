// What a printer's language monitor answers to trvctl's questions, and why it gives no answer:
// each reason names the side that did not answer (the spooler service, the monitor, the printer)
// or what held the printer.
#pragma once

#include <string>

#include "plat/platform.h"

namespace trvctl {

// The reason of a request to a monitor that gave no answer (the result of GetPrinterData).
std::string MonitorFailureText(DWORD result);

} // namespace trvctl
