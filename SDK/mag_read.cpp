// Reading the stripe back: the monitor arms a read that its next poll carries out, the library
// waits for the printer to take the card up and finish, then reads the record the printer
// returned; and the record's decoding into text.
#include "SDK/api_session.h"

namespace {

constexpr DWORD kBeforeRecordReadMs = 1000;
constexpr DWORD kAfterWaitMs = 2000;
// The longest a read waits for a printer that stays busy.
constexpr ULONGLONG kBusyLimitMs = 60000;

DWORD FromBigEndian(DWORD value) {
    const auto* b = reinterpret_cast<const BYTE*>(&value);
    return (DWORD(b[0]) << 24) | (DWORD(b[1]) << 16) | (DWORD(b[2]) << 8) | DWORD(b[3]);
}

// Turns the codes of one track into characters in place, the end sentinel followed by a zero
// byte when the track has room for it.
void DecodeTrack(BYTE* track, DWORD length, bool sixBit) {
    for (DWORD i = 0; i < length; ++i) {
        const BYTE code = track[i] & (sixBit ? 0x3F : 0x0F);
        track[i] = static_cast<BYTE>(code + (sixBit ? 0x20 : 0x30));
        if (track[i] == '?') {
            if (i + 1 < MAG_STRIPE_TRACK_BYTES) track[i + 1] = 0;
            return;
        }
    }
}

} // namespace

TRVAPI LONG RequestMagData(CApiSession* session) {
    if (!IsOpenSession(session)) return SDK_FAILED;
    return session->RequestMagData(MAG_ISO);
}

TRVAPI LONG ReadMagData(CApiSession* session, MagStripeData* data) {
    if (!IsOpenSession(session) || !data) return SDK_FAILED;
    Sleep(kBeforeRecordReadMs);
    return session->ReadMagData(data);
}

TRVAPI LONG ReadMagStripe(CApiSession* session, MagStripeData* data, LONG kind) {
    if (!IsOpenSession(session) || !data) return SDK_FAILED;
    // A kind the monitor does not know arms nothing; the wait and the read still run.
    session->RequestMagData(kind);
    const ULONGLONG start = GetTickCount64();
    LONG waited = WaitForPrinterState(session);
    while (waited == SDK_BUSY) {
        if (GetTickCount64() - start >= kBusyLimitMs) return SDK_TIMEOUT;
        waited = WaitForPrinterState(session);
    }
    if (waited != SDK_OK) return waited;
    Sleep(kAfterWaitMs);
    return session->ReadMagData(data);
}

TRVAPI signed char ID_ReadMag(CApiSession* session, MagStripeData* data, BYTE kind) {
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!data || kind > MAG_JIS2) return SDK_BAD_ARGUMENT;
    const LONG result = ReadMagStripe(session, data, kind);
    if (result == SDK_OK) DecodeMagData(data);
    return IdResult(result);
}

TRVAPI LONG DecodeMagData(MagStripeData* data) {
    if (!data) return SDK_FAILED;
    for (DWORD& word : data->Header) word = FromBigEndian(word);
    for (int t = 0; t < MAG_STRIPE_TRACKS; ++t) {
        DWORD& length = data->TrackLength[t];
        length = FromBigEndian(length);
        // A length beyond the track's buffer would decode the tracks after it.
        if (length > MAG_STRIPE_TRACK_BYTES) length = MAG_STRIPE_TRACK_BYTES;
        DecodeTrack(data->Track[t], length, t == 0);
    }
    return SDK_OK;
}
