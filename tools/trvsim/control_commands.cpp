// The control interface: commands that put the printer into a state (error, out of film, off
// line, busy, slow or broken answers), change its settings, and read what it received.
#include <sstream>

#include "frame_scan.h"
#include "json_writer.h"
#include "printer_state.h"

namespace trvsim {

namespace {

// Control returns this text as it stands for help or an empty line; the names listed after set are
// the ones its set branch accepts.
const char* kHelp =
    "error N [D]        report error N with detail (context) D\n"
    "clear              clear the error and print held cards (as OKY)\n"
    "film-out           use up the dye film: the out-of-film error\n"
    "refill             a new dye film\n"
    "offline on|off     stop or start answering\n"
    "busy on|off        report busy until turned off\n"
    "print-time MS      time one card takes to print\n"
    "slow MS            wait MS before every answer (0: at once)\n"
    "drop               cut the next answer short and close its connection\n"
    "malformed          scramble the next answer\n"
    "trickle MS         send every answer one byte each MS (0: whole)\n"
    "long N             make the next answer N bytes too long\n"
    "shift N            put N bytes of junk ahead of the next answer\n"
    "excess N           make every answer run on N bytes beyond its end (0: none)\n"
    "endless-query on|off  answer every printer query number with a line to skip\n"
    "refuse-jobs on|off refuse (reset) connections to the job port\n"
    "drop-job N         cut the next job off after N bytes (job connection reset, device gone)\n"
    "unplugged on|off   the device goes away: its connections close, its document is lost\n"
    "stall-jobs on|off  accept job connections and device documents but read nothing of them\n"
    "slow-jobs N        take jobs at most N bytes a second (0: as fast as they come)\n"
    "talk-jobs MS       after a job's last byte keep the job connection open, sending a byte each\n"
    "                   MS; the job prints once the printer stops (talk-jobs 0) and closes\n"
    "job-end MODE       how a job taken whole is confirmed: at-once (after printing it), or it\n"
    "                   prints at once and then: late MS (confirms MS later), never (keeps the\n"
    "                   connection open), drop (drops the connection: a reset on the job port)\n"
    "set NAME VALUE     firmware, model, model-name, serial, head-position, density, sta-field2,\n"
    "                   film-capacity, cards-between-cleans, ip-dynamic, ip-address, ip-mask,\n"
    "                   ip-gateway, hostname, watermark-slots, gui-language, mag1, mag2, mag3\n"
    "query-line TEXT    add a line to the printer query; query-clear empties it\n"
    "state | jobs | log | log-clear | help\n";

// Only values that ParseUnsigned reads and that fit in 32 bits are accepted; on failure *out is
// left untouched.
bool ParseU32(const std::string& text, uint32_t* out) {
    auto v = ParseUnsigned(text);
    if (!v || *v > 0xFFFFFFFFull) return false;
    *out = uint32_t(*v);
    return true;
}

// A dotted IPv4 address, most significant byte first.
bool ParseAddress(const std::string& text, uint32_t* out) {
    std::istringstream in(text);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        std::string part;
        if (!std::getline(in, part, '.')) return false;
        uint32_t b;
        if (!ParseU32(part, &b) || b > 255) return false;
        v = v << 8 | b;
    }
    *out = v;
    return in.eof();
}

// One table serves both ways: job-end looks up the word to get a mode, and the state report looks
// up the mode to get its word.
const struct {
    JobConfirm mode;
    const char* name;
} kJobConfirmNames[] = {{JobConfirm::AtOnce, "at-once"}, {JobConfirm::Late, "late"},
                        {JobConfirm::Never, "never"}, {JobConfirm::Drop, "drop"}};

const char* JobConfirmName(JobConfirm mode) {
    for (const auto& n : kJobConfirmNames)
        if (n.mode == mode) return n.name;
    // A mode missing from the table is reported as at-once.
    return "at-once";
}

bool ParseJobConfirm(const std::string& text, JobConfirm* mode) {
    for (const auto& n : kJobConfirmNames)
        if (text == n.name) {
            *mode = n.mode;
            return true;
        }
    return false;
}

}  // namespace

// Builds the reply to the state command; Control calls it after taking mu_, so it reads s_ without
// locking.
std::string Printer::StateJson() {
    const PrinterState& s = s_;
    JsonWriter j;
    // ready is true only with no error code, not busy and not offline; busy comes from BusyLocked,
    // which is called under the same lock.
    j.BeginObject()
        .Field("family", family_ == Family::Main ? "main" : "sarnet")
        .Field("ready", s.errorCode == 0 && !BusyLocked() && !s.offline)
        .Field("busy", BusyLocked())
        .Field("offline", s.offline)
        .Field("refuse_jobs", s.refuseJobs)
        .Field("unplugged", s.unplugged)
        .Field("stall_jobs", s.jobPace.stall)
        .Field("slow_jobs", s.jobPace.slowBytes)
        .Field("talk_jobs", s.jobPace.talkMs)
        .Field("job_end", JobConfirmName(s.jobPace.confirm))
        .Field("error", s.errorCode)
        .Field("detail", s.errorDetail)
        .Field("held_cards", uint64_t(s.held.size()))
        .Field("firmware", s.firmware)
        .Field("model", s.model)
        .Field("model_name", s.modelName)
        .Field("serial", s.printerSerial)
        .Field("head_position", s.printheadPosition)
        .Field("cards_printed", s.totalCardsPrinted)
        .Field("cards_since_clean", s.cardsSinceClean)
        .Field("cleans", s.cleansSinceShipped)
        .Field("film_capacity", s.filmCapacity)
        .Field("film_used", s.filmShotsUsed)
        .Field("colour_length", s.colourLength)
        .Field("resin_length", s.resinLength)
        .Field("api_session", s.apiSession);
    // The ip fields are written as the stored 32-bit values that ParseAddress builds, not as
    // dotted text.
    j.Key("ip").BeginObject().Field("dynamic", s.ip.dynamic).Field("address", s.ip.address)
        .Field("mask", s.ip.mask).Field("gateway", s.ip.gateway).Field("hostname", s.ip.hostname).EndObject();
    // Track texts are listed in magTracks order, so mag1 is first.
    j.Key("mag").BeginArray();
    for (const std::string& t : s.magTracks) j.String(t);
    j.EndArray().EndObject();
    return j.Text();
}

// One object per job record, in the order jobs_ holds them; the family enum is written as its
// number.
std::string Printer::JobsJson() {
    JsonWriter j;
    j.BeginArray();
    for (const JobRecord& r : jobs_)
        j.BeginObject().Field("number", r.number).Field("channel", r.channel).Field("dir", r.dir)
            .Field("family", int64_t(r.family)).Field("cards", uint64_t(r.cards))
            .Field("violations", uint64_t(r.violations)).Field("bytes", uint64_t(r.bytes))
            .Field("status", r.status).EndObject();
    j.EndArray();
    return j.Text();
}

// Runs one command line: the first word is the command and the rest are whitespace-split
// arguments. The reply is any output followed by OK, or by ERR echoing the line.
std::string Printer::Control(const std::string& line) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    std::vector<std::string> args;
    for (std::string a; in >> a;) args.push_back(a);
    // Joins the arguments from index from with single spaces, so runs of whitespace collapse:
    // "query-line film   low" stores "film low".
    auto rest = [&](size_t from) {
        std::string text;
        for (size_t i = from; i < args.size(); ++i) text += (i > from ? " " : "") + args[i];
        return text;
    };
    // Accepts exactly one argument, on or off; anything else makes the command fail.
    auto on = [&](bool* flag) {
        if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return false;
        *flag = args[0] == "on";
        return true;
    };

    // Every read and change of s_, jobs_ and log_ below happens under mu_, so a command never sees
    // state that another thread is halfway through changing.
    std::lock_guard lock(mu_);
    std::string out;
    bool ok = true;
    uint32_t a = 0, b = 0;
    if (cmd == "help" || cmd.empty()) {
        out = kHelp;
    } else if (cmd == "error") {
        // Takes one or two numbers, and the detail defaults to 0: "error 12" raises code 12 with
        // detail 0, while "error 12 3 4" fails.
        ok = !args.empty() && args.size() <= 2 && ParseU32(args[0], &a) && (args.size() < 2 || ParseU32(args[1], &b));
        if (ok) RaiseError(a, b);
    } else if (cmd == "clear") {
        Resume();
    } else if (cmd == "film-out") {
        // The film counter is set to full capacity so the counts agree with the out-of-film error,
        // whose code depends on the printer family.
        s_.filmShotsUsed = s_.filmCapacity;
        RaiseError(family_ == Family::Main ? kMainOutOfFilm : kSarnetOutOfFilm, 0);
    } else if (cmd == "refill") {
        s_.filmShotsUsed = 0;
        // A refill zeroes the used count and sets all three panel lengths to the film capacity.
        s_.colourLength = s_.resinLength = s_.overlayLength = s_.filmCapacity;
    } else if (cmd == "offline") {
        ok = on(&s_.offline);
    } else if (cmd == "busy") {
        ok = on(&s_.forcedBusy);
    } else if (cmd == "print-time") {
        ok = args.size() == 1 && ParseU32(args[0], &s_.printTimeMs);
    } else if (cmd == "slow") {
        ok = args.size() == 1 && ParseU32(args[0], &s_.slowMs);
    } else if (cmd == "drop") {
        s_.dropNextReply = true;
    } else if (cmd == "malformed") {
        s_.malformNextReply = true;
    } else if (cmd == "trickle") {
        ok = args.size() == 1 && ParseU32(args[0], &s_.trickleMs);
    } else if (cmd == "long") {
        // long, shift and excess are each capped at kMaxUnitBytes.
        ok = args.size() == 1 && ParseU32(args[0], &s_.longNextReply) && s_.longNextReply <= kMaxUnitBytes;
    } else if (cmd == "shift") {
        ok = args.size() == 1 && ParseU32(args[0], &s_.shiftNextReply) && s_.shiftNextReply <= kMaxUnitBytes;
    } else if (cmd == "excess") {
        ok = args.size() == 1 && ParseU32(args[0], &s_.excessBytes) && s_.excessBytes <= kMaxUnitBytes;
    } else if (cmd == "endless-query") {
        ok = on(&s_.endlessQuery);
    } else if (cmd == "refuse-jobs") {
        ok = on(&s_.refuseJobs);
    } else if (cmd == "drop-job") {
        // drop-job arms a one-time cut: the next job is dropped after a bytes.
        ok = args.size() == 1 && ParseU32(args[0], &a);
        if (ok) {
            s_.dropNextJob = true;
            s_.dropJobAfter = a;
        }
    } else if (cmd == "unplugged") {
        ok = on(&s_.unplugged);
    } else if (cmd == "stall-jobs") {
        ok = on(&s_.jobPace.stall);
    } else if (cmd == "slow-jobs") {
        ok = args.size() == 1 && ParseU32(args[0], &s_.jobPace.slowBytes);
    } else if (cmd == "talk-jobs") {
        ok = args.size() == 1 && ParseU32(args[0], &s_.jobPace.talkMs);
    } else if (cmd == "job-end") {
        JobConfirm mode = JobConfirm::AtOnce;
        uint32_t lateMs = 0;
        // late needs exactly two arguments, the word and a millisecond count; every other mode
        // needs exactly one and keeps lateMs at 0. Both fields change only when the whole command
        // is valid.
        ok = !args.empty() && ParseJobConfirm(args[0], &mode) &&
             (mode == JobConfirm::Late ? args.size() == 2 && ParseU32(args[1], &lateMs) : args.size() == 1);
        if (ok) {
            s_.jobPace.confirm = mode;
            s_.jobPace.confirmLateMs = lateMs;
        }
    } else if (cmd == "set" && args.size() >= 2) {
        const std::string& name = args[0];
        // The value is every remaining word, so set hostname or set firmware can take text with
        // spaces; set with fewer than two arguments falls through to ERR.
        std::string value = rest(1);
        // For ip-dynamic any non-zero number means dynamic; watermark-slots accepts 0 to 10; mag1
        // to mag3 map to index 0 to 2 through the name's fourth character.
        if (name == "firmware") s_.firmware = value;
        else if (name == "model") ok = ParseU32(value, &s_.model);
        else if (name == "model-name") s_.modelName = value;
        else if (name == "serial") s_.printerSerial = value;
        else if (name == "head-position") ok = ParseU32(value, &s_.printheadPosition);
        else if (name == "density") ok = ParseU32(value, &s_.density);
        else if (name == "sta-field2") ok = ParseU32(value, &s_.staField2);
        else if (name == "film-capacity") ok = ParseU32(value, &s_.filmCapacity);
        else if (name == "cards-between-cleans") ok = ParseU32(value, &s_.cardsBetweenCleans);
        else if (name == "ip-dynamic") ok = ParseU32(value, &a), s_.ip.dynamic = a != 0;
        else if (name == "ip-address") ok = ParseAddress(value, &s_.ip.address);
        else if (name == "ip-mask") ok = ParseAddress(value, &s_.ip.mask);
        else if (name == "ip-gateway") ok = ParseAddress(value, &s_.ip.gateway);
        else if (name == "hostname") s_.ip.hostname = value;
        else if (name == "gui-language") ok = ParseU32(value, &s_.guiLanguage);
        else if (name == "watermark-slots") ok = ParseU32(value, &s_.watermarkSlots) && s_.watermarkSlots <= 10;
        else if (name == "mag1" || name == "mag2" || name == "mag3") s_.magTracks[size_t(name[3] - '1')] = value;
        else ok = false;
    } else if (cmd == "query-line") {
        // query-line with no text adds an empty line.
        s_.queryLines.push_back(rest(0));
    } else if (cmd == "query-clear") {
        s_.queryLines.clear();
    } else if (cmd == "state") {
        out = StateJson() + "\n";
    } else if (cmd == "jobs") {
        out = JobsJson() + "\n";
    } else if (cmd == "log") {
        // Prints each log entry on its own line, oldest first.
        for (const std::string& l : log_) out += l + "\n";
    } else if (cmd == "log-clear") {
        log_.clear();
    } else {
        ok = false;
    }
    // A failed command still returns any output gathered so far, followed by ERR, and is not
    // logged.
    if (!ok) return out + "ERR " + line + " (help lists the commands)\n";
    // Every accepted command is logged, including state and log themselves; just after "log-clear"
    // the log holds only "control log-clear".
    log_.push_back("control " + line);
    return out + "OK\n";
}

}  // namespace trvsim
