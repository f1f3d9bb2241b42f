// The pictures of the bitmap library: id, size, colour depth and what to draw. The ids are those
// the property sheets load (printer and card pictures, option pictures, banners, navigation
// icons); each number range is filled to the count the library carries.
#pragma once

#include <vector>

namespace trvbmps {

enum class Art {
    PrintheadPower,   // printhead with heat lines (power pictures)
    MagneticCard,     // card with a magnetic stripe (encoding page)
    SaveDocument,     // settings file going out
    RestoreDocument,  // settings file coming in
    FactoryDefaults,  // printer with a reset arrow
    FilmPanel,        // one panel of the dye film: colour, resin, overcoat
    SampleWaves,      // colour sample "wavy lines"
    SampleBalls,      // colour sample "coloured balls"
    SampleCard,       // colour sample: ID card with a photo
    LaminatedCard,    // card under a laminate sheet
    TreeMarkers,      // two 16 x 16 markers side by side (area list)
    SecurityDesign,   // watermark motif on a card (variant: motif)
    WatermarkPreview, // card with a watermark, rotated (variant: rotation quarter turns)
    PatchTile,        // one tile of the patch map (variant: 0 off, 1 on)
    NavigationButton, // background of a navigation button (variant: 0 normal, 1 pressed; group)
    ColourStrip,      // colour adjustment strip
    ColourSwatch,     // small colour swatch (variant: hue)
    AboutPrinter,     // large printer picture of the About box (variant: model group)
    DimensionDrawing, // printer with dimensions (variant: 0 millimetres, 1 inches)
    CardPicture,      // card seen from the front (variant: card size / line)
    BarPiece,         // tiny piece of a bar or frame
    ColourFormat,     // card printed in colour formats (variant: 0 YMCK, 1 K only, 2 line art)
    Rotation,         // card orientation (variant: 0 portrait, 1 landscape, 2/3 rotated)
    AreaCard,         // card with areas and holes
    Ruler,            // horizontal or vertical ruler (by shape)
    PositionArrow,    // small arrow marker (variant: direction)
    FrameCorner,      // frame corner
    LargePicture,     // header banner with a printer (variant: model group)
    PrinterPicture,   // printer by model (variant: model style)
    Strip,            // thin banner strip
    Logo,             // model logo: lettering with a swoosh (variant: style)
    ExtendedBase,     // background of the extended card preview (variant: layout)
    CardTypePicture,  // card type picture (variant)
    NavigationIcon,   // 32-bit icon of a navigation button (variant: which page)
    PrinterIcon,      // 32-bit printer icon (variant: model style)
    SecurityCard,     // card with security features (variant: state)
    FormatButton,     // colour-format button (variant: format, pressed)
    StatusSymbol,     // arrow or symbol of the previews (variant)
    PreviewImage,     // image block of the extended preview (variant: orientation)
    PreviewDetail,    // text block of the extended preview (variant: orientation)
};

struct BitmapSpec {
    int id;
    int width;
    int height;
    int bitCount; // 4, 8, 24 or 32
    Art art;
    int variant;
};

// Every bitmap of the library, in id order.
const std::vector<BitmapSpec>& BitmapTable();

} // namespace trvbmps
