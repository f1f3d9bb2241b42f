// Small services of the job writers: the laminating words, the watermark numbering of some models,
// the firmware version, short ANSI texts and the job's time.
#include <cstring>

#include "common/language_loader.h"
#include "common/printer_data_codes.h"
#include "plat/kernel.h"
#include "plat/registry.h"
#include "plat/spooler.h"
#include "ras/console_message.h"
#include "ras/job/command_words.h"
#include "ras/job/text_job.h"
#include "ras/render_api.h"

namespace {

// Seconds between 1601-01-01 and 1970-01-01.
#define UNIX_EPOCH_AS_FILETIME_SECONDS 11644473600ull
#define FIRMWARE_BUFFER_BYTES 100
#define TEXT_NO_MAG_TITLE 10940
#define TEXT_NO_MAG_BODY 10930

struct LaminationCase {
    DWORD EjectSide;
    DWORD Mode;
};

} // namespace

int SidePlaneMask(const RenderPdev* pdev, BOOL front) {
    const PlaneBuffer* planes = SidePlanes(pdev, front);
    int mask = 0;
    for (int i = 0; i < PLANES_PER_SIDE; ++i)
        if (planes[i].Data && planes[i].HasData && planes[i].Length) mask |= 1 << i;
    return mask;
}

BOOL AnyTrackCaptured(const RenderPdev* pdev) {
    return pdev->MagTracks[1].Text[0] || pdev->MagTracks[2].Text[0] || pdev->MagTracks[3].Text[0];
}

void ShowNoMagneticData() {
    WCHAR title[256] = {}, body[512] = {};
    if (LPCWSTR t = LoadText(TEXT_NO_MAG_TITLE)) lstrcpynW(title, t, 256);
    if (LPCWSTR b = LoadText(TEXT_NO_MAG_BODY)) lstrcpynW(body, b, 512);
    ShowConsoleMessage(title, body);
}

DWORD HeaderBitsPerCharacter(const PrivateSettings& ps, int track) {
    const SHORT bitsPerChar = ps.MagBitsPerChar[track - 1];
    if (bitsPerChar == MAG_BITS_BINARY) return 1;
    if (track == 1) return bitsPerChar == MAG_BITS_FIVE ? 5 : 0;
    return bitsPerChar == MAG_BITS_SEVEN ? 7 : 0;
}

DWORD MapLumasealType(const CardDevmode* settings, int type) {
    // Columns: types 0 to 4; any other type numbers like type 0 of its row's "other" column.
    static const BYTE kLumagraph[6] = {6, 7, 8, 9, 5, 6};
    static const BYTE kWide[6] = {254, 255, 2, 3, 4, 254};
    static const BYTE kModel21[6] = {1, 2, 3, 5, 4, 1};
    static const BYTE kModel38[6] = {2, 3, 4, 5, 2, 2};
    static const BYTE kOthers[6] = {1, 2, 3, 4, 5, 1};
    const BYTE* row;
    switch (settings->Private.ModelNumber) {
    case 11: case 18: case 19: case 20: case 28: row = kLumagraph; break;
    case 35: case 36: case 40: case 41: row = kWide; break;
    case 21: row = kModel21; break;
    case 38: row = kModel38; break;
    default: row = kOthers; break;
    }
    return row[type >= 0 && type <= 4 ? type : 5];
}

BOOL WriteLaminationCommands(RenderPdev* pdev) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    static const LaminationCase kLaminateOnly[4] = {{1, 0}, {1, 1}, {2, 2}, {2, 3}};
    static const LaminationCase kBothSides[4] = {{2, 8}, {1, 9}, {2, 10}, {1, 11}};
    static const LaminationCase kOneSide[4] = {{1, 4}, {1, 5}, {2, 6}, {2, 7}};
    const LaminationCase* table = ps.LaminateOnly ? kLaminateOnly
                                  : ps.Duplex == SIDES_BOTH && SidePlaneMask(pdev, FALSE) != 0 ? kBothSides
                                                                                              : kOneSide;
    const LaminationCase c = ps.LaminateSides >= 0 && ps.LaminateSides <= 3 ? table[ps.LaminateSides]
                                                                              : LaminationCase{1, 0};
    auto value = [](SHORT v) { return static_cast<DWORD>(static_cast<LONG>(v)); };
    WriteCommand(pdev, 0, "ESS%u,", c.EjectSide);
    WriteCommand(pdev, 0, "LAM%u,", c.Mode);
    WriteCommand(pdev, 0, "LAM_DEG%u,", value(ps.LaminateTemperature));
    WriteCommand(pdev, 0, "LAM_SPD%u,", value(ps.LaminateSpeed));
    WriteCommand(pdev, 0, "LAM_DLY%u,", value(ps.LaminateDelay));
    WriteCommand(pdev, 0, "LAM_LEN%u,", value(ps.LaminateLength));
    WriteCommand(pdev, 0, "LAM_STA%i,", value(ps.LaminateStartOffset));
    WriteCommand(pdev, 0, "LAM_END%u,", value(ps.LaminateEndOffset));
    return WriteCommand(pdev, 0, "LAM_FLM%u,", ps.LaminateFilm == 0 ? 1 : 0);
}

void ToShortAnsi(LPCWSTR text, char (&out)[JOB_SHORT_TEXT_BYTES]) {
    memset(out, 0, sizeof out);
    if (!text) return;
    // Whole characters only: drop characters from the end until the text fits.
    for (int count = lstrlenW(text); count > 0; --count) {
        int bytes = WideCharToMultiByte(CP_ACP, 0, text, count, out, JOB_SHORT_TEXT_BYTES - 1, nullptr, nullptr);
        if (bytes > 0) {
            out[bytes] = 0;
            return;
        }
    }
    out[0] = 0;
}

BOOL IsJobWordText(const char* text) {
    for (; *text; ++text) {
        const unsigned char c = static_cast<unsigned char>(*text);
        if (c < 0x20 || c > 0x7E || c == ',') return FALSE;
    }
    return TRUE;
}

BOOL GetFirmwareVersion(RenderPdev* pdev, char (&text)[JOB_SHORT_TEXT_BYTES]) {
    text[0] = 0;
    // The monitor keeps the value for the printer of this device context.
    WCHAR version[FIRMWARE_BUFFER_BYTES / sizeof(WCHAR)] = {};
    DWORD type = 0, needed = 0;
    DWORD status = GetPrinterDataW(pdev->PrinterHandle, const_cast<LPWSTR>(PrinterDataValueName(PDC_FW_VERSION)), &type,
                                   reinterpret_cast<LPBYTE>(version), sizeof version - sizeof(WCHAR), &needed);
    if (status != ERROR_SUCCESS || type != REG_SZ) return FALSE;
    ToShortAnsi(version, text);
    // The printer's text becomes part of the "VER" word: a separator or a control byte in it would
    // make words of its own (a copy count the user never set) or break the frame. Such a text is
    // left out whole; a part of it would name another firmware.
    if (!text[0] || !IsJobWordText(text)) {
        text[0] = 0;
        return FALSE;
    }
    return TRUE;
}

BOOL ReloadJobLanguage(RenderPdev* pdev) {
    if (CurrentLanguageLibrary) FreeLanguageLibrary(&pdev->Devmode);
    return LoadLanguageLibrary(nullptr, &pdev->Devmode);
}

ULONGLONG JobTime(void) {
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    ULONGLONG ticks = static_cast<ULONGLONG>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
    return ticks / 10000000ull - UNIX_EPOCH_AS_FILETIME_SECONDS;
}
