#include "table_records.h"

#include <zlib.h>

#include <cmath>

#include "common/colour_table_format.h"

namespace {

const int N = COLOUR_TABLE_GRID_POINTS;

// The variants' intents, in the order of the settings' colour-correction list.
const cmsUInt32Number kVariantIntents[COLOUR_TABLE_INTENTS] = {
    INTENT_PERCEPTUAL, INTENT_SATURATION, INTENT_RELATIVE_COLORIMETRIC, INTENT_ABSOLUTE_COLORIMETRIC};
// The film-4 variant is the film's perceptual rendering (variant 0 of the same file).
const int kFilm4VariantSource = 0;

// The colour of a grid index: 4 x index, but the last two points both hold 255. The driver reads
// a colour of 252 to 255 from the point of 252 and a share of the last point's difference, cut
// toward zero: white has to be a grid point for it to print without a trace of ink.
cmsUInt16Number GridValue(int index) {
    const int value = index >= COLOUR_TABLE_GRID_POINTS - 2 ? 255 : index * COLOUR_TABLE_GRID_STEP;
    return static_cast<cmsUInt16Number>(value * 257);
}

unsigned char Level(cmsUInt16Number value) { return static_cast<unsigned char>(std::lround(value / 257.0)); }

size_t Point(int r, int g, int b) { return (static_cast<size_t>(r) * N + g) * N + b; }

} // namespace

std::vector<unsigned char> ColourTableRecords(cmsHPROFILE printer, bool film4Variant) {
    const size_t points = static_cast<size_t>(N) * N * N;
    std::vector<cmsUInt16Number> rgb(points * 3);
    for (int r = 0; r < N; ++r)
        for (int g = 0; g < N; ++g)
            for (int b = 0; b < N; ++b) {
                cmsUInt16Number* p = &rgb[Point(r, g, b) * 3];
                p[0] = GridValue(r);
                p[1] = GridValue(g);
                p[2] = GridValue(b);
            }

    // cmy[variant][point x 3 + channel]
    std::vector<cmsUInt16Number> cmy[COLOUR_TABLE_INTENTS];
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    bool ok = srgb != nullptr;
    for (int v = 0; v < COLOUR_TABLE_INTENTS && ok; ++v) {
        cmsHTRANSFORM t = cmsCreateTransform(srgb, TYPE_RGB_16, printer, TYPE_CMY_16, kVariantIntents[v],
                                             cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE);
        ok = t != nullptr;
        if (!ok) break;
        cmy[v].resize(points * 3);
        cmsDoTransform(t, rgb.data(), cmy[v].data(), static_cast<cmsUInt32Number>(points));
        cmsDeleteTransform(t);
    }
    if (srgb) cmsCloseProfile(srgb);
    if (!ok) return {};

    std::vector<unsigned char> records(COLOUR_TABLE_RECORD_BYTES, 0);
    records[0] = COLOUR_TABLE_GRID_STEP; // little-endian 32-bit step
    records.reserve(COLOUR_TABLE_MAX_BYTES);
    for (size_t point = 0; point < points; ++point)
        for (int channel = 0; channel < 3; ++channel)
            for (int v = 0; v < COLOUR_TABLE_INTENTS; ++v) records.push_back(Level(cmy[v][point * 3 + channel]));
    if (film4Variant) {
        const std::vector<cmsUInt16Number>& source = cmy[kFilm4VariantSource];
        for (int r = 0; r < N; ++r)
            for (int g = 0; g < N; ++g)
                for (int first = 0; first < N; first += 4) {
                    unsigned char record[COLOUR_TABLE_RECORD_BYTES] = {};
                    for (int k = 0; k < 4 && first + k < N; ++k)
                        for (int channel = 0; channel < 3; ++channel)
                            record[channel * 4 + k] = Level(source[Point(r, g, first + k) * 3 + channel]);
                    records.insert(records.end(), record, record + COLOUR_TABLE_RECORD_BYTES);
                }
    }
    return records;
}

std::vector<unsigned char> CompressRecords(const std::vector<unsigned char>& records) {
    uLongf size = compressBound(static_cast<uLong>(records.size()));
    std::vector<unsigned char> stream(size);
    if (compress2(stream.data(), &size, records.data(), static_cast<uLong>(records.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    stream.resize(size);
    return stream;
}
