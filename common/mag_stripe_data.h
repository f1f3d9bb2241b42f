// The record in which a main-range printer returns a magnetic-stripe read: the monitor keeps it
// unchanged and hands it to the SDK library ("ReadMagData"), which decodes it. Numbers arrive
// big-endian; the record is kept exactly as received. 548 bytes, layout fixed.
#pragma once

#include <cstddef>

#include "plat/types.h"

#define MAG_STRIPE_DATA_SIZE 548
#define MAG_STRIPE_HEADER_WORDS 5
#define MAG_STRIPE_TRACKS 3
#define MAG_STRIPE_TRACK_BYTES 172

struct MagStripeData {
    DWORD Header[MAG_STRIPE_HEADER_WORDS];           // no meaning is given to them
    DWORD TrackLength[MAG_STRIPE_TRACKS];            // character codes in each track
    BYTE Track[MAG_STRIPE_TRACKS][MAG_STRIPE_TRACK_BYTES]; // one character code per byte
};

static_assert(sizeof(MagStripeData) == MAG_STRIPE_DATA_SIZE);
static_assert(offsetof(MagStripeData, TrackLength) == 20);
static_assert(offsetof(MagStripeData, Track) == 32);
static_assert(offsetof(MagStripeData, Track[1]) == 204);
static_assert(offsetof(MagStripeData, Track[2]) == 376);
