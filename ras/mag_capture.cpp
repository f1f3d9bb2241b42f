#include "ras/mag_capture.h"

#include <cstring>

#include "plat/gdi.h"

MagCaptureState MagCapture = {MAG_CAPTURE_IDLE, 0, 0, 0, -1};

namespace {

const CHAR kEndSentinel = '?';
const CHAR kJisSentinel = 0x7F;
const char* const kDataWords[] = {"BPI", "MPC", "COE", "GEM", "CHP", "EJT", "CHIP", "JIS2"};

void ResetCaptureState() {
    MagCapture.CaptureState = MAG_CAPTURE_IDLE;
    MagCapture.CaptureActive = 0;
    MagCapture.CaptureDone = 0;
    MagCapture.CommaSeen = 0;
}

bool IsTrackSlot(int slot) { return slot >= 1 && slot <= 3; }

bool IsHexDigit(unsigned c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool JisMode(const RenderPdev* pdev, int slot) { return IsJisTrack(pdev, slot) != FALSE; }
CHAR StartSentinelOf(const RenderPdev* pdev, int slot) {
    return JisMode(pdev, slot) ? kJisSentinel : static_cast<CHAR>(pdev->MagTracks[slot].StartSentinel);
}
CHAR EndSentinelOf(const RenderPdev* pdev, int slot) {
    return JisMode(pdev, slot) ? kJisSentinel : kEndSentinel;
}

// A character is judged as the document gives it: a wide character whose low byte happens to be
// a digit or a letter is not that digit or letter.
bool Accepted(const MagTrackRecord& t, WCHAR c) {
    if (c >= t.FirstChar && c <= t.LastChar) return true;
    if (IsHexDigit(c)) return true;
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ',';
}

// Sentinels are added by the settings: families 1 and 3 when auto-insert is on, family 4 also
// only for the seven- and five-bit encodings, any other family always.
DWORD AddSentinels(const PrivateSettings& ps, SHORT bitsPerChar) {
    switch (ps.PrinterFamily) {
    case PRINTER_FAMILY_OLDER:
    case PRINTER_FAMILY_MAIN: return ps.MagAutoInsert != 0;
    case PRINTER_FAMILY_SARNET:
        return ps.MagAutoInsert != 0 &&
               (bitsPerChar == MAG_BITS_SEVEN || bitsPerChar == MAG_BITS_FIVE);
    default: return 1;
    }
}

enum class Step { Go, Ended, Cut };

// One character of a slot being captured: appended when accepted; the start sentinel marks the
// text, the end sentinel ends it and the slot's maximum cuts it.
Step TakeChar(RenderPdev* pdev, int slot, WCHAR c) {
    MagTrackRecord& t = pdev->MagTracks[slot];
    if (!Accepted(t, c)) {
        // Left out of the text; a stripe track remembers it, so that its card is not encoded
        // with other data than the document holds.
        if (IsTrackSlot(slot) && t.Dropped++ == 0) t.FirstDropped = c;
        return Step::Go;
    }
    size_t length = std::strlen(t.Text);
    if (length >= MAG_TEXT_MAX) {
        t.Truncated = 1;
        return Step::Cut;
    }
    const CHAR stored = static_cast<CHAR>(c & 0xFF);
    t.Text[length++] = stored;
    t.Text[length] = 0;
    const CHAR end = EndSentinelOf(pdev, slot);
    // In JIS mode both sentinels are 0x7F: once the data have begun, it ends them.
    const bool endsData = stored == end && t.HasStart;
    if (stored == StartSentinelOf(pdev, slot) && stored != 0 && !endsData) {
        t.HasStart = 1;
        ++t.DataLength; // the start sentinel counts, the end sentinel does not
    } else if (stored == end) {
        t.HasEnd = 1;
        return Step::Ended;
    } else if (t.HasStart) {
        if (++t.DataLength >= t.MaxLength) {
            t.Truncated = 1;
            return Step::Cut;
        }
    }
    if (length >= MAG_TEXT_MAX) {
        t.Truncated = 1;
        return Step::Cut;
    }
    return Step::Go;
}

// One slot's values at the start of a card, from the settings: character range, sentinels,
// encoding, density and coercivity; no text.
void InitMagSlot(RenderPdev* pdev, int slot) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    MagTrackRecord& t = pdev->MagTracks[slot];
    std::memset(&t, 0, sizeof(t));
    t.MaxLength = MAG_TEXT_MAX;
    if (!IsTrackSlot(slot)) {
        t.FirstChar = 32;
        t.LastChar = 127;
        return;
    }
    const int track = slot - 1;
    if (slot == 1) {
        t.FirstChar = 32;
        t.LastChar = ps.MagJis ? 127 : 95;
        t.StartSentinel = '%';
    } else {
        t.FirstChar = 48;
        t.LastChar = 63;
        t.StartSentinel = ';';
    }
    t.BitsPerChar = ps.MagBitsPerChar[track];
    t.BitsPerInch = ps.MagBitsPerInch[track] != 0 ? 75 : 210;
    t.Coercivity = ps.MagCoercivity;
    t.AddStartSentinel = t.AddEndSentinel = AddSentinels(ps, t.BitsPerChar);
}

void StartSlotText(MagTrackRecord& t, int slot) {
    t.Text[0] = static_cast<CHAR>('0' + slot);
    t.Text[1] = ',';
    t.Text[2] = 0;
}

// Removes the first occurrence of word from the text; true when it was there.
bool RemoveWord(CHAR* text, const char* word) {
    CHAR* at = std::strstr(text, word);
    if (!at) return false;
    const size_t n = std::strlen(word);
    std::memmove(at, at + n, std::strlen(at + n) + 1);
    return true;
}

// The inline options of the binary-job family, each looked for only while the text is long
// enough to hold one and some data.
void TakeOptionWords(MagTrackRecord& t) {
    const size_t kMinLength = 10;
    if (std::strlen(t.Text) >= kMinLength) {
        if (RemoveWord(t.Text, "BPI210,"))
            t.BitsPerInch = 210;
        else if (RemoveWord(t.Text, "BPI75,"))
            t.BitsPerInch = 75;
    }
    struct {
        const char* word;
        SHORT bits;
    } const encodings[] = {{"MPC1,", MAG_BITS_BINARY},
                           {"MPC4,", MAG_BITS_HEX},
                           {"MPC5,", MAG_BITS_FIVE},
                           {"MPC7,", MAG_BITS_SEVEN}};
    for (const auto& e : encodings) {
        if (std::strlen(t.Text) < kMinLength) break;
        if (RemoveWord(t.Text, e.word)) {
            t.BitsPerChar = e.bits;
            if (e.bits == MAG_BITS_BINARY || e.bits == MAG_BITS_HEX)
                t.AddStartSentinel = t.AddEndSentinel = 0;
            break;
        }
    }
    if (std::strlen(t.Text) >= kMinLength) {
        if (RemoveWord(t.Text, "COEH,"))
            t.Coercivity = 0;
        else if (RemoveWord(t.Text, "COEL,"))
            t.Coercivity = 1;
    }
}

bool StartsWithDataWord(const CHAR* at) {
    for (const char* word : kDataWords)
        if (std::strncmp(at, word, std::strlen(word)) == 0) return true;
    return false;
}

// The characters of a text call (glyph indices carried instead of text count from 29 below the
// character) and the baseline of its first glyph.
ULONG CallChars(STROBJ* str, WCHAR* out, ULONG room) {
    if (!str || !str->pwszOrg) return 0;
    const bool glyphIndices = (str->flAccel & SO_GLYPHINDEX_TEXTOUT) != 0;
    ULONG n = str->cGlyphs < room ? str->cGlyphs : room;
    for (ULONG i = 0; i < n; ++i)
        out[i] = glyphIndices ? static_cast<WCHAR>(str->pwszOrg[i] + 29) : str->pwszOrg[i];
    return n;
}

LONG CallLineY(STROBJ* str) {
    if (str->pgp && str->cGlyphs > 0) return str->pgp[0].ptl.y;
    ULONG count = 0;
    GLYPHPOS* glyphs = nullptr;
    STROBJ_vEnumStart(str);
    STROBJ_bEnum(str, &count, &glyphs);
    STROBJ_vEnumStart(str);
    return glyphs && count > 0 ? glyphs[0].ptl.y : -1;
}

// A character of a track's text that follows its end sentinel: no slot takes it, and the track
// remembers it, so that its card is refused rather than printed without it.
void NoteAfterEnd(RenderPdev* pdev, int slot, WCHAR first, ULONG count = 1) {
    if (!IsTrackSlot(slot) || count == 0) return;
    MagTrackRecord& t = pdev->MagTracks[slot];
    if (t.AfterEnd == 0) t.FirstAfterEnd = first;
    t.AfterEnd += count;
}

void CaptureSlotText(RenderPdev* pdev, int slot, const WCHAR* chars, ULONG count);

// The rest of a call after a slot's text ended at its end sentinel. Spaces part one text from the
// next; "~" and a free slot's digit begin that slot (a second track in the same text, as the
// document names it); a slot named again is a track given twice; anything else belongs to no slot.
void TakeRestOfCall(RenderPdev* pdev, int ended, const WCHAR* chars, ULONG count) {
    ULONG i = 0;
    while (i < count && chars[i] == ' ') ++i;
    if (i == count) return;
    if (chars[i] == '~' && i + 1 < count && chars[i + 1] >= '0' && chars[i + 1] <= '4') {
        const int next = chars[i + 1] - '0';
        if (!pdev->MagTracks[next].Text[0]) {
            CaptureSlotText(pdev, next, chars + i + 2, count - i - 2);
            return;
        }
        if (IsTrackSlot(next)) {
            pdev->MagTracks[next].GivenTwice = 1;
            return;
        }
    }
    NoteAfterEnd(pdev, ended, chars[i], count - i);
}

// Fills a free slot from the characters after its "~" and digit (a "," right after the digit
// only separates), closes it, and takes the rest of the call.
void CaptureSlotText(RenderPdev* pdev, int slot, const WCHAR* chars, ULONG count) {
    MagTrackRecord& t = pdev->MagTracks[slot];
    StartSlotText(t, slot);
    ULONG i = count > 0 && chars[0] == ',' ? 1 : 0;
    Step step = Step::Go;
    while (i < count && step == Step::Go) step = TakeChar(pdev, slot, chars[i++]);
    ParseMagOptions(pdev, slot);
    // A cut text fails its card whatever follows it.
    if (step == Step::Ended) TakeRestOfCall(pdev, slot, chars + i, count - i);
}

int CaptureSingleCall(RenderPdev* pdev, const WCHAR* chars, ULONG count) {
    if (count < 3 || chars[0] != '~' || chars[1] < '0' || chars[1] > '4') return 0;
    const int slot = chars[1] - '0';
    if (pdev->MagTracks[slot].Text[0]) return 0; // the slot is taken: the text prints
    CaptureSlotText(pdev, slot, chars + 2, count - 2);
    return 1;
}

int CaptureOverCalls(RenderPdev* pdev, const WCHAR* chars, ULONG count, LONG lineY) {
    MagCaptureState& s = MagCapture;
    if (s.CaptureState == MAG_CAPTURE_COLLECTING && s.CaptureSlot >= 0 &&
        pdev->MagCaptureLineY != -1 && lineY != -1 && lineY > pdev->MagCaptureLineY)
        ParseMagOptions(pdev, s.CaptureSlot);

    // Whether the call belongs to a capture, and the slot whose text ended in it (its end
    // sentinel, or a "~" that begins the next slot): what follows an ended text in the call is
    // the next slot's, or belongs to none.
    bool captured = s.CaptureActive != 0;
    int ended = -1;
    for (ULONG i = 0; i < count; ++i) {
        const WCHAR c = chars[i];
        switch (s.CaptureState) {
        case MAG_CAPTURE_IDLE:
            if (c == '~') {
                s.CaptureActive = 1;
                s.CaptureState = MAG_CAPTURE_TILDE;
                pdev->MagCaptureLineY = lineY;
                captured = true;
            } else if (ended >= 0 && c != ' ') {
                NoteAfterEnd(pdev, ended, c);
            }
            break;
        case MAG_CAPTURE_TILDE:
            if (c < '0' || c > '4') {
                // The text prints; the next call's first character is taken as the digit. A call
                // that already gave a slot its text cannot print the rest: it is lost to the
                // text that ended before it.
                s.CaptureSlot = -1;
                if (ended < 0) return 0;
                NoteAfterEnd(pdev, ended, c);
                return 1;
            }
            {
                s.CaptureSlot = c - '0';
                // A slot selected again starts afresh: nothing of its earlier text (sentinels
                // found, cut, length, inline options) carries into the new one; a track given
                // twice fails its card.
                const bool taken = pdev->MagTracks[s.CaptureSlot].Text[0] != 0;
                InitMagSlot(pdev, s.CaptureSlot);
                if (taken && IsTrackSlot(s.CaptureSlot)) pdev->MagTracks[s.CaptureSlot].GivenTwice = 1;
                StartSlotText(pdev->MagTracks[s.CaptureSlot], s.CaptureSlot);
                s.CaptureState = MAG_CAPTURE_COLLECTING;
                ended = -1;
            }
            break;
        default: {
            // Only the comma right after the slot digit separates; later commas are data.
            if (!s.CommaSeen) {
                s.CommaSeen = 1;
                if (c == ',') break;
            }
            const int slot = s.CaptureSlot;
            if (c == '~') {
                // The slot ends, and the "~" begins the next one.
                ParseMagOptions(pdev, slot);
                s.CaptureActive = 1;
                s.CaptureState = MAG_CAPTURE_TILDE;
                pdev->MagCaptureLineY = lineY;
                ended = slot;
                break;
            }
            const Step step = TakeChar(pdev, slot, c);
            if (step == Step::Go) break;
            ParseMagOptions(pdev, slot);
            // A cut text fails its card whatever follows it.
            if (step == Step::Cut) return 1;
            ended = slot;
            break;
        }
        }
    }
    return captured ? 1 : 0;
}

} // namespace

BOOL IsJisTrack(const RenderPdev* pdev, int slot) {
    if (!IsTrackSlot(slot)) return FALSE;
    return pdev->Devmode.Private.MagJis != 0 || std::strstr(pdev->MagTracks[slot].Text, "JIS2");
}

void InitMagTracks(RenderPdev* pdev) {
    for (int slot = 0; slot < MAG_SLOT_COUNT; ++slot) InitMagSlot(pdev, slot);
    ResetCaptureState();
    MagCapture.CaptureSlot = -1;
}

int FindDataStart(const MagTrackRecord* track) {
    const CHAR* text = track->Text;
    const int length = static_cast<int>(std::strlen(text));
    for (int i = 1; i < length; ++i) {
        if (text[i] != ',') continue;
        if (StartsWithDataWord(text + i + 1)) continue;
        return i + 1 < length ? i + 1 : 0;
    }
    return 0;
}

void ParseMagOptions(RenderPdev* pdev, int slot) {
    if (slot < 0 || slot >= MAG_SLOT_COUNT) return;
    MagTrackRecord& t = pdev->MagTracks[slot];
    size_t length = std::strlen(t.Text);
    if (length > 0 && t.Text[length - 1] == ' ') t.Text[--length] = 0;
    if (pdev->Devmode.Private.PrinterFamily == PRINTER_FAMILY_SARNET) TakeOptionWords(t);
    if (!t.AddStartSentinel) t.HasStart = 1;
    if (!t.AddEndSentinel) t.HasEnd = 1;
    const CHAR start = StartSentinelOf(pdev, slot);
    const CHAR end = EndSentinelOf(pdev, slot);
    length = std::strlen(t.Text);
    if (t.HasStart && !t.HasEnd) {
        if (t.Truncated && length > 0) {
            t.Text[length - 1] = end;
        } else if (length < MAG_TEXT_CHARS - 1) {
            t.Text[length] = end;
            t.Text[length + 1] = 0;
        }
    } else if (!t.HasStart) {
        const int p = FindDataStart(&t);
        int n = static_cast<int>(length) + 1; // room for the end sentinel
        if (n > MAG_TEXT_MAX - 1) n = MAG_TEXT_MAX - 1;
        // A text cut at its maximum whose data start is its last place has no room for both
        // sentinels: it stays as cut.
        if (p != 0 && n > p) {
            if (n - p > static_cast<int>(t.MaxLength)) n = p + static_cast<int>(t.MaxLength) - 1;
            t.DataLength = static_cast<DWORD>(n - p);
            // Data from p moves one place on; what would pass n is cut.
            std::memmove(t.Text + p + 1, t.Text + p, static_cast<size_t>(n - 1 - p));
            t.Text[p] = start;
            t.Text[n] = end;
            t.Text[n + 1] = 0;
        }
    }
    t.Complete = 1;
    ResetCaptureState();
}

void CloseOpenCapture(RenderPdev* pdev) {
    const int slot = MagCapture.CaptureSlot;
    if (MagCapture.CaptureState != MAG_CAPTURE_COLLECTING || slot < 0 || slot >= MAG_SLOT_COUNT)
        return;
    if (pdev->MagTracks[slot].Text[0] && !pdev->MagTracks[slot].Complete) ParseMagOptions(pdev, slot);
}

int CaptureMagChars(RenderPdev* pdev, const WCHAR* chars, ULONG count, LONG lineY) {
    if (pdev->Devmode.Private.MagConcatenate == 0) return CaptureSingleCall(pdev, chars, count);
    return CaptureOverCalls(pdev, chars, count, lineY);
}

int CaptureMagText(RenderPdev* pdev, SURFOBJ*, STROBJ* str, FONTOBJ* font, BRUSHOBJ* foreground) {
    if (!foreground || foreground->iSolidColor != 0) return 0;
    if (!(font->flFontType & TRUETYPE_FONTTYPE)) return 0;
    const IFIMETRICS* ifi = FONTOBJ_pifi(font);
    if (ifi && ifi->jWinCharSet == SYMBOL_CHARSET) return 0;
    // A call longer than a slot can hold brings nothing more into it.
    const ULONG kMaxChars = 2048;
    WCHAR chars[kMaxChars];
    const ULONG count = CallChars(str, chars, kMaxChars);
    if (count == 0) return 0;
    return CaptureMagChars(pdev, chars, count, CallLineY(str));
}
