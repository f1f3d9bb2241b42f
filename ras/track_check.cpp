#include "ras/track_check.h"

#include <cstdio>
#include <cstring>

#include "common/mag_track_forms.h"
#include "plat/kernel.h"
#include "ras/console_message.h"
#include "ras/job/text_job.h"
#include "ras/mag_capture.h"

namespace {

struct TrackData {
    const CHAR* Data;
    size_t Count;
    mag_track::Form Form;
    bool TextStream;
};

// The last bits-per-character word ("MPCn,") among the inline options in front of the data.
bool InlineBitsForm(const CHAR* options, size_t length, mag_track::Form* form) {
    bool found = false;
    for (size_t i = 0; i + 3 < length; ++i) {
        if (std::strncmp(options + i, "MPC", 3) != 0 || (i > 0 && options[i - 1] != ',')) continue;
        unsigned bits = 0;
        size_t j = i + 3;
        while (j < length && options[j] >= '0' && options[j] <= '9' && bits < 100) bits = bits * 10 + unsigned(options[j++] - '0');
        if (j > i + 3 && j < length && options[j] == ',') found = mag_track::FormOfBitsWord(bits, form) || found;
    }
    return found;
}

// A track of the binary job: the encoder of the slot's form takes the text after "n,", a single
// leading space skipped by all but the JIS II encoder.
TrackData BinaryJobTrack(const RenderPdev* pdev, int slot) {
    const MagTrackRecord& t = pdev->MagTracks[slot];
    mag_track::Form form;
    if (slot == 1 && pdev->Devmode.Private.MagJis) form = mag_track::Form::Jis2;
    else if (t.BitsPerChar == MAG_BITS_FIVE) form = mag_track::Form::IsoNumeric;
    else if (t.BitsPerChar == MAG_BITS_BINARY) form = mag_track::Form::Binary;
    else if (t.BitsPerChar == MAG_BITS_HEX) form = mag_track::Form::Hex;
    else form = mag_track::Form::IsoAlphanumeric;
    const CHAR* data = t.Text + 2;
    if (form != mag_track::Form::Jis2 && *data == ' ') ++data;
    return {data, std::strlen(data), form, false};
}

// A track of the text job: its data begins past the option words (FindDataStart); the form is the
// one the words in front of the data name (the inline options, else the header's own), else the
// track's usual one.
TrackData TextJobTrack(const RenderPdev* pdev, int slot) {
    const MagTrackRecord& t = pdev->MagTracks[slot];
    const int start = FindDataStart(&t);
    const CHAR* data = start ? t.Text + start : "";
    mag_track::Form form = mag_track::DefaultFormOf(slot, IsJisTrack(pdev, slot) != FALSE);
    if (form != mag_track::Form::Jis2 && !(start && InlineBitsForm(t.Text + 2, size_t(start - 2), &form))) {
        const PrivateSettings& ps = pdev->Devmode.Private;
        if (ps.MagAutoInsert) mag_track::FormOfBitsWord(HeaderBitsPerCharacter(ps, slot), &form);
    }
    return {data, std::strlen(data), form, true};
}

const WCHAR kTitle[] = u"Magnetic stripe";

void Widen(const char* text, WCHAR* out, size_t room) {
    size_t i = 0;
    for (; text[i] && i + 1 < room; ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[i] = 0;
}

// The message of a character the track's slot did not take into its text.
void DescribeDropped(int slot, WCHAR c, WCHAR* out, size_t room) {
    char text[160];
    if (c >= 0x20 && c < 0x7F)
        std::snprintf(text, sizeof text, "Track %d holds \"%c\", which the track does not take: the card was not printed.",
                      slot, static_cast<char>(c));
    else
        std::snprintf(text, sizeof text,
                      "Track %d holds the character U+%04X, which the track does not take: the card was not printed.",
                      slot, static_cast<unsigned>(c));
    Widen(text, out, room);
}

// The message of a track that cannot be recorded, as the user reads it.
void DescribeFault(int slot, const TrackData& track, const mag_track::Verdict& v, WCHAR* out, size_t room) {
    const mag_track::FormRule rule = mag_track::RuleOf(track.Form);
    char text[256];
    switch (v.What) {
    case mag_track::Fault::Separator:
        std::snprintf(text, sizeof text,
                      "Track %d holds \",\", which would end its data in the job: the card was not printed.", slot);
        break;
    case mag_track::Fault::OutsideSet:
        if (v.Char >= 0x20 && v.Char < 0x7F)
            std::snprintf(text, sizeof text,
                          "Track %d holds \"%c\", which its %s characters cannot record: the card was not printed.",
                          slot, v.Char, rule.Name);
        else
            std::snprintf(text, sizeof text,
                          "Track %d holds the character 0x%02X, which its %s characters cannot record: the card "
                          "was not printed.",
                          slot, v.Char, rule.Name);
        break;
    default:
        std::snprintf(text, sizeof text,
                      "Track %d holds %zu characters, its stripe holds at most %zu %s characters: the card was "
                      "not printed.",
                      slot, v.Count, rule.Most, rule.Name);
        break;
    }
    Widen(text, out, room);
}

} // namespace

BOOL CheckCardTracks(RenderPdev* pdev) {
    const bool binaryJob = pdev->Devmode.Private.PrinterFamily == PRINTER_FAMILY_SARNET;
    for (int slot = 1; slot <= 3; ++slot) {
        const MagTrackRecord& t = pdev->MagTracks[slot];
        if (!t.Text[0]) continue;
        WCHAR message[256];
        if (t.Dropped) {
            DescribeDropped(slot, t.FirstDropped, message, sizeof message / sizeof message[0]);
        } else {
            const TrackData track = binaryJob ? BinaryJobTrack(pdev, slot) : TextJobTrack(pdev, slot);
            const mag_track::Verdict v = mag_track::CheckTrackData(
                reinterpret_cast<const uint8_t*>(track.Data), track.Count, track.Form, track.TextStream);
            if (v.What == mag_track::Fault::None) continue;
            DescribeFault(slot, track, v, message, sizeof message / sizeof message[0]);
        }
        ShowConsoleMessage(kTitle, message);
        SetLastError(ERROR_INVALID_DATA);
        return FALSE;
    }
    return TRUE;
}
