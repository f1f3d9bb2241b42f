// The header of one card side in the text command job of families 1 and 3: the frame's opening,
// then the comma-terminated words in their fixed order, each written only when its condition
// holds, and the closing word.
#include <cstdio>
#include <cstring>

#include "common/devmode_defaults.h"
#include "common/language_loader.h"
#include "common/rastel_status.h"
#include "plat/kernel.h"
#include "ras/job/command_words.h"
#include "ras/job/text_job.h"
#include "ras/pipeline/printer_data_reads.h"
#include "ras/render_api.h"

namespace {

// String number of the language word; WriteJobHeader passes it to LoadText for the "LAN" word.
#define TEXT_LANGUAGE_WORD 4000
// Most bytes of the application's own command text that WriteSideWords copies into the header;
// longer text is cut here.
#define FREE_TEXT_MAX 255

// Splits the family-3 speed words: these two lines take speed as an "SLW" on/off word after the
// closing word, and every other family-3 line takes an "RSP" word in the full header.
BOOL IsLineGcOrGcx(SHORT model) {
    PrinterLineId line = PrinterLine(model);
    return line == LINE_GC || line == LINE_GCX;
}

// The fields of the side that the header describes.
struct SideFields {
    LONG Overcoat;
    LONG Watermark;
    SHORT WatermarkWithLaminate;
    SHORT WatermarkType;
    DWORD WatermarkMask;
    SHORT WatermarkRotation;
    SHORT CustomKeyDisable;
    SHORT OvercoatAreasOn;
    // Points at two rectangles, as Hole does below; a rectangle with zero width or height is
    // skipped.
    const Rect* OvercoatArea;
    SHORT HolePreset;
    const Rect* Hole;
};

// The pointers still point into ps, so the returned fields are only valid while the settings
// record lives.
SideFields FieldsOf(const PrivateSettings& ps, BOOL front) {
    if (front)
        return {ps.FrontOvercoat,       ps.FrontLumaseal,        ps.FrontLumasealWithLaminate,
                ps.FrontLumasealType,   ps.FrontLumasealMask,    ps.FrontLumasealRotation,
                ps.FrontCustomKeyDisable, ps.FrontOvercoatAreasOn, ps.FrontOvercoatArea,
                ps.FrontHolePreset,     ps.FrontHole};
    return {ps.BackOvercoat,       ps.BackLumaseal,        ps.BackLumasealWithLaminate,
            ps.BackLumasealType,   ps.BackLumasealMask,    ps.BackLumasealRotation,
            ps.BackCustomKeyDisable, ps.BackOvercoatAreasOn, ps.BackOvercoatArea,
            ps.BackHolePreset,     ps.BackHole};
}

// Any format other than YMCK or K, YMC among them, gives "BGR".
const char* ColourFormatWord(SHORT format) {
    switch (format) {
    case COLOUR_FORMAT_YMCK: return "BGRK";
    case COLOUR_FORMAT_K: return "K";
    default: return "BGR";
    }
}

// Writes a rectangle {x, width, y, height} as left, top, right, bottom, each an unsigned 32-bit
// number; the sums are made in 64 bits, since a record may hold any values.
void WriteRect(RenderPdev* pdev, const char* format, const Rect& r) {
    // Example: {x 10, width 100, y 20, height 50} gives "10,20,110,70"; the casts to DWORD keep
    // the low 32 bits of each value.
    const LONGLONG x = r.x, y = r.y;
    WriteCommand4(pdev, 0, format, static_cast<DWORD>(r.x), static_cast<DWORD>(r.y),
                  static_cast<DWORD>(x + r.width), static_cast<DWORD>(y + r.height));
}

// The magnetic words of tracks 1 to 3: "MAG" and the slot digit, the inline options the driver
// adds, the track data.
void WriteTracks(RenderPdev* pdev) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    for (int track = 1; track <= 3; ++track) {
        // Slot 0 and slot 4 hold the front and back free text, so only slots 1 to 3 are tracks.
        const MagTrackRecord& slot = pdev->MagTracks[track];
        if (!slot.Text[0]) continue;
        // The first two characters of a slot follow "MAG" with no comma, so the inline options and
        // the track data continue the same word up to the comma written last.
        char head[3] = {slot.Text[0], slot.Text[1], 0};
        WriteCommandText(pdev, 0, "MAG%s", head);
        if (ps.MagAutoInsert) {
            const SHORT bitsPerInch = ps.MagBitsPerInch[track - 1];
            // A zero from HeaderBitsPerCharacter leaves the "MPC" word out, and the printer keeps
            // its own setting for the track.
            if (const DWORD bits = HeaderBitsPerCharacter(ps, track)) WriteCommand(pdev, 0, "MPC%u,", bits);
            if (track == 1) {
                // Only these settings write a "BPI" word: track 1 or 3 with setting 1 gives 75,
                // and track 2 with setting 0 gives 210. Any other setting writes none.
                if (bitsPerInch == 1) WriteCommand(pdev, 0, "BPI%u,", 75);
            } else {
                if (track == 2 && bitsPerInch == 0) WriteCommand(pdev, 0, "BPI%u,", 210);
                if (track == 3 && bitsPerInch == 1) WriteCommand(pdev, 0, "BPI%u,", 75);
            }
        }
        // strnlen stops at MAG_TEXT_CHARS even when the slot holds no terminator. A slot with only
        // its two head characters writes no data, just the comma.
        const size_t length = strnlen(slot.Text, MAG_TEXT_CHARS);
        if (length > 2) WriteFrameBytes(pdev, slot.Text + 2, static_cast<DWORD>(length - 2));
        WriteWord(pdev, ",");
    }
}

void WriteWatermarkWords(RenderPdev* pdev, const SideFields& side, BOOL front) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    const SHORT model = ps.ModelNumber;
    // Default numbering is the type plus one, so type 2 becomes "LST3". The model switch below may
    // replace it.
    DWORD number = static_cast<DWORD>(side.WatermarkType + 1);
    int customKeyOff = side.CustomKeyDisable;
    if (ps.PrinterFamily == PRINTER_FAMILY_MAIN) {
        switch (model) {
        case 10: case 11: case 17: case 18: case 19: case 20: case 21: case 22: case 28: case 30:
        case 31: case 35: case 36: case 38: case 40: case 41: case 47: case 50:
            number = MapLumasealType(&pdev->Devmode, side.WatermarkType);
            break;
        case 13: case 14: case 29:
            // On these models the custom key is forced off unless the type is 4 on the front or 10
            // on the back, whatever the side's own setting says.
            if (side.WatermarkType != (front ? 4 : 10)) customKeyOff = 1;
            break;
        default:
            break;
        }
    }
    WriteCommand(pdev, 0, "LST%u,", number);
    WriteCommandText(pdev, 0, "CKI%s,", customKeyOff ? "OFF" : "ON");
    char mask[16];
    // The mask is six or more upper-case hex digits, so 0xA5 becomes "0000A5". The 16-byte buffer
    // holds any 32-bit value.
    snprintf(mask, sizeof mask, "%06X", static_cast<unsigned>(side.WatermarkMask));
    WriteCommandText(pdev, 0, "LSM%s,", mask);
    // Rotation values 1 to 3 map to their degrees, and any other value writes "0".
    const char* rotation = side.WatermarkRotation == 1 ? "90"
                           : side.WatermarkRotation == 2 ? "180"
                           : side.WatermarkRotation == 3 ? "270"
                                                          : "0";
    WriteCommandText(pdev, 0, "TRO%s,", rotation);
}

// The words after the closing word and its comma: speed, image type, sides, panels, geometry,
// overcoat, watermark, holes, colour and powers, free text.
void WriteSideWords(RenderPdev* pdev, BOOL front) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    const int family = ps.PrinterFamily;
    const SHORT model = ps.ModelNumber;

    // The older family always starts with "AS2" and takes its "SLW" from Huetrue. Family 3 takes
    // it from PrintSpeed on the GC and GCX lines only.
    if (family == PRINTER_FAMILY_OLDER) {
        WriteWord(pdev, "AS2,");
        WriteCommandText(pdev, 0, "SLW%s,", OnOff(ps.Huetrue));
    }
    if (family == PRINTER_FAMILY_MAIN && IsLineGcOrGcx(model))
        WriteCommandText(pdev, 0, "SLW%s,", OnOff(ps.PrintSpeed != 0));
    if ((family == PRINTER_FAMILY_OLDER && model == 1) || (family == PRINTER_FAMILY_MAIN && (model == 22 || model == 41))) {
        // ImageType 2 maps to 1, anything above 2 maps to 2, and 0, 1 or a negative value maps to
        // 0.
        const DWORD type = ps.ImageType == 2 ? 1 : ps.ImageType > 2 ? 2 : 0;
        DWORD length;
        // Type 0 always sends the fixed 1026. On family 3 the length is scaled by 300/254 and
        // rounded: ImageLength 854 gives 854 × 300 / 254 = 1008.66, plus 0.5, which truncates to
        // 1009.
        if (ps.ImageType == 0)
            length = 1026;
        else if (family == PRINTER_FAMILY_OLDER)
            length = static_cast<DWORD>(pdev->PrintableLength);
        else
            length = static_cast<DWORD>(static_cast<int>(static_cast<float>(ps.ImageLength) * 300.0f / 254.0f + 0.5f));
        WriteCommand2(pdev, 0, "XLI%d:%d,", type, length);
    }
    if (family == PRINTER_FAMILY_OLDER || family == PRINTER_FAMILY_MAIN)
        WriteCommandText(pdev, 0, "DPX%s,", OnOff(pdev->BackFollows));

    // The back mask is taken once, for the front's "BAC" word and for the back's own "PAG" and
    // "IMF" words.
    const int backMask = SidePlaneMask(pdev, FALSE);
    if (front && pdev->BackFollows) {
        // The back's format is asked for with TRUE, as the back's "IMF" below also does, while the
        // front's "IMF" asks with FALSE.
        const SHORT backFormat = GetSideColourFormat(pdev, TRUE);
        const char* panels = nullptr;
        // With back overcoat and no back ink the word is "BACO". Ink adds C, K or CK by the
        // format, so a BGRK back gives "BACCKO". With no overcoat and no ink, no "BAC" word is
        // written.
        if (ps.BackOvercoat)
            panels = backMask == 0 ? "O" : backFormat == COLOUR_FORMAT_YMC ? "CO" : backFormat == COLOUR_FORMAT_K ? "KO" : "CKO";
        else if (backMask != 0)
            panels = backFormat == COLOUR_FORMAT_YMC ? "C" : backFormat == COLOUR_FORMAT_K ? "K" : "CK";
        if (panels) WriteCommandText(pdev, 0, "BAC%s,", panels);
    }
    if (front) {
        WriteCommand(pdev, 0, "PAG%u,", 1);
        // A front without any plane of ink still announces "IMFK".
        const char* imf = SidePlaneMask(pdev, TRUE) == 0 ? "K" : ColourFormatWord(GetSideColourFormat(pdev, FALSE));
        WriteCommandText(pdev, 0, "IMF%s,", imf);
    } else if (backMask != 0) {
        // A family-3 card printed on its back alone counts that side as page 1.
        WriteCommand(pdev, 0, "PAG%u,", family == PRINTER_FAMILY_MAIN && ps.Duplex == SIDES_BACK_ONLY ? 1 : 2);
        WriteCommandText(pdev, 0, "IMF%s,", ColourFormatWord(GetSideColourFormat(pdev, TRUE)));
    }
    WriteWord(pdev, "XCO0,YCO0,");
    WriteCommand2(pdev, 0, "WID%u,HGT%u,", static_cast<DWORD>(pdev->PrintableLength), static_cast<DWORD>(pdev->PrintableWidth));

    const SideFields side = FieldsOf(ps, front);
    // With overcoat off, only "OVROFF" is written: no watermark, area, patch or hole words follow.
    if (!side.Overcoat) {
        WriteCommandText(pdev, 0, "OVR%s,", "OFF");
    } else {
        WriteCommandText(pdev, 0, "OVR%s,", "ON");
        WriteCommandText(pdev, 0, "NNN%s,", OnOff(side.WatermarkWithLaminate));
        WriteCommandText(pdev, 0, "USF%s,", OnOff(side.Watermark));
        // The front's patch setting alone is enough to bring in the watermark words.
        if (side.Watermark || side.WatermarkWithLaminate || (front && ps.FrontLumapatch))
            WriteWatermarkWords(pdev, side, front);
        if (!side.OvercoatAreasOn) {
            // Without areas of its own the side gets one fixed whole-card area, and its right edge
            // differs by family.
            WriteWord(pdev, family == PRINTER_FAMILY_OLDER ? "PCT0,0,1025,641," : "PCT0,0,1015,641,");
        } else {
            // With areas on but both rectangles empty, no "PCT" word is written at all.
            for (int i = 0; i < 2; ++i)
                if (side.OvercoatArea[i].width && side.OvercoatArea[i].height)
                    WriteRect(pdev, "PCT%u,%u,%u,%u,", side.OvercoatArea[i]);
        }
        if (front && ps.FrontLumapatch) {
            DWORD patch = 25;
            // The patch number is the lowest set bit of the low 24 bits, plus one. Mask 0x0C gives
            // "PAT3", and a mask with none of them set gives "PAT25".
            for (int bit = 0; bit < 24; ++bit)
                if (ps.FrontLumapatchMask & (1u << bit)) {
                    patch = static_cast<DWORD>(bit + 1);
                    break;
                }
            WriteCommand(pdev, 0, "PAT%u,", patch);
            WriteCommandText(pdev, 0, "LPA%s,", OnOff(ps.FrontColourHole));
        }
        static const char* const kHolePresets[] = {nullptr, "NCT90,295,260,450,", "NCT75,275,280,470,",
                                                   "NCT0,420,1025,590,", "NCT0,400,1025,610,"};
        // Presets 1 to 4 write a fixed hole word, 5 writes the side's own non-empty rectangles,
        // and any other value writes no "NCT".
        if (side.HolePreset >= 1 && side.HolePreset <= 4) WriteWord(pdev, kHolePresets[side.HolePreset]);
        if (side.HolePreset == 5)
            for (int i = 0; i < 2; ++i)
                if (side.Hole[i].width && side.Hole[i].height) WriteRect(pdev, "NCT%u,%u,%u,%u,", side.Hole[i]);
    }

    DWORD icc = static_cast<DWORD>(static_cast<LONG>(ps.ColourCorrection));
    // Corrections above 4 are sent as 0, and so is correction 3 when ReadFilmManufacturer reports
    // 4.
    if (ps.ColourCorrection > 4 || (ps.ColourCorrection == 3 && ReadFilmManufacturer(pdev) == 4)) icc = 0;
    WriteCommand(pdev, 0, "ICC%u,", icc);
    // Corrections 3 and 4 always carry "CPW", even at the default power of 50. For the other
    // powers, 50 means no word.
    if (ps.ColourCorrection == 3 || ps.ColourCorrection == 4 || ps.ColourPower != 50)
        WriteCommand(pdev, 0, "CPW%u,", static_cast<DWORD>(static_cast<LONG>(ps.ColourPower)));
    if (ps.ResinPower != 50) WriteCommand(pdev, 0, "KPW%u,", static_cast<DWORD>(static_cast<LONG>(ps.ResinPower)));
    if (ps.OvercoatPower != 50) WriteCommand(pdev, 0, "OPW%u,", static_cast<DWORD>(static_cast<LONG>(ps.OvercoatPower)));
    if (ps.DddValue != 0) WriteCommand(pdev, 0, "DDD%u,", static_cast<DWORD>(static_cast<LONG>(ps.DddValue)));
    // The edge offset is turned around 50 in opposite directions by family: ImageStart 5 gives
    // "SOI55" on family 3 and "SOI45" on the others.
    auto imageEdge = [&](SHORT value) {
        return static_cast<DWORD>(family == PRINTER_FAMILY_MAIN ? 50 + value : 50 - value);
    };
    if (ps.ImageStart != 0) WriteCommand(pdev, 0, "SOI%u,", imageEdge(ps.ImageStart));
    if (ps.ImageEnd != 0) WriteCommand(pdev, 0, "EOI%u,", imageEdge(ps.ImageEnd));

    if (family == PRINTER_FAMILY_MAIN) {
        // The application's own command text for this side, as it stands.
        const MagTrackRecord& slot = pdev->MagTracks[front ? 0 : 4];
        if (slot.Text[0]) {
            size_t length = strnlen(slot.Text, MAG_TEXT_CHARS);
            length = length > 2 ? length - 2 : 0;
            // The two head characters are skipped and one trailing "?" is dropped: "xxABC?" sends
            // "ABC,". The text is copied as it stands, commas and all.
            if (length && slot.Text[2 + length - 1] == '?') --length;
            if (length > FREE_TEXT_MAX) length = FREE_TEXT_MAX;
            WriteFrameBytes(pdev, slot.Text + 2, static_cast<DWORD>(length));
            WriteWord(pdev, ",");
        }
    }
}

void WriteClosingWord(RenderPdev* pdev) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    if (ps.PrinterFamily == PRINTER_FAMILY_OLDER) {
        WriteWord(pdev, "KEE");
    } else if (ps.PrinterFamily == PRINTER_FAMILY_MAIN) {
        LONG field2;
        // The status is read with memcpy from its byte copy at the field's offset, so no alignment
        // is assumed. A value of 1 closes with "KEE1", 2 with "KEE4", and anything else with
        // "KGE2".
        memcpy(&field2, ps.LastStatus + offsetof(RastelStatus, StaField2), sizeof field2);
        WriteWord(pdev, field2 == 1 ? "KEE1" : field2 == 2 ? "KEE4" : "KGE2");
    }
}

} // namespace

BOOL IsLaminateOnlyJob(const RenderPdev* pdev) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    // All four conditions are needed; the same model without LaminateOnly still gets its magnetic
    // words.
    return ps.PrinterFamily == PRINTER_FAMILY_OLDER && ps.ModelNumber == 0 && ps.Family1Variant == 3 &&
           ps.LaminateOnly;
}

BOOL HeaderCarriesTracks(const RenderPdev* pdev, BOOL front) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    // This test matches the full-header test of WriteJobHeader, so tracks are only written where
    // the rest of the full header is.
    const BOOL fullHeader = front || (ps.PrinterFamily == PRINTER_FAMILY_MAIN && ps.Duplex == SIDES_BACK_ONLY);
    return fullHeader && !IsLaminateOnlyJob(pdev);
}

BOOL WriteJobHeader(RenderPdev* pdev, BOOL front) {
    // The language library is reloaded before any byte is written, so a failure leaves the job
    // without a partial frame.
    if (!ReloadJobLanguage(pdev)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    const PrivateSettings& ps = pdev->Devmode.Private;
    const int family = ps.PrinterFamily;
    const SHORT model = ps.ModelNumber;
    const BOOL laminatingModel = family == PRINTER_FAMILY_OLDER && model == 0 && ps.Family1Variant == 3;
    // An encode-only card without a track never reaches here (CheckCardTracks refused it); a card
    // set to verify that has none prints without the verify word.
    const BOOL noMagneticData = (ps.MagVerify || ps.EncodeOnly) && !AnyTrackCaptured(pdev) && !IsLaminateOnlyJob(pdev);

    BYTE opening[COMMAND_PREAMBLE_BYTES + 2];
    // The opening is COMMAND_PREAMBLE_BYTES of FRAME_ENQ, then FRAME_SOH and a comma, sent as one
    // block.
    memset(opening, FRAME_ENQ, COMMAND_PREAMBLE_BYTES);
    opening[COMMAND_PREAMBLE_BYTES] = FRAME_SOH;
    opening[COMMAND_PREAMBLE_BYTES + 1] = ',';
    WriteFrameBytes(pdev, opening, sizeof opening);

    const DWORD copies = static_cast<DWORD>(static_cast<LONG>(pdev->Devmode.Public.dmCopies));
    const BOOL noPlanes = ps.EncodeOnly || ps.LaminateOnly;
    // An encode-only or laminate-only card outside family 3 announces zero prints and carries the
    // copy count in "BBB" instead.
    if (family != PRINTER_FAMILY_MAIN && noPlanes) {
        WriteWord(pdev, "NOC0,");
        WriteCommand(pdev, 0, "BBB%u,", copies);
    } else {
        WriteCommand(pdev, 0, "NOC%u,", copies);
    }

    // A back header carries only the words of its own side, except on a family-3 card printed on
    // its back alone.
    const BOOL fullHeader = front || (family == PRINTER_FAMILY_MAIN && ps.Duplex == SIDES_BACK_ONLY);
    if (fullHeader) {
        if (ps.Duplex == SIDES_BACK_ONLY) WriteWord(pdev, "BSO,");
        // "VER", the optional "-" and firmware text, and the comma make one word, which is why the
        // firmware text must pass IsJobWordText.
        WriteCommandText(pdev, 0, "VER%s", JOB_DRIVER_VERSION);
        char firmware[JOB_SHORT_TEXT_BYTES];
        if (family == PRINTER_FAMILY_MAIN && GetFirmwareVersion(pdev, firmware))
            WriteCommandText(pdev, 0, "-%s", firmware);
        WriteWord(pdev, ",");
        char language[JOB_SHORT_TEXT_BYTES] = {};
        if (LPCWSTR word = LoadText(TEXT_LANGUAGE_WORD)) ToShortAnsi(word, language);
        // A language word that is not valid job-word text is sent empty, as "LAN,".
        if (!IsJobWordText(language)) language[0] = 0;
        WriteCommandText(pdev, 0, "LAN%s,", language);
        // The seconds are cut to 32 bits and written in upper-case hex.
        WriteCommand(pdev, 0, "TDT%X,", static_cast<DWORD>(JobTime()));
        if (pdev->Devmode.Public.dmPaperSize == 260) WriteWord(pdev, "CR79,");
        if (family == PRINTER_FAMILY_MAIN && !IsLineGcOrGcx(model)) {
            static const char* const kSpeeds[] = {"FAST", "DEF", "HQ"};
            // Only speeds 0 to 2 write "RSP"; any other value leaves the word out.
            if (ps.PrintSpeed >= 0 && ps.PrintSpeed <= 2) WriteCommandText(pdev, 0, "RSP%s,", kSpeeds[ps.PrintSpeed]);
        }
        if (family == PRINTER_FAMILY_MAIN) {
            if (ps.EraseBeforePrint) {
                WriteWord(pdev, "ERAON,");
                WriteRect(pdev, "REA%u,%u,%u,%u,", ps.EraseArea);
            }
            if (ps.EraseStartPower != 50)
                WriteCommand(pdev, 0, "EAS%u,", static_cast<DWORD>(ps.EraseStartPower * 65535 / 100));
            if (ps.EraseEndPower != 50)
                WriteCommand(pdev, 0, "EAE%u,", static_cast<DWORD>(ps.EraseEndPower * 65535 / 100));
            if (ps.WritePower != 50) WriteCommand(pdev, 0, "EAW%u,", static_cast<DWORD>(static_cast<LONG>(ps.WritePower)));
        }
        switch (ps.DyeFilm) {
        // Film types 1 and 5 share "FT1"; types outside 1 to 5 write no film word.
        case 1: case 5: WriteWord(pdev, "FT1,"); break;
        case 2: WriteWord(pdev, "FT3,"); break;
        case 3: WriteWord(pdev, "FT6,"); break;
        case 4: WriteWord(pdev, "FT8,"); break;
        default: break;
        }
        if (ps.MagJis) WriteWord(pdev, "JIS2,");
        if (HeaderCarriesTracks(pdev, front)) {
            // A verify request with no captured track drops "MGVON" and the card prints
            // unverified.
            if ((family == PRINTER_FAMILY_OLDER || family == PRINTER_FAMILY_MAIN) && ps.MagVerify && !noMagneticData)
                WriteWord(pdev, "MGVON,");
            const PrinterLineId line = PrinterLine(model);
            const BOOL coercivity =
                (family == PRINTER_FAMILY_OLDER && ps.MagAutoInsert) ||
                (family == PRINTER_FAMILY_MAIN && (line == LINE_GA || line == LINE_GB || line == LINE_GDQ)) ||
                (family == PRINTER_FAMILY_MAIN && IsLineGcOrGcx(model) && ps.MagAutoInsert);
            // Coercivity settings other than 0 and 1 write no "COE" word even when coercivity
            // applies.
            if (coercivity && ps.MagCoercivity == 0) WriteWord(pdev, "COEH,");
            if (coercivity && ps.MagCoercivity == 1) WriteWord(pdev, "COEL,");
            WriteTracks(pdev);
        }
        if (family == PRINTER_FAMILY_OLDER && ps.HandFeed && !pdev->RemotePrinter) WriteCommandText(pdev, 0, "HFD%s,", "ON");
        const BOOL variant2 = family == PRINTER_FAMILY_OLDER && model == 0 && ps.Family1Variant == 2;
        if (variant2 || laminatingModel) WriteCommandText(pdev, 0, "REJ%s,", OnOff(ps.CardReject));
        if (variant2) WriteCommand(pdev, 0, "ESS%u,", ps.EjectSide != 0 ? 2 : 1);
        if (laminatingModel) WriteLaminationCommands(pdev);
    }
    WriteClosingWord(pdev);
    // A card with no planes closes the frame right after the closing word with FRAME_FS and
    // FRAME_ETX: no comma and no side words. Otherwise a comma and the side words follow, and the
    // plane writers end the frame.
    if (noPlanes) {
        const BYTE end[2] = {FRAME_FS, FRAME_ETX};
        WriteFrameBytes(pdev, end, sizeof end);
    } else {
        WriteWord(pdev, ",");
        WriteSideWords(pdev, front);
    }
    // The header counts as written only when the buffer flushes and the job has not been aborted
    // meanwhile.
    return FlushJobBuffer(pdev) && !(pdev->Flags & PDEV_FLAG_ABORTED);
}
