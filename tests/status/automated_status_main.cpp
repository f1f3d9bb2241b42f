// The status utility as a language monitor starts it, with a user in front of it: the real
// utility (its code and resources) whose alert the automation answers, so that a suite can follow
// a whole run across processes, from the printer's error to the answer the printer receives. The
// suite puts this program in place of status.exe; the environment says what the user does:
//   TRV_STATUS_TEST_REPORT  host path: what the alert showed and what the user was told
//   TRV_STATUS_TEST_CLICK   the control id the user clicks once the alert shows (none: no click)
//   TRV_STATUS_TEST_PNG     host path of a picture of the alert
//   TRV_STATUS_TEST_HOLD    host path of a FIFO: the run waits, before it does anything, until the
//                           suite writes to it (or closes it): a utility that starts late
// Only the first run that shows its alert acts: a run that finds the report already written leaves
// its alert alone (the monitor starts the utility again while the printer's error stands).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plat/automation.hpp"
#include "plat/platform.h"
#include "status/alert/desktop_alert.h"
#include "status/dialogs/display_dialog.h"
#include "status/model/resource_ids.h"
#include "status/app/status_app.h"
#include "status/dialogs/status_program.h"

namespace {

namespace au = plat::automation;

std::string Utf8(const std::u16string& text) {
    std::string out;
    for (char16_t c : text) {
        if (c == u'\n') {
            out += "\\n";
        } else if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string Text(HWND window) {
    WCHAR text[1024] = {};
    if (window) GetWindowTextW(window, text, 1024);
    return text;
}

std::string Button(HWND content, int id) {
    HWND button = GetDlgItem(content, id);
    return std::string(IsWindowVisible(button) ? "shown " : "hidden ") + Utf8(Text(button));
}

// Waits until the suite lets the run go on: it opens the FIFO for writing once it sees this run
// waiting, and writes to it (or closes it) to let it go.
void WaitToBeLetGo(const char* fifo) {
    int fd = open(fifo, O_RDONLY);
    if (fd < 0) return;
    char go = 0;
    while (read(fd, &go, 1) < 0 && errno == EINTR) {
    }
    close(fd);
}

} // namespace

int main(int argc, char** argv) {
    if (const char* hold = std::getenv("TRV_STATUS_TEST_HOLD")) WaitToBeLetGo(hold);
    const char* reportPath = std::getenv("TRV_STATUS_TEST_REPORT");
    const char* click = std::getenv("TRV_STATUS_TEST_CLICK");
    const char* png = std::getenv("TRV_STATUS_TEST_PNG");
    const bool first = reportPath && access(reportPath, F_OK) != 0;
    std::string report;
    if (first) {
        au::OnDialog(au::Match::Template(IDD_STATUS_DIALOG), [&](au::Dialog&, const au::DialogEvent&) {
            HWND alert = FindWindowW(ALERT_CLASS_NAME, nullptr);
            HWND content = alert ? GetDlgItem(alert, ALERT_CONTENT_ID) : nullptr;
            if (!content) return;
            report += "caption=" + Utf8(Text(alert)) + "\n";
            report += "text=" + Utf8(Text(GetDlgItem(content, IDC_MESSAGE_TEXT))) + "\n";
            report += "printer=" + Utf8(Text(GetDlgItem(content, IDC_PRINTER_NAME))) + "\n";
            report += "port=" + Utf8(Text(GetDlgItem(content, IDC_PORT_NAME))) + "\n";
            report += "button1=" + Button(content, IDC_ANSWER1_BUTTON) + "\n";
            report += "button2=" + Button(content, IDC_ANSWER2_BUTTON) + "\n";
            report += "install=" + Button(content, IDC_INSTALL_BUTTON) + "\n";
            if (StatusProgram.Alert)
                report += "picture=" + std::to_string(static_cast<CDisplayDlg*>(StatusProgram.Alert->Content())->PictureId) + "\n";
            if (png) TrvSaveWindowPng(alert, png);
            // The click runs the answer to its end, a message to the user included.
            if (click) au::Dialog(content).Click(std::atoi(click));
            // Written while this run still holds the utility's mutex, so that no later run acts too;
            // whole or not at all, as the suite reads it once it is there.
            std::string part = std::string(reportPath) + ".part";
            if (std::FILE* out = std::fopen(part.c_str(), "w")) {
                std::fputs((report + "end\n").c_str(), out);
                std::fclose(out);
                std::rename(part.c_str(), reportPath);
            }
        });
        au::OnDialog(au::Match::Kind(au::DialogKind::MessageBox), [&](au::Dialog& d, const au::DialogEvent& e) {
            report += "message=" + Utf8(e.text) + "\n";
            d.End(IDOK);
        }, 0);
    }
    au::Enable(true);
    return RunStatusProgramWithArguments(argc, argv);
}
