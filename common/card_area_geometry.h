// The geometry of card areas: the rectangles that the settings record keeps for a card side
// (overcoat areas, holes, resin areas, the erase area), that the area dialogs edit on the card
// preview, that the renderer applies to the drawn page and that the job's area words carry.
//
// - An area is {x, width, y, height} in dots of 300 dpi. x counts from the card's left edge, y up
//   from its bottom edge, on the front and on the back alike, each side as it is drawn (seen from
//   its own face).
// - The card is 1016 x 642 dots; on the second family (family 4, models 53 and 54) 1036 x 664.
// - The text job's area and hole words carry x, y, x + width and y + height of an area.
// - In a picture of the card with its top row first, an area covers the columns x to x + width
//   and the rows cardHeight - y - height to cardHeight - y (the end of each range not included).
//
// The card preview shows the card picture of the bitmap library, which draws the card inside a
// margin; the preview maps areas onto the drawn card, not onto the whole picture.
//
// Header only, and free of the platform's types: the printer simulator, written from the
// printer's side of the job, reads the area words by these rules too.
#pragma once

#include <algorithm>
#include <cstdint>

namespace card_area {

struct CardSize {
    int32_t Width;
    int32_t Height;
};
constexpr CardSize kMainCard{1016, 642};
constexpr CardSize kSecondFamilyCard{1036, 664};

// The card of a printer: family 4 (the second family) with model 53 or 54 has the larger card.
constexpr CardSize CardOf(int family, int model) {
    return family == 4 && (model == 53 || model == 54) ? kSecondFamilyCard : kMainCard;
}

// A range of columns or rows of a top-down picture: Begin included, End not.
struct Span {
    int64_t Begin;
    int64_t End;
};
constexpr Span ColumnsOf(int64_t x, int64_t width) { return {x, x + width}; }
constexpr Span RowsOf(int64_t y, int64_t height, int32_t cardHeight) {
    return {cardHeight - y - height, cardHeight - y};
}
// The same from a job word's corners (x1, y1) and (x2, y2), whichever way round they come.
constexpr Span RowsBetween(int64_t y1, int64_t y2, int32_t cardHeight) {
    return {cardHeight - std::max(y1, y2), cardHeight - std::min(y1, y2)};
}

// One side of an area along an axis, turned the right way round and held on the card:
// position and size such that 0 <= position, position + size <= cardLength, size >= 0.
struct Extent {
    int32_t Position;
    int32_t Size;
};
constexpr Extent OnCard(int64_t position, int64_t size, int32_t cardLength) {
    int64_t from = position, to = position + size;
    if (to < from) std::swap(from, to);
    from = std::clamp<int64_t>(from, 0, cardLength);
    to = std::clamp<int64_t>(to, 0, cardLength);
    return {static_cast<int32_t>(from), static_cast<int32_t>(to - from)};
}

// Where the card lies in the card picture of the preview, in percent of the picture's width and
// height: the picture is drawn with this margin around the card.
constexpr int kPictureCardLeft = 8;
constexpr int kPictureCardTop = 10;
constexpr int kPictureCardWidth = 84;
constexpr int kPictureCardHeight = 80;

// The card's box in a picture of the given size (pixels): left, top, width, height.
struct Box {
    int32_t Left, Top, Width, Height;
};
constexpr Box CardBoxIn(int32_t pictureWidth, int32_t pictureHeight) {
    return {pictureWidth * kPictureCardLeft / 100, pictureHeight * kPictureCardTop / 100,
            std::max<int32_t>(pictureWidth * kPictureCardWidth / 100, 1),
            std::max<int32_t>(pictureHeight * kPictureCardHeight / 100, 1)};
}

// A picture pixel inside the box as a card dot along one axis: the box's first pixel is the
// card's edge at 0, its last pixel the far edge at cardLength; pixels beyond the box are held at
// the edges.
constexpr int32_t DotOfPixel(int32_t pixel, int32_t boxStart, int32_t boxLength, int32_t cardLength) {
    const int64_t last = std::max<int32_t>(boxLength - 1, 1);
    const int64_t offset = std::clamp<int64_t>(pixel - boxStart, 0, last);
    return static_cast<int32_t>((offset * cardLength + last / 2) / last);
}
// A card dot as a picture pixel along one axis, the inverse of DotOfPixel (the far edge maps to
// the pixel just past the box).
constexpr int32_t PixelOfDot(int64_t dot, int32_t boxStart, int32_t boxLength, int32_t cardLength) {
    return static_cast<int32_t>(boxStart + dot * boxLength / cardLength);
}

} // namespace card_area
