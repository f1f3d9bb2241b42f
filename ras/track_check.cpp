#include "ras/track_check.h"

#include <cstdio>
#include <cstring>

#include "common/mag_track_forms.h"
#include "plat/kernel.h"
#include "ras/console_message.h"
#include "ras/job/text_job.h"
#include "ras/mag_capture.h"
#include "ras/render_internal.h"

namespace {

// The characters a capture slot holds at most after its "n,".
#define TRACK_TEXT_MOST (MAG_TEXT_MAX - 2)

struct TrackData {
    const CHAR* Data;
    size_t Count;
    mag_track::Form Form;
    bool TextStream;
    size_t AddedSentinels; // sentinels the track's encoder adds beyond the data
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

// A track of the binary job: the encoder of the slot's form takes the text after "n,". The ISO
// encoders append the end sentinel when the text does not end with it, and it goes on the stripe
// with the rest.
TrackData BinaryJobTrack(const RenderPdev* pdev, int slot) {
    const MagTrackRecord& t = pdev->MagTracks[slot];
    mag_track::Form form;
    if (slot == 1 && pdev->Devmode.Private.MagJis) form = mag_track::Form::Jis2;
    else if (t.BitsPerChar == MAG_BITS_FIVE) form = mag_track::Form::IsoNumeric;
    else if (t.BitsPerChar == MAG_BITS_BINARY) form = mag_track::Form::Binary;
    else if (t.BitsPerChar == MAG_BITS_HEX) form = mag_track::Form::Hex;
    else form = mag_track::Form::IsoAlphanumeric;
    const CHAR* data = t.Text + 2;
    const size_t count = std::strlen(data);
    const bool endAdded = mag_track::IsIsoForm(form) && count > 0 && data[count - 1] != mag_track::kEndSentinel;
    return {data, count, form, false, endAdded ? 1u : 0u};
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
    return {data, std::strlen(data), form, true, 0};
}

// What the binary job's encoders would record otherwise than given: all but the JIS II encoder
// skip a leading space; binary text records up to its last "1" and hexadecimal text up to its last
// one bit, so that text without one records nothing; an odd hexadecimal digit makes no byte.
enum class EncoderFault { None, LeadingSpace, NoOneBit, HalfByte };

EncoderFault CheckEncoderInput(const TrackData& track) {
    if (track.Count == 0) return EncoderFault::None; // reported as an empty track
    if (track.Form != mag_track::Form::Jis2 && track.Data[0] == ' ') return EncoderFault::LeadingSpace;
    if (track.Form == mag_track::Form::Binary && !std::memchr(track.Data, '1', track.Count))
        return EncoderFault::NoOneBit;
    if (track.Form == mag_track::Form::Hex) {
        if (track.Count % 2) return EncoderFault::HalfByte;
        if (std::strspn(track.Data, "0") == track.Count) return EncoderFault::NoOneBit;
    }
    return EncoderFault::None;
}

const WCHAR kTitle[] = u"Magnetic stripe";

void Widen(const char* text, WCHAR* out, size_t room) {
    size_t i = 0;
    for (; text[i] && i + 1 < room; ++i) out[i] = static_cast<unsigned char>(text[i]);
    out[i] = 0;
}

// A character as the user reads it in a message: itself in quotes, else its code.
void NameCharacter(uint32_t c, char* out, size_t room) {
    if (c >= 0x20 && c < 0x7F)
        std::snprintf(out, room, "\"%c\"", static_cast<char>(c));
    else if (c > 0xFF)
        std::snprintf(out, room, "the character U+%04X", static_cast<unsigned>(c));
    else
        std::snprintf(out, room, "the character 0x%02X", static_cast<unsigned>(c));
}

// The message of a track that the capture could not take whole. FALSE when it took it whole.
BOOL DescribeCaptureFault(int slot, const MagTrackRecord& t, WCHAR* out, size_t room) {
    char text[256], character[32];
    if (t.Dropped) {
        NameCharacter(t.FirstDropped, character, sizeof character);
        std::snprintf(text, sizeof text, "Track %d holds %s, which the track does not take: the card was not printed.",
                      slot, character);
    } else if (t.GivenTwice) {
        std::snprintf(text, sizeof text, "Track %d is given twice on the card: the card was not printed.", slot);
    } else if (t.AfterEnd) {
        NameCharacter(t.FirstAfterEnd, character, sizeof character);
        std::snprintf(text, sizeof text,
                      "Track %d holds %s after its end, which the stripe would not record: the card was not printed.",
                      slot, character);
    } else if (t.Truncated) {
        std::snprintf(text, sizeof text,
                      "Track %d holds more than the %d characters a card's job carries for a track: the card was "
                      "not printed.",
                      slot, TRACK_TEXT_MOST);
    } else {
        return FALSE;
    }
    Widen(text, out, room);
    return TRUE;
}

// The message of a track that cannot be recorded, as the user reads it.
void DescribeFault(int slot, const TrackData& track, const mag_track::Verdict& v, WCHAR* out, size_t room) {
    const mag_track::FormRule rule = mag_track::RuleOf(track.Form);
    char text[256], character[32];
    NameCharacter(v.Char, character, sizeof character);
    switch (v.What) {
    case mag_track::Fault::Separator:
        std::snprintf(text, sizeof text,
                      "Track %d holds \",\", which would end its data in the job: the card was not printed.", slot);
        break;
    case mag_track::Fault::OutsideSet:
        std::snprintf(text, sizeof text, "Track %d holds %s, which its %s characters cannot record: the card was not printed.",
                      slot, character, rule.Name);
        break;
    case mag_track::Fault::AfterEnd:
        std::snprintf(text, sizeof text,
                      "Track %d holds %s after its end, which the stripe would not record: the card was not printed.",
                      slot, character);
        break;
    case mag_track::Fault::Empty:
        std::snprintf(text, sizeof text, "Track %d has no data to record: the card was not printed.", slot);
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

void DescribeEncoderFault(int slot, EncoderFault fault, WCHAR* out, size_t room) {
    char text[256];
    switch (fault) {
    case EncoderFault::LeadingSpace:
        std::snprintf(text, sizeof text,
                      "Track %d begins with a space, which the stripe would not record: the card was not printed.", slot);
        break;
    case EncoderFault::NoOneBit:
        std::snprintf(text, sizeof text, "Track %d has no data to record: the card was not printed.", slot);
        break;
    default:
        std::snprintf(text, sizeof text,
                      "Track %d holds an odd number of hexadecimal digits, and the last would not be recorded: the "
                      "card was not printed.",
                      slot);
        break;
    }
    Widen(text, out, room);
}

// The message of a track on a card whose job has no header word for it.
void DescribeUncarried(int slot, const RenderPdev* pdev, WCHAR* out, size_t room) {
    char text[256];
    std::snprintf(text, sizeof text, "Track %d cannot be encoded on a card that %s: the card was not printed.", slot,
                  IsLaminateOnlyJob(pdev) ? "is only laminated" : "this printer prints on its back alone");
    Widen(text, out, room);
}

BOOL Refuse(const WCHAR* message) {
    ShowConsoleMessage(kTitle, message);
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
}

// The first track slot that captured text, or 0.
int FirstCapturedTrack(const RenderPdev* pdev) {
    for (int slot = 1; slot <= 3; ++slot)
        if (pdev->MagTracks[slot].Text[0]) return slot;
    return 0;
}

} // namespace

BOOL CheckCardTracks(RenderPdev* pdev, BOOL front, BOOL bothSides) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    const bool binaryJob = ps.PrinterFamily == PRINTER_FAMILY_SARNET;
    WCHAR message[256];
    const size_t room = sizeof message / sizeof message[0];
    for (int slot = 1; slot <= 3; ++slot) {
        const MagTrackRecord& t = pdev->MagTracks[slot];
        if (!t.Text[0]) continue;
        if (DescribeCaptureFault(slot, t, message, room)) return Refuse(message);
        const TrackData track = binaryJob ? BinaryJobTrack(pdev, slot) : TextJobTrack(pdev, slot);
        const mag_track::Verdict v = mag_track::CheckTrackData(reinterpret_cast<const uint8_t*>(track.Data), track.Count,
                                                               track.Form, track.TextStream, track.AddedSentinels);
        if (v.What != mag_track::Fault::None) {
            DescribeFault(slot, track, v, message, room);
            return Refuse(message);
        }
        if (binaryJob) {
            if (const EncoderFault fault = CheckEncoderInput(track); fault != EncoderFault::None) {
                DescribeEncoderFault(slot, fault, message, room);
                return Refuse(message);
            }
        }
    }
    // The binary job's one packet carries the tracks of every card; a text job carries them in the
    // header of the card's front, or of a back printed alone where that header is a whole one.
    const int track = FirstCapturedTrack(pdev);
    if (track && !binaryJob && !HeaderCarriesTracks(pdev, bothSides || front)) {
        DescribeUncarried(track, pdev, message, room);
        return Refuse(message);
    }
    // A card that only encodes and has no track to encode would feed a blank card.
    if (!track && ps.EncodeOnly && !IsLaminateOnlyJob(pdev)) {
        ReloadJobLanguage(pdev);
        ShowNoMagneticData();
        SetLastError(ERROR_NO_DATA);
        return FALSE;
    }
    return TRUE;
}
