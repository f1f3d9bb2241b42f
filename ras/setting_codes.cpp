/*
 * Answers the get-setting and set-setting requests one setting code at a time against a
 * CardDevmode record. Most codes go through the kPlainCodes table: FindPlain gives the check rule
 * and whether a side word comes before the value, and PlainField gives the member for that side,
 * which ReadField and WriteField copy 2 or 4 bytes at a time. Duplex, paper size, the rectangle
 * codes, lumaseal and lumapatch each have their own case. SettingRequestWords and
 * SettingAnswerBytes tell the caller how many words to gather and how many answer bytes to return
 * before GetRecordSetting or SetRecordSetting runs. Every rectangle that is set passes through
 * CardAreaOnCard first.
 */
#include "ras/setting_codes.h"

#include <cstring>

#include "common/settings_check.h"

namespace {

// How SetRecordSetting checks or adjusts a value before storing it; a get reads the field as
// stored and applies no rule.
enum class Rule {
    Max,      // above the limit: refused
    Clamp,    // above the limit: stored as the limit
    Range,    // outside low..limit: refused
    OneOrTwo, // portrait or landscape only
    Flag,     // stored as value != 0
    Any,      // stored as it is
};

// A field of the record: its address and width; signed fields answer with their sign.
struct Field {
    void* at;
    // Taken from sizeof the member, so any width other than 4 is handled as 2 bytes.
    int width; // 2 or 4
    bool signedGet;
};

// With signedGet left false, a 2-byte field reads back unsigned, so a SHORT holding -1 answers
// 65535.
template <class T> Field F(T& member, bool signedGet = false) {
    return Field{&member, static_cast<int>(sizeof(T)), signedGet};
}

LONG ReadField(const Field& f) {
    if (f.width == 4) {
        LONG v;
        std::memcpy(&v, f.at, 4);
        return v;
    }
    SHORT v;
    std::memcpy(&v, f.at, 2);
    // The WORD cast keeps the value from being sign-extended, e.g. 0xFFFF reads as 65535 and not
    // as -1.
    return f.signedGet ? static_cast<LONG>(v) : static_cast<LONG>(static_cast<WORD>(v));
}

void WriteField(const Field& f, LONG value) {
    if (f.width == 4) {
        std::memcpy(f.at, &value, 4);
    } else {
        // Only the low 16 bits are kept, so 70000 would be stored as 4464; the table's limits keep
        // most checked values inside a SHORT.
        const SHORT v = static_cast<SHORT>(value);
        std::memcpy(f.at, &v, 2);
    }
}

// Applies a rule; false when the value is refused.
bool Apply(Rule rule, LONG low, LONG limit, LONG& value) {
    // Examples: Copies 40000 under Clamp becomes 32767; Sharpness -3 under Range (-2..2) is
    // refused; Max has no lower bound, so a negative power passes it.
    switch (rule) {
    case Rule::Max: return value <= limit;
    case Rule::Clamp:
        if (value > limit) value = limit;
        return true;
    case Rule::Range: return value >= low && value <= limit;
    case Rule::OneOrTwo: return value == 1 || value == 2;
    case Rule::Flag: value = value != 0; return true;
    case Rule::Any: return true;
    }
    // Only reached for a rule value that no case names, which is then refused.
    return false;
}

// With perSide set, the request words are code, side, value; without it they are code, value.
struct PlainCode {
    LONG code;
    bool perSide;
    Rule rule;
    LONG low, limit;
};

// Codes that read and write one field by a rule.
const PlainCode kPlainCodes[] = {
    {DriverSettingCode::Copies, false, Rule::Clamp, 0, 32767},
    {DriverSettingCode::ColourFormat, true, Rule::Clamp, 0, 2},
    {DriverSettingCode::Overcoat, true, Rule::Clamp, 0, 1},
    {DriverSettingCode::Rotate180, true, Rule::Clamp, 0, 1},
    {DriverSettingCode::Orientation, true, Rule::OneOrTwo, 0, 0},
    {DriverSettingCode::Sharpness, false, Rule::Range, -2, 2},
    {DriverSettingCode::ColourCorrection, false, Rule::Max, 0, 8},
    {DriverSettingCode::PrintSpeed, false, Rule::Max, 0, 2},
    {DriverSettingCode::ColourPower, false, Rule::Max, 0, 100},
    {DriverSettingCode::ResinPower, false, Rule::Max, 0, 100},
    {DriverSettingCode::OvercoatPower, false, Rule::Max, 0, 100},
    {DriverSettingCode::LumasealRotation, true, Rule::Clamp, 0, 3},
    {DriverSettingCode::CustomKeyDisable, true, Rule::Clamp, 0, 1},
    {DriverSettingCode::LumasealWithLaminate, true, Rule::Clamp, 0, 1},
    {DriverSettingCode::ColourHole, false, Rule::Clamp, 0, 1},
    {DriverSettingCode::EraseBeforePrint, false, Rule::Flag, 0, 0},
    {DriverSettingCode::EraseStartPower, false, Rule::Max, 0, 100},
    {DriverSettingCode::EraseEndPower, false, Rule::Max, 0, 100},
    {DriverSettingCode::WritePower, false, Rule::Max, 0, 100},
    {DriverSettingCode::HandFeed, false, Rule::Flag, 0, 0},
};

// A linear search that returns the first entry whose code matches, or null for the codes handled
// case by case.
const PlainCode* FindPlain(LONG code) {
    for (const PlainCode& p : kPlainCodes)
        if (p.code == code) return &p;
    return nullptr;
}

// The field of a plain code for a side (0 front, 1 back).
Field PlainField(CardDevmode* r, LONG code, LONG side) {
    PrivateSettings& p = r->Private;
    const bool back = side == 1;
    // Every code in kPlainCodes needs a case here, because the caller writes through the field
    // without checking its address.
    switch (code) {
    case DriverSettingCode::Copies: return F(r->Public.dmCopies, true);
    case DriverSettingCode::ColourFormat: return back ? F(p.BackColourFormat) : F(p.FrontColourFormat);
    case DriverSettingCode::Overcoat: return back ? F(p.BackOvercoat) : F(p.FrontOvercoat);
    case DriverSettingCode::Rotate180: return back ? F(p.BackRotate180) : F(p.FrontRotate180);
    case DriverSettingCode::Orientation: return back ? F(p.BackOrientation) : F(p.FrontOrientation);
    case DriverSettingCode::Sharpness: return F(p.Sharpness, true);
    case DriverSettingCode::ColourCorrection: return F(p.ColourCorrection);
    case DriverSettingCode::PrintSpeed: return F(p.PrintSpeed);
    case DriverSettingCode::ColourPower: return F(p.ColourPower, true);
    case DriverSettingCode::ResinPower: return F(p.ResinPower, true);
    case DriverSettingCode::OvercoatPower: return F(p.OvercoatPower, true);
    case DriverSettingCode::LumasealRotation:
        return back ? F(p.BackLumasealRotation) : F(p.FrontLumasealRotation);
    case DriverSettingCode::CustomKeyDisable:
        return back ? F(p.BackCustomKeyDisable) : F(p.FrontCustomKeyDisable);
    case DriverSettingCode::LumasealWithLaminate:
        return back ? F(p.BackLumasealWithLaminate) : F(p.FrontLumasealWithLaminate);
    // Colour hole is not per side and always uses the front field.
    case DriverSettingCode::ColourHole: return F(p.FrontColourHole);
    case DriverSettingCode::EraseBeforePrint: return F(p.EraseBeforePrint);
    case DriverSettingCode::EraseStartPower: return F(p.EraseStartPower);
    case DriverSettingCode::EraseEndPower: return F(p.EraseEndPower);
    case DriverSettingCode::WritePower: return F(p.WritePower);
    case DriverSettingCode::HandFeed: return F(p.HandFeed);
    default: return Field{nullptr, 0, false};
    }
}

bool ValidSide(LONG side) { return side == 0 || side == 1; }

// The four request words fill the Rect members in their declared order.
Rect RectFromWords(const LONG* w) { return Rect{w[0], w[1], w[2], w[3]}; }

void PutLong(BYTE* answer, LONG value) { std::memcpy(answer, &value, sizeof(value)); }

// A rectangle counts as set when any one of its members is nonzero; an all-zero rectangle counts
// as empty.
bool AnyWordSet(const Rect* rects, int count) {
    for (int i = 0; i < count; ++i)
        if (rects[i].x || rects[i].width || rects[i].y || rects[i].height) return true;
    return false;
}

// The lowest set bit of the mask among bits 0 to 23, counted from 1; 25 when none is set.
LONG LumapatchPositionOf(DWORD mask) {
    // Example: a mask of 0x18 has bit 3 as its lowest set bit, so the answer is 4. Bits 24 to 31
    // are ignored.
    for (LONG bit = 0; bit < 24; ++bit)
        if (mask & (1u << bit)) return bit + 1;
    return 25;
}

} // namespace

// Word counts include the code word. OvercoatAreaOrHole gets with code, side, kind and slot (4
// words), and a set adds a rectangle's 4 words (8). A plain per-side code uses code and side (2),
// plus the value on a set (3). Duplex and PaperSize are not in the table and use 1 or 2.
int SettingRequestWords(LONG code, BOOL set) {
    if (code < DriverSettingCode::Duplex || code > DriverSettingCode::HandFeed) return 0;
    switch (code) {
    case DriverSettingCode::OvercoatAreaOrHole: return set ? 8 : 4;
    case DriverSettingCode::ResinArea: return set ? 7 : 3;
    case DriverSettingCode::EraseArea: return set ? 5 : 1;
    case DriverSettingCode::LumasealType:
    case DriverSettingCode::LumasealMask: return set ? 3 : 2;
    default: break;
    }
    const PlainCode* plain = FindPlain(code);
    const int head = plain && plain->perSide ? 2 : 1;
    return set ? head + 1 : head;
}

// The three rectangle codes answer a whole Rect; every other code answers one LONG.
int SettingAnswerBytes(LONG code) {
    return code == DriverSettingCode::OvercoatAreaOrHole || code == DriverSettingCode::ResinArea ||
                   code == DriverSettingCode::EraseArea
               ? 16
               : 4;
}

// The field is read raw, without applying its rule, so a value stored in some other way is
// answered as it stands.
int GetRecordSetting(const CardDevmode* constRecord, const LONG* w, BYTE* answer) {
    // Reads only; the field helpers take a writable record.
    CardDevmode* record = const_cast<CardDevmode*>(constRecord);
    const PrivateSettings& p = record->Private;
    const LONG code = w[0];
    if (const PlainCode* plain = FindPlain(code)) {
        const LONG side = plain->perSide ? w[1] : 0;
        if (!ValidSide(side)) return SETTING_REFUSED;
        PutLong(answer, ReadField(PlainField(record, code, side)));
        return SETTING_DONE;
    }
    switch (code) {
    // Duplex is answered unsigned through the WORD cast.
    case DriverSettingCode::Duplex: PutLong(answer, static_cast<WORD>(p.Duplex)); return SETTING_DONE;
    case DriverSettingCode::PaperSize: PutLong(answer, record->Public.dmPaperSize); return SETTING_DONE;
    case DriverSettingCode::OvercoatAreaOrHole: {
        const LONG side = w[1], kind = w[2], slot = w[3];
        if (!ValidSide(side) || (kind != 0 && kind != 1) || (slot != 0 && slot != 1))
            return SETTING_REFUSED;
        std::memset(answer, 0, sizeof(Rect));
        const bool back = side == 1;
        // An overcoat area is answered only while its side's areas flag is on, and a hole only
        // while the hole preset is 5; otherwise the answer stays zeroed.
        if (kind == 0 && (back ? p.BackOvercoatAreasOn : p.FrontOvercoatAreasOn) != 0)
            std::memcpy(answer, back ? &p.BackOvercoatArea[slot] : &p.FrontOvercoatArea[slot], sizeof(Rect));
        if (kind == 1 && (back ? p.BackHolePreset : p.FrontHolePreset) == 5)
            std::memcpy(answer, back ? &p.BackHole[slot] : &p.FrontHole[slot], sizeof(Rect));
        return SETTING_DONE;
    }
    case DriverSettingCode::ResinArea: {
        const LONG side = w[1], slot = w[2];
        // Slots 0 to 9 index the ten resin rectangles of a side.
        if (!ValidSide(side) || slot < 0 || slot >= 10) return SETTING_REFUSED;
        std::memcpy(answer, side ? &p.BackResinArea[slot] : &p.FrontResinArea[slot], sizeof(Rect));
        return SETTING_DONE;
    }
    case DriverSettingCode::LumasealType: {
        const LONG side = w[1];
        if (!ValidSide(side)) return SETTING_REFUSED;
        const bool on = side ? (p.BackOvercoat && p.BackLumaseal) : (p.FrontOvercoat && p.FrontLumaseal);
        const SHORT type = side ? p.BackLumasealType : p.FrontLumasealType;
        // The type is stored one below the value that was set, so it is answered plus one. 0 means
        // lumaseal is off because the side's overcoat or lumaseal flag is clear; e.g. a stored
        // type 2 answers 3.
        PutLong(answer, on ? static_cast<LONG>(static_cast<WORD>(type)) + 1 : 0);
        return SETTING_DONE;
    }
    case DriverSettingCode::LumasealMask: {
        const LONG side = w[1];
        if (!ValidSide(side)) return SETTING_REFUSED;
        PutLong(answer, static_cast<LONG>(side ? p.BackLumasealMask : p.FrontLumasealMask));
        return SETTING_DONE;
    }
    case DriverSettingCode::LumapatchPosition:
        // Answers 0 while the front lumapatch is off, else the 1-based position of the mask bit.
        PutLong(answer, p.FrontLumapatch ? LumapatchPositionOf(p.FrontLumapatchMask) : 0);
        return SETTING_DONE;
    case DriverSettingCode::EraseArea: std::memcpy(answer, &p.EraseArea, sizeof(Rect)); return SETTING_DONE;
    default: return SETTING_REFUSED;
    }
}

int SetRecordSetting(CardDevmode* record, const LONG* w) {
    PrivateSettings& p = record->Private;
    const LONG code = w[0];
    if (const PlainCode* plain = FindPlain(code)) {
        const LONG side = plain->perSide ? w[1] : 0;
        // The value word follows the side word only for per-side codes.
        LONG value = plain->perSide ? w[2] : w[1];
        if (!ValidSide(side) || !Apply(plain->rule, plain->low, plain->limit, value))
            return SETTING_REFUSED;
        WriteField(PlainField(record, code, side), value);
        return SETTING_DONE;
    }
    switch (code) {
    case DriverSettingCode::Duplex: {
        const LONG value = w[1];
        if (value > 2) return SETTING_REFUSED;
        p.Duplex = static_cast<SHORT>(value);
        // Values 0 and 2 both map to simplex; only 1 maps to vertical duplex.
        if (value == 0 || value == 2) record->Public.dmDuplex = DMDUP_SIMPLEX;
        if (value == 1) record->Public.dmDuplex = DMDUP_VERTICAL;
        return SETTING_DONE;
    }
    case DriverSettingCode::PaperSize: record->Public.dmPaperSize = static_cast<SHORT>(w[1]); return SETTING_DONE;
    case DriverSettingCode::OvercoatAreaOrHole: {
        const LONG side = w[1], kind = w[2], slot = w[3];
        if (!ValidSide(side) || (kind != 0 && kind != 1) || (slot != 0 && slot != 1))
            return SETTING_REFUSED;
        const bool back = side == 1;
        // The rectangle is clipped to the card before it is stored, for both overcoat areas and
        // holes.
        const Rect clipped = CardAreaOnCard(RectFromWords(w + 4), record);
        if (kind == 0) {
            // The on flag is worked out again from both slots, so clearing one slot leaves the
            // flag on while the other slot is still set.
            Rect* areas = back ? p.BackOvercoatArea : p.FrontOvercoatArea;
            areas[slot] = clipped;
            (back ? p.BackOvercoatAreasOn : p.FrontOvercoatAreasOn) = AnyWordSet(areas, 2) ? 1 : 0;
        } else {
            // The preset becomes 5 while any hole is set; GetRecordSetting answers holes only
            // under that preset.
            Rect* holes = back ? p.BackHole : p.FrontHole;
            holes[slot] = clipped;
            (back ? p.BackHolePreset : p.FrontHolePreset) = AnyWordSet(holes, 2) ? 5 : 0;
        }
        return SETTING_DONE;
    }
    case DriverSettingCode::ResinArea: {
        const LONG side = w[1], slot = w[2];
        if (!ValidSide(side) || slot < 0 || slot >= 10) return SETTING_REFUSED;
        (side ? p.BackResinArea : p.FrontResinArea)[slot] = CardAreaOnCard(RectFromWords(w + 3), record);
        return SETTING_DONE;
    }
    case DriverSettingCode::LumasealType: {
        // Example: a value of 3 turns lumaseal on and stores type 2, which a get answers as 3; a
        // value of 0 turns it off and stores 0xFFFF.
        const LONG side = w[1], value = w[2];
        if (!ValidSide(side)) return SETTING_REFUSED;
        (side ? p.BackLumaseal : p.FrontLumaseal) = value != 0;
        // The low 16 bits of value - 1, worked out without a signed overflow at the low end.
        (side ? p.BackLumasealType : p.FrontLumasealType) = static_cast<SHORT>(static_cast<DWORD>(value) - 1u);
        return SETTING_DONE;
    }
    // Only the low 24 bits of the mask word are kept, matching the 24 positions.
    case DriverSettingCode::LumasealMask: {
        const LONG side = w[1];
        if (!ValidSide(side)) return SETTING_REFUSED;
        (side ? p.BackLumasealMask : p.FrontLumasealMask) = static_cast<DWORD>(w[2]) & 0xFFFFFF;
        return SETTING_DONE;
    }
    case DriverSettingCode::LumapatchPosition: {
        const LONG value = w[1];
        // Example: a value of 5 sets mask 0x10, which a get answers as 5; 0 turns lumapatch off.
        if (value > 24) return SETTING_REFUSED;
        p.FrontLumapatch = value != 0;
        // Position 0 names bit 31; the shift is taken modulo 32 in two's complement (unsigned, so
        // that the lowest value does not overflow).
        p.FrontLumapatchMask = 1u << ((static_cast<DWORD>(value) - 1u) & 31u);
        return SETTING_DONE;
    }
    // Words 1 to 4 hold the rectangle, and it is clipped to the card like the others.
    case DriverSettingCode::EraseArea: p.EraseArea = CardAreaOnCard(RectFromWords(w + 1), record); return SETTING_DONE;
    default: return SETTING_REFUSED;
    }
}
