/*
 * Turns a raw settings record into readable "name = value" lines. Two tables describe the public
 * DEVMODEW fields and the driver's private fields: each entry gives a name, an offset within its
 * own part, a kind and an element count. DescribeCardDevmode reads dmSize and dmDriverExtra from
 * the record to find where the private part starts and how far each part reaches. AppendFields
 * then walks each table, drops any field that would run past the bytes available, and hands the
 * rest to AppendValue. AppendValue reads the bytes little-endian through the Read helpers and
 * formats them by kind. The record is only read, never written.
 */
#include "common/devmode_describe.h"

#include <cstdio>
#include <cstring>

#include "common/card_devmode.h"

namespace {

// A field's kind decides both its byte span in FieldSize and its printed form in AppendValue. A
// kind missing from FieldSize spans 0 bytes, and one missing from AppendValue prints nothing after
// " = ".
enum FieldKind {
    KIND_I16,
    KIND_U16_HEX,
    KIND_I32,
    KIND_U32,
    KIND_U32_HEX,
    KIND_TEXT,    // wide characters, Count of them
    KIND_I16S,    // Count 16-bit values
    KIND_I32S,    // Count 32-bit values
    KIND_RECTS,   // Count Rect values
    KIND_HANDLE,  // 8 bytes
    KIND_BYTES,   // Count opaque bytes
    KIND_COLOUR_ADJUSTMENT,
};

// Offset counts from the start of the field's own part. For the public table that is the record
// start; for the private table it is the byte at dmSize. Count matters only to the text, array,
// rect and byte kinds.
struct FieldInfo {
    const char* Name;
    size_t Offset;
    FieldKind Kind;
    size_t Count;
};

// PUB fixes Count at 1. PUB_N takes an explicit count, such as the CCHDEVICENAME characters of
// dmDeviceName.
#define PUB(name, kind) {#name, offsetof(DEVMODEW, name), kind, 1}
#define PUB_N(name, kind, n) {#name, offsetof(DEVMODEW, name), kind, n}
const FieldInfo kPublicFields[] = {
    PUB_N(dmDeviceName, KIND_TEXT, CCHDEVICENAME),
    PUB(dmSpecVersion, KIND_U16_HEX),
    PUB(dmDriverVersion, KIND_U16_HEX),
    PUB(dmSize, KIND_I16),
    PUB(dmDriverExtra, KIND_I16),
    PUB(dmFields, KIND_U32_HEX),
    PUB(dmOrientation, KIND_I16),
    PUB(dmPaperSize, KIND_I16),
    PUB(dmPaperLength, KIND_I16),
    PUB(dmPaperWidth, KIND_I16),
    PUB(dmScale, KIND_I16),
    PUB(dmCopies, KIND_I16),
    PUB(dmDefaultSource, KIND_I16),
    PUB(dmPrintQuality, KIND_I16),
    PUB(dmColor, KIND_I16),
    PUB(dmDuplex, KIND_I16),
    PUB(dmYResolution, KIND_I16),
    PUB(dmTTOption, KIND_I16),
    PUB(dmCollate, KIND_I16),
    PUB_N(dmFormName, KIND_TEXT, CCHFORMNAME),
    PUB(dmLogPixels, KIND_I16),
    PUB(dmBitsPerPel, KIND_U32),
    PUB(dmPelsWidth, KIND_U32),
    PUB(dmPelsHeight, KIND_U32),
    PUB(dmNup, KIND_U32),
    PUB(dmDisplayFrequency, KIND_U32),
    PUB(dmICMMethod, KIND_U32),
    PUB(dmICMIntent, KIND_U32),
    PUB(dmMediaType, KIND_U32),
    PUB(dmDitherType, KIND_U32),
    PUB(dmReserved1, KIND_U32),
    PUB(dmReserved2, KIND_U32),
    PUB(dmPanningWidth, KIND_U32),
    PUB(dmPanningHeight, KIND_U32),
};
#undef PUB
#undef PUB_N

// PRIV_N takes the count from the member's array extent, so an array resized in PrivateSettings
// needs no edit here. It only compiles for array members.
#define PRIV(name, kind) {#name, offsetof(PrivateSettings, name), kind, 1}
#define PRIV_N(name, kind) \
    {#name, offsetof(PrivateSettings, name), kind, \
     sizeof(PrivateSettings::name) / sizeof(PrivateSettings::name[0])}
// Print order is table order. Each entry is bounds-checked on its own, so a field beyond the
// available bytes is skipped while the entries before and after it still print.
const FieldInfo kPrivateFields[] = {
    PRIV(Signature, KIND_U32_HEX),
    PRIV(Flags, KIND_U32_HEX),
    PRIV(Reserved12, KIND_I16),
    PRIV(ResolutionX, KIND_I16),
    PRIV(ResolutionY, KIND_I16),
    PRIV(ModelNumber, KIND_I16),
    PRIV(PrinterFamily, KIND_I16),
    PRIV(Family1Variant, KIND_I16),
    PRIV(Reserved252, KIND_I16),
    PRIV(ModernLook, KIND_I32),
    PRIV_N(LastStatus, KIND_BYTES),
    PRIV(DddValue, KIND_I16),
    PRIV(DocumentPageCount, KIND_I16),
    PRIV_N(Reserved560, KIND_I32S),
    PRIV_N(Reserved580, KIND_I16S),
    PRIV(Duplex, KIND_I16),
    PRIV(CardSize, KIND_I16),
    PRIV(AppOrientation, KIND_I32),
    PRIV(HandFeed, KIND_I32),
    PRIV(CardReject, KIND_I32),
    PRIV(EjectSide, KIND_I16),
    PRIV(ImageType, KIND_I16),
    PRIV(ImageLength, KIND_I16),
    PRIV(TapeLength, KIND_I16),
    PRIV(FrontColourFormat, KIND_I16),
    PRIV(FrontOvercoat, KIND_I32),
    PRIV(FrontLumaseal, KIND_I32),
    PRIV(FrontLumapatch, KIND_I32),
    PRIV(FrontRotate180, KIND_I32),
    PRIV(FrontOrientation, KIND_I16),
    PRIV(FrontResinHalftone, KIND_I16),
    PRIV(FrontBlackPrintedWith, KIND_I16),
    PRIV(FrontPicturesYmcOnly, KIND_I16),
    PRIV(FrontTextUsesResin, KIND_I16),
    PRIV(FrontMonoBitmapsUseResin, KIND_I16),
    PRIV(FrontPolygonsUseResin, KIND_I16),
    PRIV(FrontOvercoatAreasOn, KIND_I16),
    PRIV(FrontHolePreset, KIND_I16),
    PRIV_N(FrontOvercoatArea, KIND_RECTS),
    PRIV_N(FrontHole, KIND_RECTS),
    PRIV_N(FrontResinArea, KIND_RECTS),
    PRIV(FrontResinAreaCount, KIND_I16),
    PRIV(FrontLumasealType, KIND_I16),
    PRIV(FrontLumasealWithLaminate, KIND_I16),
    PRIV(FrontCustomKeyDisable, KIND_I16),
    PRIV(FrontLumasealMask, KIND_U32_HEX),
    PRIV(FrontLumasealRotation, KIND_I16),
    PRIV(FrontColourHole, KIND_I16),
    PRIV(FrontLumapatchMask, KIND_U32_HEX),
    PRIV(DpiClass, KIND_I16),
    PRIV(BackColourFormat, KIND_I16),
    PRIV(BackOvercoat, KIND_I32),
    PRIV(BackLumaseal, KIND_I32),
    PRIV(BackLumapatch, KIND_I32),
    PRIV(BackRotate180, KIND_I32),
    PRIV(BackOrientation, KIND_I16),
    PRIV(BackResinHalftone, KIND_I16),
    PRIV(BackBlackPrintedWith, KIND_I16),
    PRIV(BackPicturesYmcOnly, KIND_I16),
    PRIV(BackTextUsesResin, KIND_I16),
    PRIV(BackMonoBitmapsUseResin, KIND_I16),
    PRIV(BackPolygonsUseResin, KIND_I16),
    PRIV(BackOvercoatAreasOn, KIND_I16),
    PRIV(BackHolePreset, KIND_I16),
    PRIV_N(BackOvercoatArea, KIND_RECTS),
    PRIV_N(BackHole, KIND_RECTS),
    PRIV_N(BackResinArea, KIND_RECTS),
    PRIV(BackResinAreaCount, KIND_I16),
    PRIV(BackLumasealType, KIND_I16),
    PRIV(BackLumasealWithLaminate, KIND_I16),
    PRIV(BackCustomKeyDisable, KIND_I16),
    PRIV(BackLumasealMask, KIND_U32_HEX),
    PRIV(BackLumasealRotation, KIND_I16),
    PRIV(BackColourHole, KIND_I16),
    PRIV(BackLumapatchMask, KIND_U32_HEX),
    PRIV(ColourCorrection, KIND_I16),
    PRIV(Huetrue, KIND_I32),
    PRIV(PrintSpeed, KIND_I16),
    PRIV(Sharpness, KIND_I16),
    PRIV(DyeFilm, KIND_I16),
    PRIV(PauseSpooler, KIND_I32),
    PRIV(DisableStatusPolling, KIND_I32),
    PRIV(DisableDynamicUi, KIND_I32),
    PRIV_N(Reserved1208, KIND_I16S),
    PRIV(ColourPower, KIND_I16),
    PRIV(ResinPower, KIND_I16),
    PRIV(OvercoatPower, KIND_I16),
    PRIV(PrintheadOffset, KIND_I16),
    PRIV(ImageStart, KIND_I16),
    PRIV(ImageEnd, KIND_I16),
    PRIV(EraseBeforePrint, KIND_I32),
    PRIV(EraseArea, KIND_RECTS),
    PRIV(EraseStartPower, KIND_I16),
    PRIV(EraseEndPower, KIND_I16),
    PRIV(WritePower, KIND_I16),
    PRIV(EncodeOnly, KIND_I32),
    PRIV(MagVerify, KIND_I32),
    PRIV(MagConcatenate, KIND_I32),
    PRIV(MagJis, KIND_I32),
    PRIV(MagAutoInsert, KIND_I16),
    PRIV(MagCoercivity, KIND_I16),
    PRIV_N(MagBitsPerChar, KIND_I16S),
    PRIV_N(MagBitsPerInch, KIND_I16S),
    PRIV(LaminateOnly, KIND_I32),
    PRIV(LaminateSides, KIND_I16),
    PRIV(LaminateProfile, KIND_I16),
    PRIV_N(LaminateDescription, KIND_TEXT),
    PRIV(LaminateTemperature, KIND_I16),
    PRIV(LaminateSpeed, KIND_I16),
    PRIV(LaminateDelay, KIND_I16),
    PRIV(LaminateLength, KIND_I16),
    PRIV(LaminateStartOffset, KIND_I16),
    PRIV(LaminateEndOffset, KIND_I16),
    PRIV(LaminateFilm, KIND_I16),
    PRIV(StatusDialogFlag, KIND_I32),
    PRIV(ImperialUnits, KIND_I16),
    PRIV_N(PrinterName, KIND_TEXT),
    PRIV(CardWidth, KIND_I16),
    PRIV(CardHeight, KIND_I16),
    PRIV(ColourAdjustment, KIND_COLOUR_ADJUSTMENT),
    PRIV(LanguageLibrary, KIND_HANDLE),
    PRIV(PrinterHandle, KIND_HANDLE),
    PRIV(MagStartPosition, KIND_I32),
    PRIV(PreviewAdjusted, KIND_I32),
    PRIV(PreviewImage, KIND_I16),
    PRIV(FrontUv, KIND_I32),
    PRIV(BackUv, KIND_I32),
    PRIV(Iso7810, KIND_I32),
};
#undef PRIV
#undef PRIV_N

// Little-endian reads from a byte record that may lie at any alignment.
int16_t ReadI16(const BYTE* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }
// The value is built from single bytes by shifting. Because of that, the record's alignment and
// the host's byte order do not change the result.
uint16_t ReadU16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const BYTE* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// The low half comes from the first four bytes and the high half from the next four.
uint64_t ReadU64(const BYTE* p) {
    return static_cast<uint64_t>(ReadU32(p)) | (static_cast<uint64_t>(ReadU32(p + 4)) << 32);
}

// Gives the bytes a field spans, which AppendFields checks against the available length. For
// example, KIND_TEXT with CCHDEVICENAME (32) characters spans 64 bytes, and KIND_RECTS with count
// 3 spans 3 * sizeof(Rect).
size_t FieldSize(const FieldInfo& f) {
    switch (f.Kind) {
    case KIND_I16: case KIND_U16_HEX: return 2;
    case KIND_I32: case KIND_U32: case KIND_U32_HEX: return 4;
    case KIND_TEXT: case KIND_I16S: return 2 * f.Count;
    case KIND_I32S: return 4 * f.Count;
    case KIND_RECTS: return sizeof(Rect) * f.Count;
    case KIND_HANDLE: return 8;
    case KIND_BYTES: return f.Count;
    case KIND_COLOUR_ADJUSTMENT: return sizeof(COLORADJUSTMENT);
    }
    return 0;
}

// UTF-16 text up to its terminator (or the field's end) as UTF-8 in double quotes.
void AppendText(std::string& out, const BYTE* p, size_t count) {
    // Only the first Count code units are read, so text without a terminator stops at the field's
    // end.
    out += '"';
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = ReadU16(p + 2 * i);
        if (c == 0) break;
        // A high surrogate is paired only if its low unit lies inside the field. For example, D83D
        // followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone or unmatched
        // surrogate falls through and is encoded as a three-byte sequence.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < count) {
            const uint32_t low = ReadU16(p + 2 * (i + 1));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        // The backslash keeps a quote inside the text from ending the quoted value early.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // Control characters print as a hex escape, for example tab becomes \x09. That needs
            // five bytes with its terminator, which fits in esc.
            char esc[8];
            std::snprintf(esc, sizeof(esc), "\\x%02X", static_cast<unsigned>(c));
            out += esc;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // The four-byte form is reached only by a decoded surrogate pair, since a single
            // 16-bit unit is always below 0x10000.
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out += '"';
}

// The longest output written to buf is one rect of four minimal ints, about 52 characters, which
// stays under 64.
void AppendValue(std::string& out, const FieldInfo& f, const BYTE* p) {
    char buf[64];
    // Formats one scalar into buf and appends it. The array and colour cases reuse it once per
    // element.
    auto add = [&](const char* fmt, auto value) {
        std::snprintf(buf, sizeof(buf), fmt, value);
        out += buf;
    };
    switch (f.Kind) {
    case KIND_I16: add("%d", ReadI16(p)); break;
    case KIND_U16_HEX: add("0x%X", ReadU16(p)); break;
    case KIND_I32: add("%d", static_cast<int32_t>(ReadU32(p))); break;
    case KIND_U32: add("%u", ReadU32(p)); break;
    case KIND_U32_HEX: add("0x%X", ReadU32(p)); break;
    case KIND_TEXT: AppendText(out, p, f.Count); break;
    // Handles always print as the full eight bytes read from the record, whatever the pointer size
    // of the running process.
    case KIND_HANDLE: add("0x%llX", static_cast<unsigned long long>(ReadU64(p))); break;
    case KIND_I16S:
    case KIND_I32S: {
        // One loop serves both array kinds; only the element width and the read differ.
        const size_t width = f.Kind == KIND_I16S ? 2 : 4;
        out += '{';
        for (size_t i = 0; i < f.Count; ++i) {
            if (i) out += ", ";
            if (width == 2)
                add("%d", ReadI16(p + 2 * i));
            else
                add("%d", static_cast<int32_t>(ReadU32(p + 4 * i)));
        }
        out += '}';
        break;
    }
    case KIND_RECTS: {
        // A single rect prints bare, as {l, t, r, b}, while several are wrapped, as {{..}, {..}}.
        // EraseArea, with count 1, takes the bare form.
        if (f.Count > 1) out += '{';
        for (size_t i = 0; i < f.Count; ++i) {
            const BYTE* r = p + sizeof(Rect) * i;
            if (i) out += ", ";
            std::snprintf(buf, sizeof(buf), "{%d, %d, %d, %d}", static_cast<int32_t>(ReadU32(r)),
                          static_cast<int32_t>(ReadU32(r + 4)),
                          static_cast<int32_t>(ReadU32(r + 8)),
                          static_cast<int32_t>(ReadU32(r + 12)));
            out += buf;
        }
        if (f.Count > 1) out += '}';
        break;
    }
    case KIND_BYTES: {
        // Opaque bytes are only summarised, for example "16 bytes, 3 non-zero", rather than
        // dumped.
        size_t nonZero = 0;
        for (size_t i = 0; i < f.Count; ++i) nonZero += p[i] != 0;
        std::snprintf(buf, sizeof(buf), "%zu bytes, %zu non-zero", f.Count, nonZero);
        out += buf;
        break;
    }
    case KIND_COLOUR_ADJUSTMENT: {
        out += '{';
        // COLORADJUSTMENT is read as twelve 16-bit members, 24 bytes in all.
        for (size_t i = 0; i < sizeof(COLORADJUSTMENT) / 2; ++i) {
            if (i) out += ", ";
            // The first eight members are unsigned, the last four signed.
            if (i < 8)
                add("%u", ReadU16(p + 2 * i));
            else
                add("%d", ReadI16(p + 2 * i));
        }
        out += '}';
        break;
    }
    }
}

// Available is counted from base. A field is printed whole or not at all: with available 100, a
// field at offset 96 spanning 8 bytes ends at 104 and is skipped.
void AppendFields(std::string& out, const FieldInfo* fields, size_t count, const BYTE* base,
                  size_t available) {
    for (size_t i = 0; i < count; ++i) {
        const FieldInfo& f = fields[i];
        if (f.Offset + FieldSize(f) > available) continue;
        out += f.Name;
        out += " = ";
        AppendValue(out, f, base + f.Offset);
        out += '\n';
    }
}

} // namespace

// An empty string comes back for a null record, or for one too short to reach dmFields. dmSize and
// dmDriverExtra lie before dmFields, so any record long enough has both readable.
std::string DescribeCardDevmode(const BYTE* record, DWORD size) {
    std::string out;
    if (!record || size < offsetof(DEVMODEW, dmFields)) return out;
    // The split between the parts comes from the record's own dmSize and dmDriverExtra, not from
    // the caller.
    const size_t publicSize = ReadU16(record + offsetof(DEVMODEW, dmSize));
    const size_t privateSize = ReadU16(record + offsetof(DEVMODEW, dmDriverExtra));
    // Public fields are limited by both dmSize and size. For example, with dmSize 220 and size
    // 200, only fields ending by byte 200 print.
    const size_t publicAvailable = publicSize < size ? publicSize : size;
    AppendFields(out, kPublicFields, sizeof(kPublicFields) / sizeof(kPublicFields[0]), record,
                 publicAvailable);
    // When dmSize reaches or passes size, no private bytes were given and no private fields are
    // printed.
    if (publicSize < size) {
        // Private fields as far as both the record's driver extra and the given bytes reach.
        size_t privateAvailable = size - publicSize;
        // For example, with size 3544 and dmSize 220, 3324 bytes follow the public part. A
        // dmDriverExtra of 3000 then limits the private fields to the first 3000 of those bytes.
        if (privateSize < privateAvailable) privateAvailable = privateSize;
        AppendFields(out, kPrivateFields, sizeof(kPrivateFields) / sizeof(kPrivateFields[0]),
                     record + publicSize, privateAvailable);
    }
    return out;
}
