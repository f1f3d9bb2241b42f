// The dye film as a Little CMS output profile (CMY device, CIELAB connection space, version 4):
// the film's print as the device-to-connection tables of every intent, the intents' gamut mapping
// and the film's inversion as the connection-to-device tables, and the card's white as the media
// white that the absolute colorimetric intent keeps.
#pragma once

#include "dye_film_model.h"
#include "gamut_mapping.h"

// The caller closes the profile with cmsCloseProfile; nullptr when Little CMS fails.
cmsHPROFILE CreatePrinterProfile(const DyeFilmModel& model, const GamutMapper& mapper);
