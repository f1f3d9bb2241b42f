// The ID_ setting exports: groups of settings of the session's device context, read and written
// one setting at a time through the rendering library's get-setting and set-setting escapes.
// A read fills each field as soon as its answer comes; a write stops at the first refused
// setting and leaves the ones before it in force.
#include <algorithm>
#include <initializer_list>

#include "SDK/api_session.h"
#include "common/driver_escapes.h"

namespace {

namespace Code = DriverSettingCode;

// The last column and row a corner may lie on; AreaOnCard refuses a corner at CANVAS_WIDTH or
// CANVAS_HEIGHT, one past the end.
constexpr DWORD kLastColumn = CANVAS_WIDTH - 1;
constexpr DWORD kLastRow = CANVAS_HEIGHT - 1;
// Eight words hold the longest request sent here, the overcoat area or hole write: code, side,
// kind, index, then x, width, y and height.
constexpr int kLongestRequest = 8;

// One get-setting escape; the answer is 4 bytes, or a Rect for the rectangle codes.
bool GetSetting(HDC dc, std::initializer_list<LONG> words, void* answer, int answerBytes) {
    // The request is copied into a zeroed fixed array; only the words given are sent, so the
    // zeroed tail never reaches the library.
    LONG request[kLongestRequest] = {};
    std::copy(words.begin(), words.end(), request);
    // The input size counts only the words given: a request of {Code::Overcoat, side} sends 2 × 4
    // = 8 bytes. Only DRIVER_ESCAPE_DONE counts as success; any other answer, zero or negative
    // included, is a failure.
    return ExtEscape(dc, static_cast<int>(DriverEscape::GetSetting), static_cast<int>(words.size() * sizeof(LONG)),
                     reinterpret_cast<LPCSTR>(request), answerBytes,
                     static_cast<LPSTR>(answer)) == DRIVER_ESCAPE_DONE;
}

// The answer buffer is one LONG, 4 bytes, for the single-value codes.
bool GetValue(HDC dc, std::initializer_list<LONG> words, LONG* value) {
    return GetSetting(dc, words, value, sizeof(*value));
}

// The answer is written straight into the Rect, so its layout has to match the answer the library
// gives for the rectangle codes.
bool GetArea(HDC dc, std::initializer_list<LONG> words, Rect* area) {
    return GetSetting(dc, words, area, sizeof(*area));
}

// A set-setting request carries the code followed by its values and takes no answer.
bool SetSetting(HDC dc, std::initializer_list<LONG> words) {
    LONG request[kLongestRequest] = {};
    std::copy(words.begin(), words.end(), request);
    return ExtEscape(dc, static_cast<int>(DriverEscape::SetSetting), static_cast<int>(words.size() * sizeof(LONG)),
                     reinterpret_cast<LPCSTR>(request), 0, nullptr) == DRIVER_ESCAPE_DONE;
}

// Any nonzero value becomes 1, so the library sees only 0 or 1 for on/off settings: 5 goes as 1, 0
// as 0.
LONG Flag(LONG value) {
    return value != 0 ? 1 : 0;
}

// An area whose corner lies on the card (compared unsigned; the size is the library's to clip).
bool AreaOnCard(const Rect& area) {
    // A negative corner turns huge when made unsigned: x = -1 becomes 0xFFFFFFFF, above
    // kLastColumn, so one comparison refuses both ends.
    return static_cast<DWORD>(area.x) <= kLastColumn && static_cast<DWORD>(area.y) <= kLastRow;
}

// The checks every setting export makes first: the session, then the record and the direction.
LONG CheckCall(const CApiSession* session, const void* record, BYTE direction) {
    // Callers test the result as a boolean (if (LONG check = ...)), so any nonzero code ends the
    // export and SDK_OK has to be zero.
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (!record || direction > SDK_WRITE) return SDK_BAD_ARGUMENT;
    return SDK_OK;
}

// The exports offered only to printers of the main range's escapes: a second-family printer
// is refused before anything else is looked at.
LONG CheckMainRangeCall(const CApiSession* session, const void* record, BYTE direction) {
    // The session is checked first so that GetOemId is only asked of an open session; CheckCall
    // checks it again.
    if (!IsOpenSession(session)) return SDK_BAD_SESSION;
    if (session->GetOemId() == OEM_SARNET) return SDK_UNSUPPORTED_PRINTER;
    return CheckCall(session, record, direction);
}

// One escape of a read or a write; the first that fails ends the export with SDK_FAILED.
#define STEP_OR_FAIL(step)                                                                         \
    do {                                                                                           \
        if (!(step)) return SDK_FAILED;                                                            \
    } while (0)

} // namespace

TRVAPI signed char ID_PrintSettings(CApiSession* session, BYTE direction, PrintSettings* settings) {
    if (LONG check = CheckCall(session, settings, direction)) return IdResult(check);
    HDC dc = session->GetPrinterDC();
    LONG value = 0;
    if (direction == SDK_READ) {
        STEP_OR_FAIL(GetValue(dc, {Code::Duplex}, &value));
        // The BYTE cast keeps the low 8 bits of the answer: 257 would read as 1.
        settings->Duplex = static_cast<BYTE>(value);
        STEP_OR_FAIL(GetValue(dc, {Code::Copies}, &value));
        settings->Copies = static_cast<BYTE>(value);
        STEP_OR_FAIL(GetValue(dc, {Code::PaperSize}, &value));
        // The paper size keeps the whole LONG, as the write sends it back.
        settings->PaperSize = value;
        return SDK_OK;
    }
    // Duplex takes 0 to 2 and the paper must pass the session's IsPaperSupported check; Copies is
    // sent without a range check.
    if (settings->Duplex > 2 || !session->IsPaperSupported(settings->PaperSize)) return SDK_BAD_ARGUMENT;
    STEP_OR_FAIL(SetSetting(dc, {Code::Duplex, settings->Duplex}));
    STEP_OR_FAIL(SetSetting(dc, {Code::Copies, settings->Copies}));
    STEP_OR_FAIL(SetSetting(dc, {Code::PaperSize, settings->PaperSize}));
    return SDK_OK;
}

TRVAPI signed char ID_CardSettings(CApiSession* session, BYTE direction, BYTE side, CardSettings* settings) {
    if (LONG check = CheckCall(session, settings, direction)) return IdResult(check);
    // Side 0 is the front and 1 the back, as print_card pairs them with the front and back
    // canvases.
    if (side > 1) return SDK_BAD_ARGUMENT;
    HDC dc = session->GetPrinterDC();
    LONG value = 0;
    if (direction == SDK_READ) {
        STEP_OR_FAIL(GetValue(dc, {Code::ColourFormat, side}, &value));
        settings->ColourFormat = static_cast<BYTE>(value);
        STEP_OR_FAIL(GetValue(dc, {Code::Overcoat, side}, &value));
        settings->Overcoat = value;
        // The record keeps 1 for portrait and 2 for landscape.
        STEP_OR_FAIL(GetValue(dc, {Code::Orientation, side}, &value));
        // Any value other than DMORIENT_PORTRAIT, not only landscape, reads back as 1;
        // SidePrintsPortrait relies on 0 meaning portrait.
        settings->Orientation = value == DMORIENT_PORTRAIT ? 0 : 1;
        STEP_OR_FAIL(GetValue(dc, {Code::Rotate180, side}, &value));
        settings->Rotate180 = value;
        return SDK_OK;
    }
    // Only the colour format (0 to 2) and orientation (0 or 1) are range-checked; Overcoat and
    // Rotate180 take any value, folded to 0 or 1 by Flag.
    if (settings->ColourFormat > 2 || settings->Orientation > 1) return SDK_BAD_ARGUMENT;
    STEP_OR_FAIL(SetSetting(dc, {Code::ColourFormat, side, settings->ColourFormat}));
    STEP_OR_FAIL(SetSetting(dc, {Code::Overcoat, side, Flag(settings->Overcoat)}));
    // The inverse of the read's mapping: 0 goes as DMORIENT_PORTRAIT, 1 as DMORIENT_LANDSCAPE.
    STEP_OR_FAIL(SetSetting(dc, {Code::Orientation, side,
                                 settings->Orientation ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT}));
    STEP_OR_FAIL(SetSetting(dc, {Code::Rotate180, side, Flag(settings->Rotate180)}));
    return SDK_OK;
}

TRVAPI signed char ID_AreaHole(CApiSession* session, BYTE direction, BYTE side, BYTE kind, BYTE slot, Rect* area) {
    if (LONG check = CheckCall(session, area, direction)) return IdResult(check);
    // The slot is 1-based for the application; both the side and the kind take only 0 or 1.
    if (side > 1 || kind > 1 || slot < 1 || slot > 2) return SDK_BAD_ARGUMENT;
    HDC dc = session->GetPrinterDC();
    // The library's index is 0-based: slot 2 becomes index 1.
    const LONG index = slot - 1;
    if (direction == SDK_READ) {
        STEP_OR_FAIL(GetArea(dc, {Code::OvercoatAreaOrHole, side, kind, index}, area));
        return SDK_OK;
    }
    // Only the corner is checked; width and height go as given.
    if (!AreaOnCard(*area)) return SDK_BAD_ARGUMENT;
    // The library takes the rectangle as x, width, y, height in that order, not x, y, width,
    // height.
    STEP_OR_FAIL(SetSetting(dc, {Code::OvercoatAreaOrHole, side, kind, index, area->x, area->width,
                                 area->y, area->height}));
    return SDK_OK;
}

TRVAPI signed char ID_ResinArea(CApiSession* session, BYTE direction, BYTE side, BYTE slot, Rect* area) {
    if (LONG check = CheckCall(session, area, direction)) return IdResult(check);
    // Ten resin slots, 1 to 10, become indexes 0 to 9.
    if (side > 1 || slot < 1 || slot > 10) return SDK_BAD_ARGUMENT;
    HDC dc = session->GetPrinterDC();
    const LONG index = slot - 1;
    if (direction == SDK_READ) {
        STEP_OR_FAIL(GetArea(dc, {Code::ResinArea, side, index}, area));
        return SDK_OK;
    }
    if (!AreaOnCard(*area)) return SDK_BAD_ARGUMENT;
    STEP_OR_FAIL(SetSetting(dc, {Code::ResinArea, side, index, area->x, area->width, area->y, area->height}));
    return SDK_OK;
}

TRVAPI signed char ID_Lumaseal(CApiSession* session, BYTE direction, BYTE side, LumasealSettings* settings) {
    if (LONG check = CheckCall(session, settings, direction)) return IdResult(check);
    if (side > 1) return SDK_BAD_ARGUMENT;
    HDC dc = session->GetPrinterDC();
    LONG value = 0;
    if (direction == SDK_READ) {
        STEP_OR_FAIL(GetValue(dc, {Code::LumasealType, side}, &value));
        settings->WatermarkType = static_cast<BYTE>(value);
        STEP_OR_FAIL(GetValue(dc, {Code::LumasealMask, side}, &value));
        // The answer's bits are kept as they are, reinterpreted as unsigned.
        settings->TileMask = static_cast<DWORD>(value);
        STEP_OR_FAIL(GetValue(dc, {Code::LumasealRotation, side}, &value));
        settings->Rotation = static_cast<BYTE>(value);
        STEP_OR_FAIL(GetValue(dc, {Code::CustomKeyDisable, side}, &value));
        settings->CustomKeyDisable = Flag(value);
        STEP_OR_FAIL(GetValue(dc, {Code::LumasealWithLaminate, side}, &value));
        settings->WithLaminate = Flag(value);
        return SDK_OK;
    }
    // WatermarkType takes 0 to 12, Rotation 0 to 3, and the tile mask at most 24 bits.
    if (settings->WatermarkType > 12 || settings->TileMask > 0xFFFFFF || settings->Rotation > 3)
        return SDK_BAD_ARGUMENT;
    STEP_OR_FAIL(SetSetting(dc, {Code::LumasealType, side, settings->WatermarkType}));
    // The 24-bit limit keeps the mask positive when it is cast to LONG: 0xFFFFFF stays 16777215.
    STEP_OR_FAIL(SetSetting(dc, {Code::LumasealMask, side, static_cast<LONG>(settings->TileMask)}));
    STEP_OR_FAIL(SetSetting(dc, {Code::LumasealRotation, side, settings->Rotation}));
    STEP_OR_FAIL(SetSetting(dc, {Code::CustomKeyDisable, side, Flag(settings->CustomKeyDisable)}));
    STEP_OR_FAIL(SetSetting(dc, {Code::LumasealWithLaminate, side, Flag(settings->WithLaminate)}));
    return SDK_OK;
}

TRVAPI signed char ID_Lumapatch(CApiSession* session, BYTE direction, LumapatchSettings* settings) {
    if (LONG check = CheckCall(session, settings, direction)) return IdResult(check);
    HDC dc = session->GetPrinterDC();
    LONG value = 0;
    if (direction == SDK_READ) {
        STEP_OR_FAIL(GetValue(dc, {Code::LumapatchPosition}, &value));
        settings->PatchPosition = static_cast<BYTE>(value);
        STEP_OR_FAIL(GetValue(dc, {Code::ColourHole}, &value));
        settings->ColourHole = value;
        return SDK_OK;
    }
    // The patch position takes 0 to 24; ColourHole is folded to 0 or 1.
    if (settings->PatchPosition > 24) return SDK_BAD_ARGUMENT;
    STEP_OR_FAIL(SetSetting(dc, {Code::LumapatchPosition, settings->PatchPosition}));
    STEP_OR_FAIL(SetSetting(dc, {Code::ColourHole, Flag(settings->ColourHole)}));
    return SDK_OK;
}

TRVAPI signed char ID_ColourCorrection(CApiSession* session, BYTE direction, BYTE* correction) {
    if (LONG check = CheckCall(session, correction, direction)) return IdResult(check);
    HDC dc = session->GetPrinterDC();
    LONG value = 0;
    if (direction == SDK_READ) {
        STEP_OR_FAIL(GetValue(dc, {Code::ColourCorrection}, &value));
        *correction = static_cast<BYTE>(value);
        return SDK_OK;
    }
    // Correction levels 0 to 8 are accepted.
    if (*correction > 8) return SDK_BAD_ARGUMENT;
    STEP_OR_FAIL(SetSetting(dc, {Code::ColourCorrection, *correction}));
    return SDK_OK;
}

TRVAPI signed char ID_Sharpness(CApiSession* session, BYTE direction, signed char* sharpness) {
    if (LONG check = CheckCall(session, sharpness, direction)) return IdResult(check);
    HDC dc = session->GetPrinterDC();
    LONG value = 0;
    if (direction == SDK_READ) {
        STEP_OR_FAIL(GetValue(dc, {Code::Sharpness}, &value));
        *sharpness = static_cast<signed char>(value);
        return SDK_OK;
    }
    // Sharpness takes -2 to 2; the value widens to LONG with its sign, so -2 goes as -2.
    if (*sharpness < -2 || *sharpness > 2) return SDK_BAD_ARGUMENT;
    STEP_OR_FAIL(SetSetting(dc, {Code::Sharpness, *sharpness}));
    return SDK_OK;
}

TRVAPI signed char ID_PrintSpeed(CApiSession* session, BYTE direction, BYTE* speed) {
    // Only this export and ID_Rewritable refuse a second-family printer; every other setting
    // export here uses CheckCall.
    if (LONG check = CheckMainRangeCall(session, speed, direction)) return IdResult(check);
    HDC dc = session->GetPrinterDC();
    LONG value = 0;
    if (direction == SDK_READ) {
        STEP_OR_FAIL(GetValue(dc, {Code::PrintSpeed}, &value));
        *speed = static_cast<BYTE>(value);
        return SDK_OK;
    }
    if (*speed > 1) return SDK_BAD_ARGUMENT;
    STEP_OR_FAIL(SetSetting(dc, {Code::PrintSpeed, *speed}));
    return SDK_OK;
}

TRVAPI signed char ID_PowerLevel(CApiSession* session, BYTE direction, PowerLevels* levels) {
    if (LONG check = CheckCall(session, levels, direction)) return IdResult(check);
    HDC dc = session->GetPrinterDC();
    LONG value = 0;
    if (direction == SDK_READ) {
        STEP_OR_FAIL(GetValue(dc, {Code::ColourPower}, &value));
        levels->ColourPower = static_cast<BYTE>(value);
        STEP_OR_FAIL(GetValue(dc, {Code::ResinPower}, &value));
        levels->ResinPower = static_cast<BYTE>(value);
        STEP_OR_FAIL(GetValue(dc, {Code::OvercoatPower}, &value));
        levels->OvercoatPower = static_cast<BYTE>(value);
        return SDK_OK;
    }
    // Each power level is a value from 0 to 100.
    if (levels->ColourPower > 100 || levels->ResinPower > 100 || levels->OvercoatPower > 100)
        return SDK_BAD_ARGUMENT;
    STEP_OR_FAIL(SetSetting(dc, {Code::ColourPower, levels->ColourPower}));
    STEP_OR_FAIL(SetSetting(dc, {Code::ResinPower, levels->ResinPower}));
    STEP_OR_FAIL(SetSetting(dc, {Code::OvercoatPower, levels->OvercoatPower}));
    return SDK_OK;
}

TRVAPI signed char ID_Rewritable(CApiSession* session, BYTE direction, RewritableSettings* settings) {
    if (LONG check = CheckMainRangeCall(session, settings, direction)) return IdResult(check);
    HDC dc = session->GetPrinterDC();
    LONG value = 0;
    if (direction == SDK_READ) {
        STEP_OR_FAIL(GetValue(dc, {Code::EraseBeforePrint}, &value));
        settings->EraseBeforePrint = Flag(value);
        STEP_OR_FAIL(GetValue(dc, {Code::EraseStartPower}, &value));
        settings->EraseStartPower = static_cast<BYTE>(value);
        STEP_OR_FAIL(GetValue(dc, {Code::EraseEndPower}, &value));
        settings->EraseEndPower = static_cast<BYTE>(value);
        STEP_OR_FAIL(GetValue(dc, {Code::WritePower}, &value));
        settings->WritePower = static_cast<BYTE>(value);
        // The erase area is read straight into the record's Rect, with no step through value.
        STEP_OR_FAIL(GetArea(dc, {Code::EraseArea}, &settings->EraseArea));
        return SDK_OK;
    }
    // The powers and the erase area's corner are all checked before the first escape, so a bad
    // field changes nothing.
    if (settings->EraseStartPower > 100 || settings->EraseEndPower > 100 || settings->WritePower > 100 ||
        !AreaOnCard(settings->EraseArea))
        return SDK_BAD_ARGUMENT;
    const Rect& area = settings->EraseArea;
    STEP_OR_FAIL(SetSetting(dc, {Code::EraseBeforePrint, Flag(settings->EraseBeforePrint)}));
    STEP_OR_FAIL(SetSetting(dc, {Code::EraseStartPower, settings->EraseStartPower}));
    STEP_OR_FAIL(SetSetting(dc, {Code::EraseEndPower, settings->EraseEndPower}));
    STEP_OR_FAIL(SetSetting(dc, {Code::WritePower, settings->WritePower}));
    // The area goes as x, width, y, height, the order the library takes for rectangles.
    STEP_OR_FAIL(SetSetting(dc, {Code::EraseArea, area.x, area.width, area.y, area.height}));
    return SDK_OK;
}

// The two "enabled" fields are the inverted user-interface locks.
TRVAPI signed char ID_GUIControl(CApiSession* session, BYTE direction, GuiControlSettings* settings) {
    if (LONG check = CheckCall(session, settings, direction)) return IdResult(check);
    HDC dc = session->GetPrinterDC();
    LONG value = 0;
    if (direction == SDK_READ) {
        STEP_OR_FAIL(GetValue(dc, {Code::GuiDisableUser}, &value));
        // A lock of 0 reads as enabled (1); any nonzero lock reads as 0.
        settings->UserSheetEnabled = value == 0 ? 1 : 0;
        STEP_OR_FAIL(GetValue(dc, {Code::GuiDisablePrinter}, &value));
        settings->PrinterSheetEnabled = value == 0 ? 1 : 0;
        return SDK_OK;
    }
    // Only an enabled value of 0 sets the lock; any nonzero value clears it, so 2 counts as
    // enabled.
    STEP_OR_FAIL(SetSetting(dc, {Code::GuiDisableUser, settings->UserSheetEnabled == 0 ? 1 : 0}));
    STEP_OR_FAIL(SetSetting(dc, {Code::GuiDisablePrinter, settings->PrinterSheetEnabled == 0 ? 1 : 0}));
    return SDK_OK;
}
