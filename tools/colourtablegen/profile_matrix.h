// The matrix of a matrix-shaper RGB profile: linear red, green and blue to CIE XYZ (D50), as
// Little CMS evaluates the profile (its colorants, adapted to the connection space's white).
#pragma once

#include <lcms2.h>
#include <lcms2_plugin.h>

// Throws when Little CMS cannot make the transform.
cmsMAT3 RgbToXyzMatrix(cmsHPROFILE rgbProfile);

// The matrix applied to a vector.
cmsVEC3 Apply(const cmsMAT3& m, double a, double b, double c);
