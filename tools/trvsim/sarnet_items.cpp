// The second family's data items, error log and watermark previews, built from the printer state.
#include <ctime>

#include "printer_state.h"
#include "sarnet_format.h"

namespace trvsim {

namespace {

// Packs a value below 100 as two binary-coded decimal digits, tens in the high nibble: 59 becomes
// 0x59.
uint8_t Bcd(unsigned v) { return uint8_t((v / 10) << 4 | (v % 10)); }

}  // namespace

// Builds one data item's body under mu_. The buffer is zero-filled to SarnetItemSize, so fields
// not written stay 0 and an unknown item yields an empty buffer. The channel matters only for
// DAT_RO_STATUS.
Bytes Printer::SarnetItem(uint32_t item, Channel channel) {
    std::lock_guard lock(mu_);
    const PrinterState& s = s_;
    Bytes d(SarnetItemSize(item), 0);
    uint8_t* p = d.data();
    switch (item) {
    case DAT_RW_PRINT:
        WriteLe32(p, 50);  // printhead power
        WriteLe32(p + 8, 100);
        WriteLe32(p + 12, 100);
        WriteLe32(p + 16, 100);
        break;
    case DAT_RW_TRANSFER:
        WriteLe32(p, 175);
        WriteLe32(p + 8, 20);
        WriteLe32(p + 12, 1036);
        WriteLe32(p + 20, 20);
        break;
    case DAT_RO_TRANSFER: WriteLe32(p, 175); break;
    case DAT_RO_IDENTITY:
        PutFixedText(p, 32, s.firmware);
        PutFixedText(p + 32, 32, s.printerSerial);
        PutFixedText(p + 64, 32, "PCB0000001");
        PutFixedText(p + 96, 32, s.printheadSerial);
        PutFixedText(p + 160, 32, "MAG0000001");
        PutFixedText(p + 192, 32, s.modelName);
        WriteLe32(p + 224, 1);
        WriteLe32(p + 228, 1);
        WriteLe32(p + 232, 0x1 | 0x8);  // magnetic encoder, two-sided
        WriteLe32(p + 236, 1048576);
        PutFixedText(p + 240, 32, "Velmor");
        break;
    case DAT_RO_USAGE:
        WriteLe32(p, s.totalCardsPrinted);
        WriteLe32(p + 4, s.totalPanelsPrinted);
        WriteLe32(p + 8, s.cardsOnPrinthead);
        WriteLe32(p + 12, s.panelsSinceClean);
        break;
    case DAT_RO_MEDIA:
        PutFixedText(p + 4, 32, s.filmType);
        PutFixedText(p + 36, 32, "DYE0000001");
        WriteLe32(p + 68, s.filmCapacity);
        // Remaining shots clamp at 0 instead of wrapping once usage reaches capacity. For example,
        // capacity 500 with 120 used gives 380, and with 520 used gives 0.
        WriteLe32(p + 72, s.filmShotsUsed >= s.filmCapacity ? 0 : s.filmCapacity - s.filmShotsUsed);
        PutFixedText(p + 76, 32, "TRANSFER");
        PutFixedText(p + 108, 32, "TRF0000001");
        WriteLe32(p + 140, s.filmCapacity);
        // The transfer film reports the same capacity and remaining count as the dye film.
        WriteLe32(p + 144, s.filmShotsUsed >= s.filmCapacity ? 0 : s.filmCapacity - s.filmShotsUsed);
        WriteLe32(p + 148, s.colourLength);
        WriteLe32(p + 152, s.resinLength);
        WriteLe32(p + 160, s.overlayLength);
        break;
    case DAT_RW_NETWORK:
        WriteLe32(p, s.ip.address);
        WriteLe32(p + 4, s.ip.gateway);
        WriteLe32(p + 8, s.ip.mask);
        PutFixedText(p + 12, 32, s.ip.hostname);
        WriteLe32(p + 44, s.ip.dynamic ? 1 : 0);
        WriteLe32(p + 48, s.ip.syslog);
        break;
    case DAT_RO_NETWORK:
        // Splits the MAC into two 24-bit words, bits 24 to 47 first and bits 0 to 23 second:
        // 0x001122334455 gives 0x001122 and 0x334455.
        WriteLe32(p, uint32_t(s.ip.mac >> 24) & 0xFFFFFF);
        WriteLe32(p + 4, uint32_t(s.ip.mac) & 0xFFFFFF);
        WriteLe32(p + 8, s.ip.address);
        WriteLe32(p + 12, s.ip.gateway);
        WriteLe32(p + 16, s.ip.mask);
        break;
    case DAT_RO_ERROR:
        WriteLe32(p, s.errorCode);
        WriteLe32(p + 4, s.errorDetail);
        break;
    case DAT_RW_CLEAN: WriteLe32(p, s.cardsBetweenCleans); break;
    case DAT_RO_CLEAN:
        // Flags a clean as due once cardsSinceClean reaches cardsBetweenCleans; with
        // cardsBetweenCleans at 0 the flag is set every time.
        WriteLe32(p, s.cardsSinceClean >= s.cardsBetweenCleans ? 1 : 0);
        WriteLe32(p + 4, s.cardsSinceClean);
        WriteLe32(p + 8, s.panelsSinceClean);
        WriteLe32(p + 12, s.cleansSinceShipped);
        break;
    case DAT_RW_LAMINATE: WriteLe32(p, 160); break;
    case DAT_RW_GUI:
        WriteLe32(p, 1);  // print preview on
        WriteLe32(p + 8, s.guiLanguage);
        break;
    case DAT_RW_SCREEN: {
        // The touch screen's corners: upper left, upper right, lower left, lower right (x, y).
        const uint16_t corners[8] = {112, 96, 3968, 101, 118, 3990, 3975, 3984};
        // Each coordinate is stored as a little-endian 16-bit value, filling bytes 0 to 15 before
        // the clock divider at 16.
        for (size_t i = 0; i < 8; ++i) {
            p[2 * i] = uint8_t(corners[i]);
            p[2 * i + 1] = uint8_t(corners[i] >> 8);
        }
        WriteLe32(p + 16, 4);  // clock divider
        break;
    }
    case DAT_RO_LAMINATE: WriteLe32(p, 160); break;
    case DAT_RO_STATUS:
        // Bit 0x1 marks a request from the device channel and 0x2 one from any other channel; 0x4
        // adds busy. mu_ is already held here, under which BusyLocked is called.
        WriteLe32(p, (channel == Channel::Device ? 0x1 : 0x2) | (BusyLocked() ? 0x4 : 0));
        break;
    default: break;
    }
    return d;
}

// Builds the 4096-byte log under mu_. Word 0 holds the entry count, word 4 the newest entry's slot
// and word 12 is set to 1; 32-byte entries start at offset 32, and slot 126 ends exactly at 4096.
Bytes Printer::SarnetErrorLog() {
    std::lock_guard lock(mu_);
    Bytes log(kErrorLogSize, 0);
    const size_t count = std::min<size_t>(s_.errorLog.size(), 127);
    WriteLe32(&log[0], uint32_t(count));
    // With 130 history entries the count is 127, and the newest entry, index 129, sits in slot 129
    // % 127 = 2. With no history both words stay 0.
    WriteLe32(&log[4], count ? uint32_t((s_.errorLog.size() - 1) % 127) : 0);
    WriteLe32(&log[12], 1);
    // The log is a ring of 127 entries; entry i of the history goes to slot i mod 127.
    size_t first = s_.errorLog.size() - count;
    // Only the last count entries are written, oldest first. With 130 entries, indices 3 to 129
    // land on slots 3 to 126 and then 0 to 2, one entry per slot.
    for (size_t i = first; i < s_.errorLog.size(); ++i) {
        uint8_t* e = &log[32 + 32 * (i % 127)];
        WriteLe32(e, s_.errorLog[i].code);
        WriteLe32(e + 4, s_.errorLog[i].context);
        std::time_t t = std::time_t(s_.errorLog[i].wallSeconds);
        std::tm tm{};
        // Times are broken down in UTC and stored as BCD: seconds, minutes and hours at bytes 8 to
        // 10, day, month and year at 12 to 14. Bytes 11 and 15 stay 0.
        gmtime_r(&t, &tm);
        e[8] = Bcd(unsigned(tm.tm_sec));
        e[9] = Bcd(unsigned(tm.tm_min));
        e[10] = Bcd(unsigned(tm.tm_hour));
        e[12] = Bcd(unsigned(tm.tm_mday));
        // tm_mon counts from 0, so the first month is stored as 0x01.
        e[13] = Bcd(unsigned(tm.tm_mon + 1));
        // tm_year counts years since 1900; % 100 keeps two digits, so 124 becomes 0x24.
        e[14] = Bcd(unsigned(tm.tm_year % 100));
    }
    return log;
}

// 259 x 166 bits is 42994 bits, which rounds up to 5375 bytes; each slot record is therefore 5631
// bytes.
Bytes Printer::SarnetPreviews() {
    std::lock_guard lock(mu_);
    // The block: its size, the offsets of up to ten slot records, each record a 256-byte field and
    // a mask of 259 x 166 bits (0 marks a watermark pixel), most significant bit first.
    constexpr size_t kMaskBytes = 5375, kRecord = 256 + kMaskBytes;
    Bytes block(kPreviewsBlockSize, 0);
    WriteLe32(&block[0], uint32_t(kPreviewsBlockSize));
    // Caps the count at ten, the number of entries the offset table at bytes 4 to 43 can hold.
    const uint32_t slots = std::min<uint32_t>(s_.watermarkSlots, 10);
    for (uint32_t k = 0; k < slots; ++k) {
        // Slot k starts at 44 + k * 5631, so slot 1 starts at 5675. Ten slots end at 56354, inside
        // the 56492-byte block.
        size_t at = 44 + k * kRecord;
        WriteLe32(&block[4 + 4 * k], uint32_t(at));
        PutFixedText(&block[at], 256, "Watermark " + std::to_string(k + 1));
        uint8_t* mask = &block[at + 256];
        for (size_t bit = 0; bit < 259 * 166; ++bit) {
            size_t x = bit % 259, y = bit / 259;
            // Squares of 20 by 20 pixels alternate, and adding k flips the pattern between slots:
            // pixel (0,0) is a watermark pixel in slot 0 but not in slot 1.
            bool mark = (x / 20 + y / 20 + k) % 2 == 0;  // a checker pattern per slot
            // The mask starts all zero, so only non-watermark pixels need setting. For example,
            // bit 9 goes to byte 1 as 0x40.
            if (!mark) mask[bit / 8] |= uint8_t(0x80 >> (bit % 8));
        }
    }
    return block;
}

}  // namespace trvsim
