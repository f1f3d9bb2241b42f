/*
 * Turns the result code of a request to a printer's language monitor into the reason shown to the
 * user: five known codes get fixed sentences, and any other code gets ErrorText's wording after a
 * fixed lead.
 */
#include "monitor_answers.hpp"

#include "cli.hpp"

namespace trvctl {

std::string MonitorFailureText(DWORD result) {
    switch (result) {
    case ERROR_FILE_NOT_FOUND: return "no spooler service or monitor answers for the printer";
    case ERROR_TIMEOUT: return "the spooler service did not answer in time";
    case ERROR_BUSY: return "the monitor could not answer: a job or another request holds the printer";
    case ERROR_NOT_READY: return "the printer does not answer";
    case ERROR_INVALID_DATA: return "the printer's reply was out of step";
    default: return "the monitor could not answer: " + ErrorText(result);
    }
}

} // namespace trvctl
