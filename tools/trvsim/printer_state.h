// The simulated printer: its state (ready, busy, error, film counts, identity, network settings,
// magnetic data, query lines), the log of what it received, the jobs it decoded, and the answers
// to every request of both families. The servers of simulator.h feed it; tests may use it directly.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bytes.h"
#include "job_decoder.h"
#include "sim_clock.h"

namespace trvsim {

enum class Family { Main, Sarnet };

// Where a request came from: the reply of the status channel ends differently from the device's.
enum class Channel { Status, Device, Job };
const char* ChannelName(Channel channel);

struct IpSettings {
    bool dynamic = false;
    uint32_t address = 0xC0A80164;  // 192.168.1.100, most significant byte first
    uint32_t mask = 0xFFFFFF00;
    uint32_t gateway = 0xC0A80101;
    uint32_t syslog = 0;
    uint64_t mac = 0x0012340000AB;  // 48 bits
    std::string hostname = "trvsim";
};

struct ErrorLogEntry {
    uint32_t code = 0, context = 0;
    uint64_t wallSeconds = 0;
};

// How the printer confirms a job it has taken whole (the job port's end of the stream, the device's
// document end): at once, once it has printed it; or it prints it at once and then confirms it
// late (lateMs later, real time), never (it keeps the connection open until the host goes), or
// drops the connection (a reset on the job port) instead of confirming.
enum class JobConfirm { AtOnce, Late, Never, Drop };

// How the printer takes a job (on the job port, or as the device's document), in real time: not at
// all (it accepts the connection or the document and reads nothing of it); at most slowBytes a
// second; and, on the job port, after the job's last byte it keeps the connection open and sends a
// byte each talkMs, printing the job only once it stops talking and closes in order. Then how it
// confirms the job.
struct JobPace {
    bool stall = false;
    uint32_t slowBytes = 0; // 0: as fast as the bytes come
    uint32_t talkMs = 0;    // 0: closes at once
    JobConfirm confirm = JobConfirm::AtOnce;
    uint32_t confirmLateMs = 0; // with JobConfirm::Late
};

struct PrinterState {
    Family family = Family::Main;
    // Identity.
    uint32_t model = 0x2;  // capability bits of status field 0 (0x2: the card can be flipped)
    std::string modelName = "Trelvo SIM";
    uint32_t staField2 = 0;  // picks the closing word of family-3 jobs
    std::string printerSerial = "SIM0000001", printheadSerial = "PH00000001";
    std::string firmware;  // "V3.12" (main range) or "1.05" (second family) unless set
    uint32_t fpgaVersion = 0x00010203;
    // Counts.
    uint32_t density = 150, handFeed = 0, totalCardsPrinted = 0, totalPanelsPrinted = 0, cardsOnPrinthead = 0;
    uint32_t cleansSinceShipped = 0, panelsSinceClean = 0, cardsSinceClean = 0, cardsBetweenCleans = 1000;
    uint32_t printheadPosition = 50;
    // Film.
    uint32_t filmCapacity = 300, filmShotsUsed = 0;
    std::string filmType = "YMCKO";
    uint32_t colourLength = 300, resinLength = 300, overlayLength = 300, filmManufacturer = 1;
    // Options reported in the status reply.
    uint32_t smartMode = 0, smartOffset = 0;
    bool ejectMode = false, eraseSpeed = false, horizontalEject = false;
    IpSettings ip;
    // Error state: number and detail (context for the second family); 0 when none.
    uint32_t errorCode = 0, errorDetail = 0;
    std::vector<ErrorLogEntry> errorLog;
    // Magnetic data of the last encoded card, tracks 1 to 3.
    std::array<std::string, 3> magTracks;
    std::vector<std::string> queryLines;
    uint32_t watermarkSlots = 2;
    // The second family's panel: the language of its menus (0 English, 3 French, ...).
    uint32_t guiLanguage = 0;
    bool apiSession = false;
    // Behaviour the control interface sets.
    bool offline = false, forcedBusy = false;
    // Jobs: connections to the job port are refused (reset); the next job (a job connection or a
    // device document) is cut off after dropJobAfter bytes, the connection reset; the device has
    // gone away (its connections are closed at once, a document in progress is lost).
    bool refuseJobs = false, dropNextJob = false, unplugged = false;
    uint64_t dropJobAfter = 0;
    JobPace jobPace;
    uint64_t busyUntilMs = 0;
    uint32_t printTimeMs = 2000;
    uint32_t slowMs = 0;
    bool dropNextReply = false, malformNextReply = false;
    // Replies: every reply goes out one byte each trickleMs; the next reply is longNextReply bytes
    // too long, or starts shiftNextReply bytes late (junk ahead of it); every reply, and every
    // answer to a control request of the device, runs on excessBytes bytes beyond its end; every
    // printer query number is answered with a line to skip, so that the query never ends.
    uint32_t trickleMs = 0, longNextReply = 0, shiftNextReply = 0, excessBytes = 0;
    bool endlessQuery = false;
    // Cards held while the printer is in error; OKY or retry prints them, CAN or cancel drops them.
    struct HeldCard {
        uint32_t job = 0;
        bool colour = false, resin = false;
        uint32_t sides = 0;
        std::array<std::string, 3> tracks;
    };
    std::vector<HeldCard> held;
};

struct JobRecord {
    uint32_t number = 0;
    std::string channel;
    std::string dir;  // output folder, empty without --out
    int family = 0;
    size_t cards = 0, violations = 0, bytes = 0;
    std::string status;  // "printed", "held", "cancelled", "raw"
};

// How one reply goes out: after a delay, cut short with the connection closed, scrambled, longer
// than it is, behind junk, or one byte at a time.
struct ReplyPlan {
    uint32_t delayMs = 0;
    bool drop = false;
    bool malformed = false;
    uint32_t extraBytes = 0; // the reply is this much too long
    uint32_t shiftBytes = 0; // junk ahead of the reply
    uint32_t excessBytes = 0; // junk behind the whole reply
    uint32_t trickleMs = 0;  // one byte each trickleMs
};

class Printer {
public:
    Printer(Family family, std::shared_ptr<SimClock> clock, std::string outDir = {});

    Family family() const { return family_; }
    SimClock& clock() { return *clock_; }

    // One request unit (a main-range frame or a second-family packet) from the status channel or
    // the device; answers the reply bytes, empty when the request has none.
    Bytes HandleRequest(ByteView unit, Channel channel);
    // A whole job as it arrived on the job port or between the device's document start and end.
    void HandleJob(ByteView job, Channel channel);
    // The device's control requests: the USB and parallel status bytes and the vendor requests.
    // False when the printer does not answer (off line, unknown code).
    bool DeviceControl(uint32_t code, ByteView input, uint32_t outputSize, Bytes* output);

    // The control interface: one command line in, the answer text out (ending "OK" or "ERR ...").
    std::string Control(const std::string& line);

    ReplyPlan TakeReplyPlan();
    // The reply's bytes as the plan has them go out: too long (a main-range reply inside its frame,
    // before its closing ETX; a second-family reply behind its end), behind junk, scrambled, with
    // junk behind its end.
    Bytes ShapeReply(Bytes reply, const ReplyPlan& plan) const;
    bool Offline();
    // A connection to the job port is refused (the printer is off line or refuses jobs).
    bool RefusesJobs();
    bool Unplugged();
    // Where the next job is to be cut off: true with the byte count once, when "drop-job" is set.
    bool TakeJobCut(uint64_t* after);
    JobPace Pace();
    bool Busy();
    PrinterState Snapshot();
    std::vector<std::string> Log();
    std::vector<JobRecord> Jobs();
    // Waits (real time, for the server threads) until n jobs were handled.
    bool WaitForJobs(size_t n, uint32_t realTimeoutMs);
    // Waits (real time) until a line of the log holds the text.
    bool WaitForLogLine(const std::string& text, uint32_t realTimeoutMs);
    void AddLog(const std::string& line);

private:
    Bytes MainRequest(ByteView unit, Channel channel);
    Bytes SarnetRequest(ByteView unit, Channel channel);
    void ApplyCommandWords(const std::vector<JobWord>& words, const std::string& text, Channel channel, Bytes* reply);
    Bytes StatusReply();
    Bytes QueryReply(uint64_t number);
    Bytes NetReply(Channel channel);
    Bytes SarnetItem(uint32_t item, Channel channel);
    Bytes SarnetErrorLog();
    Bytes SarnetPreviews();
    void RaiseError(uint32_t code, uint32_t detail);
    void Resume();   // OKY or retry: clear the error and print the held cards
    void Cancel();   // CAN or cancel: clear the error and drop the held cards
    void PrintOrHold(const PrinterState::HeldCard& card);
    bool BusyLocked();
    // The junk of a reply that runs on: '#' on the main range, 0xA5 on the second family.
    uint8_t ExcessByte() const { return family_ == Family::Main ? uint8_t('#') : uint8_t(0xA5); }
    std::string StateJson();
    std::string JobsJson();

    Family family_;
    std::shared_ptr<SimClock> clock_;
    std::string outDir_;
    std::mutex mu_;
    std::condition_variable jobsCv_;
    PrinterState s_;
    // The log, kept under mu_: every line added wakes those waiting for one.
    struct LogLines {
        std::vector<std::string> lines;
        std::condition_variable added;
        void push_back(std::string line) {
            lines.push_back(std::move(line));
            added.notify_all();
        }
        void clear() { lines.clear(); }
        auto begin() const { return lines.begin(); }
        auto end() const { return lines.end(); }
    } log_;
    std::vector<JobRecord> jobs_; // by number
    uint32_t jobsArrived_ = 0;    // the number of the last job that arrived
};

// The status byte answers of the device.
constexpr uint32_t kIoctlUsbGetLptStatus = 0x220030;
constexpr uint32_t kIoctlParQueryInformation = 0x160004;
constexpr uint32_t kIoctlUsbVendorGetCommand = 0x22003C;

// The error that the simulator raises when its dye film runs out: main range "OUT OF DYE FILM",
// second family "Dye film expired".
constexpr uint32_t kMainOutOfFilm = 8;
constexpr uint32_t kSarnetOutOfFilm = 1042;

}  // namespace trvsim
