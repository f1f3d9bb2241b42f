// The colour adjustment that HALFTONE stretching applies (COLORADJUSTMENT of the device context or
// of the driver's stretch call). The math is the layer's own; it is defined in coloradjust.cpp.
#pragma once

#include <array>

#include "plat/devmode.h"
#include "plat/types.h"

namespace plat::gdi {

class ColorAdjuster {
public:
    explicit ColorAdjuster(const COLORADJUSTMENT* ca);
    // The same, kept per thread for the next call with an equal record: the page end of every
    // printed side adjusts by the same record, and building the tables costs a fifth of the pass.
    static ColorAdjuster Of(const COLORADJUSTMENT* ca);
    // True when the adjustment changes no colour (no record, or every value neutral).
    bool Identity() const { return identity_; }
    // True when every channel is adjusted on its own (no colourfulness or tint), so that the
    // adjustment is the three tables alone.
    bool ChannelOnly() const { return !crossChannel_; }
    // The table of channel 0 red, 1 green, 2 blue.
    const std::array<BYTE, 256>& Table(int channel) const { return lut_[size_t(channel)]; }
    void Apply(BYTE& r, BYTE& g, BYTE& b) const;

private:
    bool identity_ = true;
    bool crossChannel_ = false;
    double colorfulness_ = 0;
    double tint_ = 0;
    std::array<std::array<BYTE, 256>, 3> lut_{}; // red, green, blue
};

// The neutral record: size 24, gammas 10000, reference white 10000, everything else 0.
COLORADJUSTMENT DefaultColorAdjustment();

} // namespace plat::gdi
