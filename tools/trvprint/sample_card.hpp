// The sample card that trvprint draws: a colour background, a header band, a photo frame, the
// holder's name in black (resin) text, an optional picture (a silhouette without one), and
// magnetic-stripe text.
#pragma once

#include <memory>
#include <string>

#include "plat/gdi.h"
#include "plat/image.hpp"

struct SampleCard {
    std::u16string name = u"ALEX SAMPLE";
    std::shared_ptr<const plat::Image> picture; // drawn in the photo frame, when given
    std::u16string track1;      // stripe text of tracks 1 to 3 ("" for none)
    std::u16string track2;
    std::u16string track3;
    bool back = false;          // print a second page as the card's back
};

// Draws the front (page 1) and, when asked, the back (page 2) on an open document.
bool DrawSampleCard(HDC dc, const SampleCard& card, std::string& error);
