// The main range's requests: "REQ," status and command words, the numbered query, commands of
// applications and typed commands, each answered from the printer state.
#include <cstdio>

#include "frame_scan.h"
#include "mag_tracks.h"
#include "printer_state.h"

namespace trvsim {

namespace {

std::string U(uint64_t v) { return std::to_string(v); }

// The value of a "REQ,MOD,..." setting: a signed decimal number taken as 32 bits.
bool ParseSigned32(const std::string& text, uint32_t* out) {
    if (text.empty()) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size() || text.size() > 12) return false;
    int64_t v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    *out = uint32_t(text[0] == '-' ? -v : v);
    return true;
}

}  // namespace

Bytes Printer::StatusReply() {
    const PrinterState& s = s_;
    // Field 33 carries the smart-encoder mode as "0" (mode 1), "1" (mode 2), anything else for 0.
    std::string smart = s.smartMode == 1 ? "0" : s.smartMode == 2 ? "1" : "2";
    std::vector<std::string> f = {
        U(s.model), s.modelName, U(s.staField2), s.printerSerial, s.printheadSerial, "SIM", s.firmware,
        "3D" + U(s.density), U(s.handFeed), U(s.totalCardsPrinted), U(s.cardsOnPrinthead), "0",
        U(s.cleansSinceShipped), U(s.panelsSinceClean), U(s.cardsSinceClean), U(s.cardsBetweenCleans),
        U(s.printheadPosition), "0", "0", U(s.errorCode), U(s.errorDetail), "SIM", U(s.filmCapacity),
        U(s.filmShotsUsed), s.filmType, U(s.colourLength), U(s.resinLength), U(s.overlayLength), "0", "0", "0",
        U(s.filmManufacturer), "0", smart, "0", "0", U(s.smartOffset), s.ejectMode ? "1" : "0",
        s.eraseSpeed ? "1" : "0", s.horizontalEject ? "1" : "0"};
    Bytes out = {SOH};
    AppendText(out, "STA$$");
    for (size_t i = 0; i < f.size(); ++i) {
        AppendText(out, f[i]);
        out.push_back(i + 1 < f.size() ? uint8_t(',') : ETX);
    }
    return out;
}

Bytes Printer::QueryReply(uint64_t number) {
    // A busy printer answers its first query number with a line to skip.
    std::vector<std::string> lines;
    if (s_.endlessQuery) {
        Bytes skip;
        AppendText(skip, "@@@ WAIT");
        skip.push_back(ETX);
        return skip;
    }
    if (BusyLocked()) lines.push_back("@@@ BUSY");
    lines.insert(lines.end(), s_.queryLines.begin(), s_.queryLines.end());
    Bytes out;
    if (number >= 1 && number <= lines.size()) {
        AppendText(out, lines[number - 1]);
        out.push_back(ETX);
    } else {
        AppendText(out, "END");  // no ETX: the query ends on "END" followed by nothing
    }
    return out;
}

Bytes Printer::NetReply(Channel channel) {
    // Read from its eighth byte on as "%d,%x,%x,%x,%x": dynamic addressing, address, subnet mask,
    // gateway and the 48-bit hardware address.
    char text[128];
    std::snprintf(text, sizeof text, "%d,%X,%X,%X,%llX", s_.ip.dynamic ? 1 : 0, s_.ip.address, s_.ip.mask,
                  s_.ip.gateway, static_cast<unsigned long long>(s_.ip.mac));
    Bytes out = {SOH};
    AppendText(out, "NET$$,");
    AppendText(out, text);
    out.push_back(ETX);
    (void)channel;
    return out;
}

void Printer::ApplyCommandWords(const std::vector<JobWord>& words, const std::string& text, Channel channel,
                                Bytes* reply) {
    const std::string ch = ChannelName(channel);
    if (words.empty()) {
        log_.push_back(ch + " empty command");
        return;
    }
    if (words[0].text == "OKY" || words[0].text == "CAN") {
        // The answer to an error as an application's command (the SDK sends it so).
        log_.push_back(ch + " command " + text);
        if (words[0].text == "OKY") Resume();
        else Cancel();
        return;
    }
    if (words[0].text != "REQ") {
        // Commands of applications: an encode command carries the tracks of the card it encodes.
        auto tracks = TracksFromWords(words);
        if (!tracks.empty()) {
            std::array<std::string, 3> t;
            for (auto& [n, textOfTrack] : tracks) t[size_t(n - 1)] = textOfTrack;
            s_.magTracks = t;
            s_.busyUntilMs = std::max(clock_->NowMs(), s_.busyUntilMs) + s_.printTimeMs;
            log_.push_back(ch + " encode " + text);
        } else {
            log_.push_back(ch + " command " + text);
        }
        return;
    }
    std::string word = words.size() > 1 ? words[1].text : "";
    if (word == "INF") {
        log_.push_back(ch + " INF");
        *reply = StatusReply();
    } else if (word == "GPS") {
        log_.push_back(ch + " GPS");
        *reply = {SOH, 'G', 'P', 'S', uint8_t(s_.errorCode ? '2' : BusyLocked() ? '1' : '0'), ETX};
    } else if (word == "MSV\x07" || word == "MSV\x0F") {
        log_.push_back(ch + (word.back() == 0x07 ? " MSV ISO" : " MSV JIS2"));
        *reply = BuildMagStripeData(s_.magTracks);
        // The status channel reads a reply up to its closing ETX; the device reads 548 bytes.
        if (channel == Channel::Status) reply->push_back(ETX);
    } else if (word == "OKY") {
        log_.push_back(ch + " OKY");
        Resume();
    } else if (word == "CAN") {
        log_.push_back(ch + " CAN");
        Cancel();
    } else if (word == "NET") {
        log_.push_back(ch + " NET");
        *reply = NetReply(channel);
    } else if (word == "CLN") {
        log_.push_back(ch + " CLN");
        s_.cleansSinceShipped++;
        s_.cardsSinceClean = 0;
        s_.panelsSinceClean = 0;
    } else if (word == "ADVON" || word == "ADVOFF") {
        log_.push_back(ch + " " + word);
        s_.apiSession = word == "ADVON";
    } else if (word == "MOD" && words.size() > 2) {
        const std::string& setting = words[2].text;
        uint32_t v = 0;
        bool ok = setting.size() > 3 && ParseSigned32(setting.substr(3), &v);
        std::string key = setting.substr(0, 3);
        if (ok && key == "DYN") s_.ip.dynamic = v != 0;
        else if (ok && key == "IPA") s_.ip.address = v;
        else if (ok && key == "SNM") s_.ip.mask = v;
        else if (ok && key == "GWY") s_.ip.gateway = v;
        else ok = false;
        log_.push_back(ch + " MOD " + setting + (ok ? "" : " (not understood)"));
    } else {
        // EJT, ERASE, feed requests and the other command words are logged.
        log_.push_back(ch + " " + text);
    }
}

Bytes Printer::MainRequest(ByteView unit, Channel channel) {
    size_t p = 0;
    while (p < unit.size() && unit[p] == ENQ) ++p;
    if (p == unit.size() || unit[p] != SOH) {
        AddLog(std::string(ChannelName(channel)) + " malformed frame " + PrintableText(unit.first(std::min<size_t>(unit.size(), 32))));
        return {};
    }
    size_t fs = p + 1;
    while (fs < unit.size() && unit[fs] != FS) ++fs;
    std::string text(reinterpret_cast<const char*>(unit.data() + p + 1), fs - p - 1);
    std::vector<JobWord> words = SplitJobWords(text, p + 1);
    MainFrameKind kind = ClassifyMainFrame(words);
    if (kind == MainFrameKind::JobSide) {
        HandleJob(unit, channel);
        return {};
    }
    std::lock_guard lock(mu_);
    if (kind == MainFrameKind::Query) {
        auto number = ParseUnsigned(words[0].text.substr(3));
        log_.push_back(std::string(ChannelName(channel)) + " " + words[0].text);
        return QueryReply(number ? *number : 0);
    }
    Bytes reply;
    ApplyCommandWords(words, PrintableText(ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size())), channel, &reply);
    return reply;
}

}  // namespace trvsim
