// Encoding the magnetic stripe of the card in the printer with one framed command: one track per
// call in the older family, up to three ISO tracks or one JIS II track in the ID_ family.
#include <cstring>

#include "SDK/api_session.h"
#include "SDK/mag_commands.h"
#include "common/command_frame.h"
#include "common/mag_track_forms.h"

namespace {

constexpr BYTE kJisMark = 0x7F;
// The older family's command buffer: the preamble, the command, the three closing bytes and a
// terminating zero in 250 bytes.
constexpr DWORD kLongestTrackCommand = 250 - (COMMAND_PREAMBLE_BYTES + 1) - 3 - 1;

// Appends to a fixed buffer; remembers when something did not fit.
struct ByteText {
    BYTE* out;
    DWORD size;
    DWORD at = 0;
    bool full = false;

    void Bytes(const void* bytes, DWORD count) {
        if (full || count > size - at) {
            full = true;
            return;
        }
        std::memcpy(out + at, bytes, count);
        at += count;
    }
    void Byte(BYTE b) { Bytes(&b, 1); }
    void Text(const char* text) {
        if (text) Bytes(text, static_cast<DWORD>(std::strlen(text)));
    }
};

const char* CopiesWord(DWORD oemId) {
    return oemId == 0 ? "NOC0,BBB1," : "NOC1,";
}

const char* CoercivityWord(LONG coercivity, bool jis2) {
    if (coercivity == 1) return "COEH,";
    if (coercivity == 2) return "COEL,";
    if (coercivity == 0) return jis2 ? "COEL," : "COEH,";
    return nullptr;
}

const char* const kTrackWords[] = {"MAG1,", "MAG2,", "MAG3,"};

// The ISO words of a track, in the order the printer expects them.
void IsoWords(ByteText& text, LONG bitsPerCharacter, LONG density, LONG parity, LONG lrc) {
    static const char* const bitsWords[] = {nullptr, "MPC1,", nullptr, "MPC5,", "MPC7,"};
    static const char* const densityWords[] = {nullptr, "BPI75,", "BPI210,"};
    static const char* const parityWords[] = {nullptr, "PAROFF,", "PARODD,", "PAREVEN,"};
    static const char* const lrcWords[] = {nullptr, "LRCOFF,", "LRCODD,", "LRCEVEN,"};
    if (bitsPerCharacter > 0) text.Text(bitsWords[bitsPerCharacter]);
    if (density > 0) text.Text(densityWords[density]);
    if (parity > 0) text.Text(parityWords[parity]);
    if (lrc > 0) text.Text(lrcWords[lrc]);
}

// The length of a text of at most count characters: up to its terminating zero, never past count.
DWORD TextLength(const char* text, LONG count) {
    DWORD n = 0;
    while (n < static_cast<DWORD>(count) && text[n]) ++n;
    return n;
}

// The form a track's characters are recorded in: the one its bits-per-character word names
// ("MPC1," "MPC5," "MPC7,"), else the track's usual one.
mag_track::Form FormOf(int track, bool jis2, LONG bitsPerCharacter) {
    static const unsigned kWordBits[] = {0, 1, 0, 5, 7};
    mag_track::Form form = mag_track::DefaultFormOf(track, jis2);
    if (!jis2 && bitsPerCharacter > 0 && bitsPerCharacter <= 4)
        mag_track::FormOfBitsWord(kWordBits[bitsPerCharacter], &form);
    return form;
}

// The characters go on the stripe exactly as given (common/mag_track_forms.h), checked in the
// width the caller gave them.
template <class Char> bool Recordable(const Char* data, DWORD count, mag_track::Form form) {
    return mag_track::CheckTrackData(data, count, form, true).What == mag_track::Fault::None;
}

// The length of a wide text of at most count characters, as TextLength.
DWORD WideTextLength(LPCWSTR text, LONG count) {
    DWORD n = 0;
    while (n < static_cast<DWORD>(count) && text[n]) ++n;
    return n;
}

} // namespace

DWORD BuildTrackCommand(DWORD oemId, const TrackEncode& e, BYTE* out, DWORD size) {
    if (!e.Data || e.Length < 0 || e.Jis2 > 1 || e.Verify > 1 || e.Coercivity > 2 ||
        e.BitsPerCharacter > 4 || e.Density > 2 || e.Parity > 3 || e.Lrc > 3)
        return 0;
    const int track = e.Track == 2 || e.Track == 3 ? e.Track : 1;
    const bool jis2 = e.Jis2 == 1;
    const DWORD count = static_cast<DWORD>(e.Length);
    if (count > kLongestTrackCommand || !Recordable(e.Data, count, FormOf(track, jis2, e.BitsPerCharacter)))
        return 0;
    ByteText text{out, size};
    text.Text(CopiesWord(oemId));
    if (e.Verify == 1) text.Text("MGVON,");
    text.Text(CoercivityWord(e.Coercivity, jis2));
    text.Text(kTrackWords[track - 1]);
    if (jis2) text.Text("JIS2,");
    else IsoWords(text, e.BitsPerCharacter, e.Density, e.Parity, e.Lrc);
    // Data that starts with the mark is taken to carry both marks.
    const bool addMarks = jis2 && (count == 0 || e.Data[0] != kJisMark);
    if (addMarks) text.Byte(kJisMark);
    text.Bytes(e.Data, count);
    if (addMarks) text.Byte(kJisMark);
    return text.full || text.at > kLongestTrackCommand ? 0 : text.at;
}

DWORD BuildEncodeFrame(DWORD oemId, const MagEncodeRequestA& request, BYTE* out, DWORD size, LONG* refused) {
    *refused = SDK_BAD_ARGUMENT;
    if (request.Mode > MAG_JIS2 || request.Coercivity > 2 || request.Verify > 1) return 0;
    const bool jis2 = request.Mode == MAG_JIS2;
    ByteText text{out, size};
    BYTE preamble[COMMAND_PREAMBLE_BYTES];
    std::memset(preamble, FRAME_ENQ, sizeof(preamble));
    text.Bytes(preamble, sizeof(preamble));
    text.Byte(FRAME_SOH);
    text.Text(CopiesWord(oemId));
    if (request.Verify == 1) text.Text("MGVON,");
    text.Text(CoercivityWord(request.Coercivity, jis2));
    if (!jis2) {
        // A request without a track would have the printer encode a card with nothing.
        bool anyTrack = false;
        for (int t = 0; t < 3; ++t) {
            const MagTrackRequestA& track = request.Track[t];
            if (!track.Text || track.Length == 0) continue;
            anyTrack = true;
            if (track.Length < 0 || track.Length > MAG_TRACK_MAX_CHARACTERS || track.BitsPerCharacter > 4 ||
                track.Density > 2 || track.Parity > 3 || track.Lrc > 3)
                return 0;
            const DWORD count = TextLength(track.Text, track.Length);
            const auto* data = reinterpret_cast<const BYTE*>(track.Text);
            if (!Recordable(data, count, FormOf(t + 1, false, track.BitsPerCharacter))) return 0;
            text.Text(kTrackWords[t]);
            IsoWords(text, track.BitsPerCharacter, track.Density, track.Parity, track.Lrc);
            text.Bytes(data, count);
            text.Text(",");
        }
        if (!anyTrack) return 0;
    } else {
        const MagTrackRequestA& track = request.Track[0];
        if (!track.Text || track.Length <= 0) return 0;
        const DWORD count = TextLength(track.Text, track.Length);
        const auto* data = reinterpret_cast<const BYTE*>(track.Text);
        if (count == 0 || !Recordable(data, count, mag_track::Form::Jis2)) return 0;
        text.Text("MAG1,JIS2,");
        if (data[0] != kJisMark) text.Byte(kJisMark);
        text.Bytes(data, count);
        if (data[count - 1] != kJisMark) text.Byte(kJisMark);
        text.Text(",");
    }
    text.Text(",");
    text.Byte(FRAME_FS);
    text.Byte(FRAME_ETX);
    if (text.full || text.at > COMMAND_FRAME_MAX_BYTES) return 0;
    *refused = SDK_OK;
    return text.at;
}

TRVAPI LONG EncodeMagStripe(CApiSession* session, LONG track, LONG length, const BYTE* data, LONG jis2,
                            LONG verify, LONG coercivity, LONG bitsPerCharacter, LONG density, LONG parity,
                            LONG lrc) {
    if (!IsOpenSession(session)) return SDK_FAILED;
    const TrackEncode encode = {track, length, data, jis2, verify, coercivity, bitsPerCharacter, density,
                                parity, lrc};
    BYTE command[kLongestTrackCommand];
    const DWORD count = BuildTrackCommand(session->GetOemId(), encode, command, sizeof(command));
    if (count == 0) return SDK_FAILED;
    const LONG sent = session->SendMagCommand(count, command);
    return sent == SDK_BAD_ARGUMENT ? SDK_FAILED : sent;
}

TRVAPI signed char ID_EncodeMagA(CApiSession* session, const MagEncodeRequestA* request) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!request) return SDK_BAD_ARGUMENT;
    BYTE frame[COMMAND_FRAME_MAX_BYTES];
    LONG refused = SDK_OK;
    const DWORD count = BuildEncodeFrame(session->GetOemId(), *request, frame, sizeof(frame), &refused);
    if (count == 0) return IdResult(refused);
    return IdResult(session->SendRawCommand(frame, count));
}

// The wide texts are converted into the library's own buffers; the caller's stay as they are.
TRVAPI signed char ID_EncodeMagW(CApiSession* session, const MagEncodeRequestW* request) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!request) return SDK_BAD_ARGUMENT;
    MagEncodeRequestA ansi = {request->Mode, request->Coercivity, request->Verify, {}};
    LPSTR texts[3] = {};
    bool converted = false, refused = false;
    for (int t = 0; t < 3; ++t) {
        const MagTrackRequestW& wide = request->Track[t];
        ansi.Track[t] = {wide.Length, nullptr, wide.BitsPerCharacter, wide.Density, wide.Parity, wide.Lrc};
        if (!wide.Text || wide.Length == 0) continue;
        // Each character is judged as given, before the conversion could turn it into another.
        const bool jis2 = request->Mode == MAG_JIS2;
        const bool judged = wide.Length < 0 || (jis2 && t > 0) ||
                            Recordable(wide.Text, WideTextLength(wide.Text, wide.Length),
                                       FormOf(t + 1, jis2, jis2 ? 0 : wide.BitsPerCharacter));
        texts[t] = wide.Length > 0 && judged ? WideToAnsi(wide.Text, wide.Length) : nullptr;
        if (!texts[t]) refused = true;
        ansi.Track[t].Text = texts[t];
        converted = true;
    }
    const signed char result =
        !converted || refused ? static_cast<signed char>(SDK_BAD_ARGUMENT) : ID_EncodeMagA(session, &ansi);
    for (LPSTR text : texts) LocalFree(text);
    return result;
}
