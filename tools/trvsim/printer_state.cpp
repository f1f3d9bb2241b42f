/*
 * Simulates a card printer behind one mutex, mu_, which guards the state, the log and the job
 * list. HandleRequest routes each request to the family's handler by its first bytes. HandleJob
 * decodes a whole job outside the lock, writes its output and replays embedded commands through
 * HandleRequest. It then passes each decoded card to PrintOrHold, which prints the card or holds
 * it while an error stands; Resume later prints held cards and Cancel drops them. Replies are
 * shaped in two steps: TakeReplyPlan consumes the one-shot reply faults, then ShapeReply applies
 * the plan to the bytes.
 */
#include "printer_state.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "decode_output.h"
#include "frame_scan.h"
#include "sarnet_format.h"

namespace trvsim {

const char* ChannelName(Channel channel) {
    switch (channel) {
    case Channel::Status: return "status";
    case Channel::Device: return "device";
    default: return "job";
    }
}

Printer::Printer(Family family, std::shared_ptr<SimClock> clock, std::string outDir)
    : family_(family), clock_(std::move(clock)), outDir_(std::move(outDir)) {
    s_.family = family;
    s_.firmware = family == Family::Main ? "V3.12" : "1.05";
    s_.queryLines = {"Model: Trelvo SIM", "Serial: SIM0000001", "Firmware: " + s_.firmware,
                     "Cards printed: 0"};
}

void Printer::AddLog(const std::string& line) {
    std::lock_guard lock(mu_);
    log_.push_back(line);
}

std::vector<std::string> Printer::Log() {
    std::lock_guard lock(mu_);
    return log_.lines;
}

// The predicate scans the whole log, so a line logged before the call also counts; false means the
// timeout passed without a match.
bool Printer::WaitForLogLine(const std::string& text, uint32_t realTimeoutMs) {
    std::unique_lock lock(mu_);
    return log_.added.wait_for(lock, std::chrono::milliseconds(realTimeoutMs), [&] {
        return std::any_of(log_.begin(), log_.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    });
}

std::vector<JobRecord> Printer::Jobs() {
    std::lock_guard lock(mu_);
    return jobs_;
}

PrinterState Printer::Snapshot() {
    std::lock_guard lock(mu_);
    return s_;
}

bool Printer::Offline() {
    std::lock_guard lock(mu_);
    return s_.offline;
}

bool Printer::RefusesJobs() {
    std::lock_guard lock(mu_);
    return s_.offline || s_.refuseJobs;
}

bool Printer::Unplugged() {
    std::lock_guard lock(mu_);
    return s_.unplugged;
}

bool Printer::TakeJobCut(uint64_t* after) {
    std::lock_guard lock(mu_);
    if (!s_.dropNextJob) return false;
    s_.dropNextJob = false;
    *after = s_.dropJobAfter;
    return true;
}

JobPace Printer::Pace() {
    std::lock_guard lock(mu_);
    return s_.jobPace;
}

// Expects mu_ held; the printer is busy while forced, or until the simulated clock reaches
// busyUntilMs.
bool Printer::BusyLocked() { return s_.forcedBusy || clock_->NowMs() < s_.busyUntilMs; }

bool Printer::Busy() {
    std::lock_guard lock(mu_);
    return BusyLocked();
}

// Only the next-reply faults are reset here, so they act once; delay, trickle and excess bytes
// stay for every reply.
ReplyPlan Printer::TakeReplyPlan() {
    std::lock_guard lock(mu_);
    ReplyPlan plan{s_.slowMs, s_.dropNextReply, s_.malformNextReply, s_.longNextReply, s_.shiftNextReply,
                   s_.excessBytes, s_.trickleMs};
    s_.dropNextReply = false;
    s_.malformNextReply = false;
    s_.longNextReply = 0;
    s_.shiftNextReply = 0;
    return plan;
}

// Order matters: with extraBytes 2, a main-range reply A B ETX becomes A B # # ETX, and a shift of
// 1 then puts one junk byte ahead of it. Scrambling alters every byte but the first, whatever that
// byte is. The trailing excess goes on last and is never scrambled.
Bytes Printer::ShapeReply(Bytes reply, const ReplyPlan& plan) const {
    if (plan.extraBytes) {
        Bytes extra(plan.extraBytes, ExcessByte());
        bool framed = family_ == Family::Main && !reply.empty() && reply.back() == ETX;
        reply.insert(framed ? reply.end() - 1 : reply.end(), extra.begin(), extra.end());
    }
    if (plan.shiftBytes) reply.insert(reply.begin(), plan.shiftBytes, uint8_t(0x5A));
    if (plan.malformed)
        for (size_t i = 1; i < reply.size(); ++i) reply[i] ^= 0x5A;
    reply.insert(reply.end(), plan.excessBytes, ExcessByte());
    return reply;
}

bool Printer::WaitForJobs(size_t n, uint32_t realTimeoutMs) {
    std::unique_lock lock(mu_);
    return jobsCv_.wait_for(lock, std::chrono::milliseconds(realTimeoutMs), [&] { return jobs_.size() >= n; });
}

// The second-family tag is tested before the first byte; anything else is logged, showing at most
// its first 32 bytes, and gets no reply.
Bytes Printer::HandleRequest(ByteView unit, Channel channel) {
    if (unit.size() >= kSarnetTag.size() && std::equal(kSarnetTag.begin(), kSarnetTag.end(), unit.begin()))
        return SarnetRequest(unit, channel);
    if (!unit.empty() && (unit[0] == ENQ || unit[0] == SOH)) return MainRequest(unit, channel);
    AddLog(std::string(ChannelName(channel)) + " unrecognised " + PrintableText(unit.first(std::min<size_t>(unit.size(), 32))));
    return {};
}

// Expects mu_ held; a zero code clears the error without adding an error-log entry.
void Printer::RaiseError(uint32_t code, uint32_t detail) {
    s_.errorCode = code;
    s_.errorDetail = detail;
    if (code) s_.errorLog.push_back({code, detail, clock_->WallSeconds()});
}

// HandleJob calls this with mu_ held. With capacity 300 and 300 shots used, a card with sides
// raises out-of-film and is held; a card with no sides never runs out.
void Printer::PrintOrHold(const PrinterState::HeldCard& card) {
    if (s_.errorCode == 0 && card.sides > 0 && s_.filmShotsUsed >= s_.filmCapacity)
        RaiseError(family_ == Family::Main ? kMainOutOfFilm : kSarnetOutOfFilm, 0);
    if (s_.errorCode != 0) {
        s_.held.push_back(card);
        log_.push_back("card of job " + std::to_string(card.job) + " held: error " + std::to_string(s_.errorCode));
        return;
    }
    uint64_t now = clock_->NowMs();
    // Cards queue behind each other: at now 1000 with busyUntilMs 0 and printTimeMs 2000 the
    // printer is busy until 3000, and a second card pushes that to 5000.
    s_.busyUntilMs = std::max(now, s_.busyUntilMs) + s_.printTimeMs;
    if (card.sides) {
        s_.totalCardsPrinted++;
        s_.cardsOnPrinthead++;
        s_.cardsSinceClean++;
        s_.totalPanelsPrinted += card.sides;
        s_.panelsSinceClean += card.sides;
        s_.filmShotsUsed += card.sides;
        // Each ribbon length drops by at most one per card and stops at zero.
        if (card.colour && s_.colourLength) s_.colourLength--;
        if (card.resin && s_.resinLength) s_.resinLength--;
    }
    bool encoded = false;
    for (size_t t = 0; t < 3; ++t)
        if (!card.tracks[t].empty()) encoded = true;
    // All three tracks are replaced, empty ones included, but only when the card encoded at least
    // one.
    if (encoded) s_.magTracks = card.tracks;
    log_.push_back("card of job " + std::to_string(card.job) + " printed (" + std::to_string(card.sides) + " side(s))");
}

void Printer::Resume() {
    s_.errorCode = 0;
    s_.errorDetail = 0;
    std::vector<PrinterState::HeldCard> held;
    // Swapped out first because a card that meets a new error is pushed back onto s_.held by
    // PrintOrHold while the old list is walked.
    held.swap(s_.held);
    for (const auto& card : held) PrintOrHold(card);
}

void Printer::Cancel() {
    s_.errorCode = 0;
    s_.errorDetail = 0;
    if (!s_.held.empty()) log_.push_back(std::to_string(s_.held.size()) + " held card(s) cancelled");
    s_.held.clear();
}

void Printer::HandleJob(ByteView job, Channel channel) {
    // The job's number is taken as it arrives, under the lock: jobs that arrive while another is
    // still decoded (outside the lock) each get their own number, and so their own folder.
    int headPosition;
    uint32_t number;
    {
        std::lock_guard lock(mu_);
        headPosition = int(s_.printheadPosition);
        number = ++jobsArrived_;
    }
    DecodeOptions options;
    options.headPosition = headPosition;
    DecodeResult result = DecodeJob(job, options);

    std::unique_lock lock(mu_);
    JobRecord record;
    record.number = number;
    record.channel = ChannelName(channel);
    record.family = result.family;
    record.cards = result.cards.size();
    record.violations = result.violations.size();
    record.bytes = job.size();
    if (!outDir_.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "job-%04u", record.number);
        record.dir = outDir_ + "/" + name;
        lock.unlock();  // pictures take a while; the printer keeps answering meanwhile
        // AddLog takes mu_ itself, which is why the lock stays released around this call.
        if (!WriteDecodeOutput(record.dir, result, headPosition) || !WriteJobBytes(record.dir, job))
            AddLog("job " + std::to_string(record.number) + ": output not written");
        lock.lock();
    }
    log_.push_back(std::string(ChannelName(channel)) + " job " + std::to_string(record.number) + ": " +
                   std::to_string(job.size()) + " bytes, " + std::to_string(record.cards) + " card(s), " +
                   std::to_string(record.violations) + " violation(s)");
    for (const Violation& v : result.violations)
        log_.push_back("  violation at " + std::to_string(v.offset) + ": " + v.message);

    // Commands and tool packets sent as raw documents act as they would on the request channels.
    lock.unlock();
    // The lock is released because HandleRequest may log through AddLog, which locks mu_. Entries
    // that reach beyond the job are skipped, and the replies are discarded.
    for (const RawDocument& raw : result.raw) {
        if (raw.kind == "unrecognised") continue;
        if (raw.offset + raw.length <= job.size()) HandleRequest(job.subspan(raw.offset, raw.length), channel);
    }
    lock.lock();

    size_t heldBefore = s_.held.size();
    for (const DecodedCard& card : result.cards) {
        PrinterState::HeldCard c;
        c.job = record.number;
        for (const DecodedSide& side : card.sides) {
            // A side counts only when it carries planes; a 'K' plane marks resin and any other tag
            // marks colour, while tracks 1 to 3 go to slots 0 to 2.
            if (!side.noPlanes) c.sides++;
            for (const DecodedPlane& p : side.planes) (p.tag == 'K' ? c.resin : c.colour) = true;
            for (const auto& [n, t] : side.tracks)
                if (n >= 1 && n <= 3) c.tracks[size_t(n - 1)] = t.text;
        }
        PrintOrHold(c);
    }
    // A job that decoded no card is raw; it is held when any of its cards joined the held list.
    record.status = result.cards.empty() ? "raw" : s_.held.size() > heldBefore ? "held" : "printed";
    // Listed in the order the jobs arrived, whichever finished decoding first.
    auto at = std::find_if(jobs_.begin(), jobs_.end(), [&](const JobRecord& r) { return r.number > number; });
    // Inserting before the first higher number keeps numeric order: with jobs 1 and 3 listed, job
    // 2 goes between them.
    jobs_.insert(at, record);
    jobsCv_.notify_all();
}

bool Printer::DeviceControl(uint32_t code, ByteView input, uint32_t outputSize, Bytes* output) {
    // Cleared first, so every false return leaves the output empty.
    output->clear();
    {
        std::lock_guard lock(mu_);
        if (s_.offline) {
            log_.push_back("device control " + std::to_string(code) + ": off line");
            return false;
        }
        if (code == kIoctlUsbGetLptStatus || code == kIoctlParQueryInformation) {
            bool usb = code == kIoctlUsbGetLptStatus;
            // Error outranks busy and busy outranks ready; each state has its own byte for USB and
            // for parallel.
            uint8_t byte = s_.errorCode ? (usb ? 0x10 : 0x08) : BusyLocked() ? (usb ? 0x08 : 0xC0) : (usb ? 0x18 : 0x80);
            // With outputSize 0 no status byte is given, yet the excess bytes still are.
            if (outputSize >= 1) output->push_back(byte);
            output->insert(output->end(), s_.excessBytes, ExcessByte()); // a device that runs on
            log_.push_back(std::string("device ") + (usb ? "USB" : "parallel") + " status " + std::to_string(byte));
            return true;
        }
    }
    if (code != kIoctlUsbVendorGetCommand || input.size() < 3) {
        AddLog("device control " + std::to_string(code) + ": not answered");
        return false;
    }
    uint8_t request = input[0];
    // The value is big-endian: input bytes 0x01 0x02 give 258.
    uint32_t value = uint32_t(input[1]) << 8 | input[2];
    Bytes answer;
    switch (request) {
    case VR_GET_DATA: answer = SarnetItem(value, Channel::Device); break;
    case VR_GET_REGISTER: {
        std::lock_guard lock(mu_);
        answer.resize(4);
        // Any register other than kFpgaRegister reads as zero; the answer is little-endian.
        WriteLe32(answer.data(), value == kFpgaRegister ? s_.fpgaVersion : 0);
        break;
    }
    case VR_GET_ERROR_LOG: answer = SarnetErrorLog(); break;
    case VR_GET_PREVIEWS: answer = SarnetPreviews(); break;
    default: AddLog("device vendor request " + std::to_string(request) + ": not answered"); return false;
    }
    AddLog("device vendor request " + std::to_string(request) + " value " + std::to_string(value));
    // Truncated to outputSize before the excess bytes go on, so those can run past it.
    if (answer.size() > outputSize) answer.resize(outputSize);
    *output = std::move(answer);
    std::lock_guard lock(mu_);
    output->insert(output->end(), s_.excessBytes, ExcessByte());
    return true;
}

}  // namespace trvsim
