#include "bitmap_table.hpp"

#include <algorithm>

namespace trvbmps {

namespace {

struct Builder {
    std::vector<BitmapSpec> list;
    void Add(int id, int w, int h, int bits, Art art, int variant = 0) {
        list.push_back({id, w, h, bits, art, variant});
    }
    // Consecutive ids first..last with one size and kind; the variant counts up from 0.
    void Range(int first, int last, int w, int h, int bits, Art art, int variantBase = 0) {
        for (int id = first; id <= last; ++id) Add(id, w, h, bits, art, variantBase + id - first);
    }
};

// Printer pictures of the classic look by model, as the printer picture and the About picture
// load them; the variant picks a body style. The pages ask for 51 different pictures in this
// range (one more than the range was once counted with); every one is here, so that no model's
// printer page shows an empty picture, and so is the range's thin strip.
const int kClassicPrinterPictures[] = {
    23450, 23451, 23452, 23453, 23454, 23455,                                    // 10 20 21 17 30 22
    23500, 23501, 23502, 23503, 23504, 23505, 23506, 23507, 23508, 23509, 23510, // 53 7 8 11 19 ...
    23511, 23512,                                                                // 32 33
    23550, 23551, 23552, 23553, 23554, 23555,                                    // 0/1-3, 1, 47, 54
    23600, 23601, 23602, 23603, 23604,                                           // 9 18 14 15 45
    23650, 23651, 23652, 23653, 23654, 23655, 23656, 23657, 23658, 23659, 23660, // 25 26 29 28 34..
    23661, 23662, 23663, 23664, 23665, 23666, 23667, 23668, 23669, 23670,        // ..42 44 43 46..52
};

// Printer pictures of the modern look by model.
const int kModernPrinterPictures[] = {
    24317, 24318, 24319, 24320, 24321, 24322, 24323, 24324, 24325, 24326,
    24330, 24331, 24332, 24333, 24334, 24338, 24339, 24340, 24341, 24342,
    24350, 24351, 24352, 24353, 24360, 24361, 24362, 24363, 24364, 24365, 24366,
    24370, 24371, 24372, 24373, 24374, 24375, 24376, 24377, 24378, 24379, 24380,
    24381, 24382, 24383, 24384, 24385, 24386, 24387, 24388, 24389,
};

// Navigation printer icons by model (and model 0's variants).
const int kPrinterIcons[] = {
    24530, 24532, 24534, 24536, 24538, 24540, 24542, 24544, 24546, 24548, 24550,
    24552, 24554, 24556, 24558, 24560, 24562, 24564, 24566, 24568, 24570, 24572,
    24574, 24576, 24578, 24580, 24582, 24584, 24588, 24590, 24592, 24594, 24595,
    24598, 24600, 24602, 24604, 24606, 24608, 24610, 24612, 24614, 24616, 24618,
    24620, 24622, 24624, 24626, 24628, 24630, 24631,
};

std::vector<BitmapSpec> Build() {
    Builder b;
    // Pictures of the pages and dialogs.
    b.Add(10760, 142, 95, 24, Art::PrintheadPower);     // power picture of the modern pages
    b.Add(10838, 56, 56, 24, Art::MagneticCard, 0);     // encoding page, classic
    b.Add(10839, 141, 95, 24, Art::MagneticCard, 1);    // encoding page, modern
    b.Add(11002, 36, 43, 8, Art::SaveDocument);         // save/restore page, classic
    b.Add(11004, 40, 40, 8, Art::RestoreDocument);
    b.Add(11005, 59, 51, 24, Art::SaveDocument);        // save tab, modern
    b.Add(11006, 59, 51, 24, Art::RestoreDocument);
    b.Add(11007, 59, 51, 24, Art::FactoryDefaults);
    b.Range(11051, 11053, 110, 67, 24, Art::FilmPanel); // colour, resin, overcoat
    b.Add(11146, 200, 129, 24, Art::SampleCard, 1);     // power samples and preview samples
    b.Add(11147, 200, 129, 24, Art::SampleCard, 0);
    b.Add(11148, 265, 172, 24, Art::SampleCard, 0);
    b.Add(11230, 56, 56, 8, Art::LaminatedCard);        // image position and laminate pictures
    b.Add(11231, 56, 56, 24, Art::LaminatedCard);
    b.Add(11232, 64, 68, 24, Art::LaminatedCard);
    b.Add(11233, 86, 91, 24, Art::LaminatedCard);

    // Markers of the area and hole lists (two 16 x 16 images: normal, selected).
    b.Add(11632, 32, 18, 4, Art::TreeMarkers, 0);
    b.Add(11633, 32, 18, 4, Art::TreeMarkers, 1);

    // Security designs (classic 11961 to 11976, modern 12000 to 12015) and watermark previews
    // by rotation (classic 11980 to 11991, modern 12020 to 12041).
    for (int i = 0; i < 16; ++i) {
        int classic = 11961 + i, modern = 12000 + i;
        bool wide = classic == 11965 || classic == 11974;
        b.Add(classic, wide ? 120 : 56, wide ? 75 : 56, 24, Art::SecurityDesign, i);
        b.Add(modern, 142, 95, 24, Art::SecurityDesign, i);
    }
    // Each group of four is none, 90, 180 and 270 degrees.
    for (int i = 0; i < 12; ++i) b.Add(11980 + i, 56, 56, 24, Art::WatermarkPreview, i);
    for (int i = 0; i < 20; ++i) b.Add(12020 + i, 142, 97, 24, Art::WatermarkPreview, i);
    b.Add(12040, 142, 97, 24, Art::WatermarkPreview, 0); // models with slots: none, 180
    b.Add(12041, 142, 97, 24, Art::WatermarkPreview, 2);

    // Patch map tiles: off (12180 classic, 12181 to 12183 by screen class), on (12190 to 12193).
    const int tileSides[] = {21, 24, 32, 44};
    for (int i = 0; i < 4; ++i) {
        b.Add(12180 + i, tileSides[i], tileSides[i], 24, Art::PatchTile, 0);
        b.Add(12190 + i, tileSides[i], tileSides[i], 24, Art::PatchTile, 1);
    }

    // Navigation button backgrounds, three screen classes each: normal and pressed of the
    // general group (12220..), of models 1, 22 and 41 (12226..) and of family 1 (12232..).
    // Heights of the navigation buttons they are stretched over.
    const int navWidth[] = {197, 270, 320}, navHeight[] = {34, 42, 51};
    for (int group = 0; group < 3; ++group)
        for (int pressed = 0; pressed < 2; ++pressed)
            for (int dpi = 0; dpi < 3; ++dpi)
                b.Add(12220 + group * 6 + pressed * 3 + dpi, navWidth[dpi], navHeight[dpi], 24,
                      Art::NavigationButton, group * 2 + pressed);

    // Colour adjustment pictures: the two samples, strips and swatches.
    b.Add(12302, 200, 129, 8, Art::SampleWaves);
    b.Add(12303, 200, 129, 24, Art::SampleBalls);
    b.Add(12310, 454, 97, 24, Art::ColourStrip, 0);
    b.Add(12311, 454, 97, 8, Art::ColourStrip, 1);
    b.Add(12320, 100, 60, 24, Art::ColourSwatch, 0);
    b.Add(12330, 64, 64, 8, Art::ColourSwatch, 1);
    b.Add(12340, 20, 20, 24, Art::ColourSwatch, 2);
    b.Add(12341, 20, 20, 24, Art::ColourSwatch, 3);

    // Large printer pictures of the About box and the classic Printer page (palette pictures);
    // 20008 and 20024 are the dimension drawings in millimetres and inches.
    for (int id = 20001; id <= 20014; ++id) {
        if (id == 20008) continue;
        b.Add(id, 344, 180, 8, Art::AboutPrinter, id - 20001);
    }
    b.Add(20008, 344, 180, 24, Art::DimensionDrawing, 0);
    b.Add(20024, 344, 180, 24, Art::DimensionDrawing, 1);
    b.Range(20025, 20027, 346, 182, 8, Art::AboutPrinter, 13);

    // Card previews, frames, bars and the header pictures.
    b.Add(23043, 128, 86, 24, Art::CardPicture, 0); // card picture, card size 0
    b.Add(23044, 128, 86, 24, Art::CardPicture, 1); // card size 1
    b.Add(23045, 130, 128, 24, Art::CardPicture, 2); // single-sided line
    b.Add(23046, 3, 2, 24, Art::BarPiece, 0);
    b.Add(23072, 128, 86, 24, Art::CardPicture, 3); // models with watermark slots
    b.Add(23077, 84, 94, 24, Art::ColourFormat, 0); // colour formats
    b.Add(23078, 84, 94, 8, Art::ColourFormat, 1);  // K only; error diffusion
    b.Add(23079, 84, 94, 8, Art::ColourFormat, 2);  // line art
    b.Range(23080, 23083, 40, 40, 8, Art::Rotation); // portrait, landscape, rotated
    b.Add(23084, 80, 78, 24, Art::AreaCard);         // erase area dialog
    b.Add(23085, 235, 19, 24, Art::Ruler, 0);
    b.Add(23086, 23, 138, 24, Art::Ruler, 1);
    b.Add(23087, 20, 23, 24, Art::PositionArrow, 0);
    b.Add(23088, 20, 23, 24, Art::PositionArrow, 1);
    b.Add(23089, 12, 12, 24, Art::FrameCorner);
    for (int id = 23090; id <= 23115; ++id) { // classic large pictures by model group
        if (id == 23102)
            b.Add(id, 160, 36, 24, Art::Logo, 7); // also the logo of the dual-sided lines
        else
            b.Add(id, 300, 64, (id % 3) ? 24 : 8, Art::LargePicture, id - 23090);
    }
    // Modern large pictures: three screen classes of the 320-wide group, the 130-wide pictures
    // of models 32 and 33, the header printer pictures of models 23 and 31, the 400-wide group.
    const int triple[][2] = {{320, 80}, {380, 100}, {420, 120}};
    for (int i = 0; i < 3; ++i) b.Add(23122 + i, triple[i][0], triple[i][1], 24, Art::LargePicture, 30);
    b.Add(23125, 130, 80, 24, Art::LargePicture, 31);
    b.Add(23126, 145, 87, 24, Art::PrinterPicture, 40);
    b.Add(23127, 150, 90, 24, Art::PrinterPicture, 40); // as tall as the header leaves room for
    b.Add(23129, 130, 80, 24, Art::LargePicture, 32);
    for (int i = 0; i < 27; ++i)
        b.Add(23130 + i, triple[i % 3][0], triple[i % 3][1], 24, Art::LargePicture, 33 + i / 3);
    b.Range(23157, 23182, 400, 80, 24, Art::LargePicture, 42);
    b.Add(23187, 432, 143, 24, Art::LargePicture, 70);

    // Printer pictures of the classic look, and one thin strip.
    int style = 0;
    for (int id : kClassicPrinterPictures)
        b.Add(id, 145, 130 + (style % 3) * 3, (style % 4 == 3) ? 24 : 8, Art::PrinterPicture,
              style), ++style;
    b.Add(23456, 234, 31, 24, Art::Strip);

    // Model logos.
    const int logoSizes[][2] = {{96, 37}, {120, 30}, {150, 38}, {72, 19}, {180, 36}, {110, 24}};
    int logo = 0;
    auto addLogo = [&](int id) {
        const int* s = logoSizes[logo % 6];
        b.Add(id, s[0], s[1], (logo % 5 == 4) ? 8 : 24, Art::Logo, logo);
        ++logo;
    };
    for (int id = 24111; id <= 24126; ++id) addLogo(id);
    for (int id = 24140; id <= 24155; ++id) addLogo(id);
    addLogo(24176);

    // Card-type pictures, the bases of the extended preview and the navigation icons.
    b.Add(24297, 214, 142, 24, Art::CardTypePicture, 3); // card of the slot models
    b.Add(24298, 250, 140, 24, Art::CardTypePicture, 4);
    b.Add(24299, 300, 130, 24, Art::CardTypePicture, 5);
    b.Add(24300, 214, 142, 24, Art::CardTypePicture, 6);
    b.Add(24301, 214, 142, 24, Art::CardTypePicture, 0); // modern card picture
    b.Add(24302, 214, 142, 24, Art::CardTypePicture, 1); // card size 1
    b.Add(24303, 214, 142, 24, Art::CardTypePicture, 2); // single-sided line
    b.Add(24304, 350, 120, 24, Art::ExtendedBase, 1);    // two sides
    b.Add(24305, 350, 120, 24, Art::ExtendedBase, 2);
    b.Add(24306, 350, 120, 24, Art::ExtendedBase, 0);    // one side
    b.Add(24307, 350, 120, 24, Art::ExtendedBase, 3);    // long cards
    b.Range(24310, 24316, 76, 50, 32, Art::NavigationIcon); // front, back, encoding, image, ...

    // Printer pictures of the modern look.
    style = 0;
    for (int id : kModernPrinterPictures)
        b.Add(id, 131 + (style * 7) % 100, 87, 24, Art::PrinterPicture, style), ++style;

    // Card pictures of the modern card pages.
    b.Range(24420, 24423, 141, 95, 24, Art::Rotation);      // portrait, landscape, rotated
    b.Range(24424, 24429, 141, 95, 24, Art::SecurityCard);  // overcoat, watermark, patch
    b.Add(24430, 152, 105, 24, Art::SecurityCard, 6);
    b.Add(24480, 142, 95, 24, Art::ColourFormat, 0);        // composite black
    b.Add(24481, 142, 95, 24, Art::ColourFormat, 3);        // resin black
    b.Add(24482, 142, 95, 24, Art::ColourFormat, 1);        // K only

    // Colour-format buttons: pressed YMCK, YMC, K only; then the same not pressed.
    for (int i = 0; i < 3; ++i) {
        b.Add(24510 + i, 92, 29, 24, Art::FormatButton, i + 3);
        b.Add(24513 + i, 91, 28, 24, Art::FormatButton, i);
    }

    // Printer icons of the navigation (32 bits with alpha) and two larger icons.
    style = 0;
    for (int id : kPrinterIcons)
        b.Add(id, 76, id == 24568 ? 52 : 50, 32, Art::PrinterIcon, style++);
    b.Add(24632, 130, 84, 32, Art::PrinterIcon, 60);
    b.Add(24634, 78, 66, 32, Art::PrinterIcon, 61);

    // Symbols and blocks of the extended card preview: arrow, detail blocks (landscape,
    // portrait, then rotated), image blocks, long-card image blocks and the short back image.
    b.Add(24650, 30, 30, 24, Art::StatusSymbol, 0);
    b.Add(24652, 48, 34, 24, Art::PreviewDetail, 0);
    b.Add(24654, 34, 48, 24, Art::PreviewDetail, 1);
    b.Add(24656, 48, 34, 24, Art::PreviewDetail, 2);
    b.Add(24658, 34, 48, 24, Art::PreviewDetail, 3);
    b.Add(24660, 167, 105, 24, Art::PreviewImage, 0);
    b.Add(24662, 67, 105, 24, Art::PreviewImage, 1);
    b.Add(24664, 167, 105, 24, Art::PreviewImage, 2);
    b.Add(24666, 67, 105, 24, Art::PreviewImage, 3);
    b.Add(24668, 160, 105, 24, Art::PreviewImage, 4);
    b.Add(24670, 60, 105, 24, Art::PreviewImage, 5);
    b.Add(24672, 160, 105, 24, Art::PreviewImage, 6);
    b.Add(24674, 60, 105, 24, Art::PreviewImage, 7);
    b.Add(24676, 108, 105, 24, Art::PreviewImage, 8);

    std::sort(b.list.begin(), b.list.end(),
              [](const BitmapSpec& a, const BitmapSpec& c) { return a.id < c.id; });
    return b.list;
}

} // namespace

const std::vector<BitmapSpec>& BitmapTable() {
    static const std::vector<BitmapSpec> table = Build();
    return table;
}

} // namespace trvbmps
