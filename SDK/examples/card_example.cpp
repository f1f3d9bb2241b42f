// An application of the SDK: opens a session on a card printer, prints a two-sided card drawn on
// canvases (a picture, text and a barcode-like pattern in front, text in pure black on the back),
// encodes three ISO tracks, reads them back and shows the printer's state.
//
//   trvapi_example PRINTER [--picture FILE]
//
// The machine root is $TRV_ROOT. Build it with:
//   c++ -std=c++20 card_example.cpp -o trvapi_example $(pkg-config --cflags --libs trvapi)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TrvApi.h"
#include "plat/kernel.h"

namespace {

std::u16string Wide(const char* text) {
    std::u16string out;
    while (*text) out += static_cast<char16_t>(static_cast<unsigned char>(*text++));
    return out;
}

std::string Narrow(const char16_t* text) {
    std::string out;
    for (; *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

bool Report(const char* step, long result) {
    std::printf("%-34s %ld%s\n", step, result, result == SDK_OK ? "" : "  (failed)");
    return result == SDK_OK;
}

void DrawText(CApiSession* session, BYTE slot, const char16_t* text, int x, int y, int points, COLORREF colour,
              DWORD style = 0) {
    const TextItemW item = {text, x, y, 0, u"DejaVu Sans", points, colour, style};
    ID_DrawTextW(session, slot, &item);
}

void DrawBox(CApiSession* session, BYTE slot, int left, int top, int right, int bottom, COLORREF colour) {
    const ShapeItem box = {SHAPE_RECTANGLE, colour, 1, colour, left, top, right, bottom, {}};
    ID_DrawShape(session, slot, &box);
}

// Bars of varying width drawn from the digits of a number, as a barcode is. On a resin canvas the
// pen is always drawn in ink, and a fill is drawn in ink when its colour is white.
void DrawBars(CApiSession* session, BYTE slot, const char* digits, int x, int y, int height) {
    for (const char* d = digits; *d; ++d) {
        const int width = 3 + (*d - '0') % 4 * 3;
        DrawBox(session, slot, x, y, x + width, y + height, RGB(255, 255, 255));
        x += width + 5;
    }
}

// A stand-in photograph when none is given: a BMP file of 150 x 180 pixels at 150 dots per inch
// (a head and shoulders on a blue gradient), drawn as any picture file is.
bool WritePlaceholderPhoto(const std::string& path) {
    const int width = 150, height = 180, stride = (width * 3 + 3) & ~3; // rows padded to 4 bytes
    const int pixelBytes = stride * height, dotsPerMetre = 5906;
    unsigned char header[54] = {'B', 'M'};
    auto put32 = [&](int at, int value) {
        for (int i = 0; i < 4; ++i) header[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    put32(2, 54 + pixelBytes);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    header[26] = 1;
    header[28] = 24;
    put32(34, pixelBytes);
    put32(38, dotsPerMetre);
    put32(42, dotsPerMetre);
    std::string pixels(static_cast<size_t>(pixelBytes), '\0');
    for (int y = 0; y < height; ++y) {
        const int top = height - 1 - y; // rows are stored bottom-up
        for (int x = 0; x < width; ++x) {
            const int dx = x - 75, headY = top - 60, bodyY = top - 190;
            const bool head = dx * dx + headY * headY < 34 * 34;
            const bool body = dx * dx + bodyY * bodyY < 80 * 80;
            unsigned char* p = reinterpret_cast<unsigned char*>(&pixels[size_t(y * stride + x * 3)]);
            if (head) p[0] = 150, p[1] = 180, p[2] = 230;      // blue, green, red
            else if (body) p[0] = 90, p[1] = 50, p[2] = 40;
            else p[0] = 230, p[1] = static_cast<unsigned char>(150 + top / 3), p[2] = 90;
        }
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(header, 1, sizeof(header), file) == sizeof(header) &&
                         std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
    return std::fclose(file) == 0 && written;
}

bool DrawFront(CApiSession* session, const char* picture) {
    HDC colour = nullptr, resin = nullptr;
    if (!Report("ID_CanvasInit front colour", ID_CanvasInit(session, &colour, CANVAS_FRONT_COLOUR)) ||
        !Report("ID_CanvasInit front resin", ID_CanvasInit(session, &resin, CANVAS_FRONT_RESIN)))
        return false;
    DrawBox(session, CANVAS_FRONT_COLOUR, 0, 0, CANVAS_WIDTH, 130, RGB(20, 60, 140));
    DrawText(session, CANVAS_FRONT_COLOUR, u"TRELVO", 40, 30, 14, RGB(255, 255, 255), TEXT_BOLD);
    DrawText(session, CANVAS_FRONT_COLOUR, u"Member card", 400, 50, 9, RGB(255, 210, 60));
    std::string photo = picture ? picture : "";
    char placeholder[] = "/tmp/trvapi-photo-XXXXXX";
    if (!picture) {
        const int fd = mkstemp(placeholder);
        if (fd >= 0) close(fd);
        if (fd >= 0 && WritePlaceholderPhoto(placeholder)) photo = placeholder;
    }
    // The picture at its natural size for its resolution.
    const ImageItemA image = {photo.c_str(), 40, 160, 0, 0};
    if (!photo.empty()) Report("ID_DrawImageA", ID_DrawImageA(session, CANVAS_FRONT_COLOUR, &image));
    if (!picture) std::remove(placeholder);
    DrawText(session, CANVAS_FRONT_COLOUR, u"ALEX SAMPLE", 370, 220, 12, RGB(0, 0, 0), TEXT_BOLD);
    DrawText(session, CANVAS_FRONT_COLOUR, u"Valid until 12/2030", 370, 300, 8, RGB(60, 60, 60));
    const LineItem rule = {RGB(200, 40, 40), 4, 370, 380, 960, 380};
    ID_DrawLine(session, CANVAS_FRONT_COLOUR, &rule);
    // The number and its bars print in pure black, from the resin canvas.
    DrawText(session, CANVAS_FRONT_RESIN, u"0001 2345 6789", 370, 410, 11, RGB(0, 0, 0));
    DrawBars(session, CANVAS_FRONT_RESIN, "000123456789", 370, 490, 90);
    return true;
}

bool DrawBack(CApiSession* session) {
    HDC resin = nullptr;
    if (!Report("ID_CanvasInit back resin", ID_CanvasInit(session, &resin, CANVAS_BACK_RESIN))) return false;
    DrawText(session, CANVAS_BACK_RESIN, u"If found, please return to:", 40, 240, 9, RGB(0, 0, 0));
    DrawText(session, CANVAS_BACK_RESIN, u"Trelvo Card Services, 1 Sample Street", 40, 290, 9, RGB(0, 0, 0));
    return true;
}

void EncodeAndRead(CApiSession* session) {
    const char* tracks[3] = {"%TRELVO SAMPLE?", ";0123456789?", ";9876543210?"};
    MagEncodeRequestA request = {MAG_ISO, 0, 0, {}};
    for (int t = 0; t < 3; ++t)
        request.Track[t] = {static_cast<LONG>(std::strlen(tracks[t])), tracks[t], 0, 0, 0, 0};
    if (!Report("ID_EncodeMagA (three tracks)", ID_EncodeMagA(session, &request))) return;
    Report("ID_WaitForPrinter", ID_WaitForPrinter(session));
    MagStripeData read = {};
    if (!Report("ID_ReadMag", ID_ReadMag(session, &read, MAG_ISO))) return;
    for (int t = 0; t < MAG_STRIPE_TRACKS; ++t)
        std::printf("  track %d: %.*s\n", t + 1, static_cast<int>(read.TrackLength[t]),
                    reinterpret_cast<const char*>(read.Track[t]));
}

void ShowState(CApiSession* session) {
    static const char* const states[] = {"ready", "busy", "in error", "offline"};
    const LONG state = ID_PrinterStatus(session);
    std::printf("printer state: %s\n", state >= 0 && state <= 3 ? states[state] : "unknown");
    RastelStatus status = {};
    if (ID_PrinterInfo(session, &status) == SDK_OK) {
        std::printf("model: %.*s, firmware %s\n", RASTEL_MODEL_NAME_FIELD, status.ModelName,
                    Narrow(status.FirmwareVersion).c_str());
        std::printf("cards printed: %u, film shots used: %u of %u\n", status.TotalCardsPrinted,
                    status.FilmShotsUsed, status.FilmCapacity);
    }
    WCHAR message[256] = {};
    DWORD size = 256;
    if (state == PRINTER_IN_ERROR && ID_LastMessageW(session, message, &size) == SDK_OK)
        std::printf("message: %s\n", Narrow(message).c_str());
}

} // namespace

int main(int argc, char** argv) {
    const char* printerName = nullptr;
    const char* picture = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--picture") && i + 1 < argc) picture = argv[++i];
        else if (!printerName) printerName = argv[i];
        else printerName = nullptr, i = argc;
    }
    if (!printerName) {
        std::fprintf(stderr, "usage: trvapi_example PRINTER [--picture FILE]\n");
        return 2;
    }
    const std::u16string name = Wide(printerName);
    HDC printer = CreateDCW(u"WINSPOOL", name.c_str(), nullptr, nullptr);
    if (!printer) {
        // The reason as the system words it: no such printer, or no machine root at TRV_ROOT, or a
        // store that cannot be read.
        const DWORD error = GetLastError();
        char reason[512] = {};
        if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr, error, 0, reason,
                            sizeof reason, nullptr))
            std::snprintf(reason, sizeof reason, "error %lu", static_cast<unsigned long>(error));
        std::fprintf(stderr, "trvapi_example: cannot open the printer \"%s\": %s\n", printerName, reason);
        return 1;
    }
    CApiSession* session = nullptr;
    if (!Report("ID_OpenSession", ID_OpenSession(printer, &session, SESSION_NORMAL))) {
        DeleteDC(printer);
        return 1;
    }
    ApiVersion version = {};
    if (ID_SDKVersion(session, &version) == SDK_OK)
        std::printf("SDK %u.%u.%u.%u, printer type %ld, connection %ld\n", version.Major, version.Minor,
                    version.Build, version.Revision, static_cast<long>(ID_PrinterType(session)),
                    static_cast<long>(ID_ConnectionType(session)));

    // Both sides of one card.
    PrintSettings print = {};
    bool printed = Report("ID_PrintSettings read", ID_PrintSettings(session, SDK_READ, &print));
    print.Duplex = 1;
    printed = printed && Report("ID_PrintSettings write", ID_PrintSettings(session, SDK_WRITE, &print));
    printed = printed && DrawFront(session, picture) && DrawBack(session);
    printed = printed && Report("ID_PrintCard", ID_PrintCard(session));
    if (printed) Report("ID_WaitForPrinter", ID_WaitForPrinter(session));

    EncodeAndRead(session);
    ShowState(session);
    Report("ID_CloseSession", ID_CloseSession(session));
    DeleteDC(printer);
    return printed ? 0 : 1;
}
