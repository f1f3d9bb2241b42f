/*
 * Reads a matrix-shaper RGB profile's matrix by sending the three unit colours through a Little
 * CMS transform to XYZ, and applies such a matrix to a vector.
 */
#include "profile_matrix.h"

#include <stdexcept>

cmsMAT3 RgbToXyzMatrix(cmsHPROFILE rgbProfile) {
    cmsHPROFILE xyz = cmsCreateXYZProfile();
    // Without optimisation or the cache, each colour is evaluated through the profile's own
    // pipeline.
    cmsHTRANSFORM toXyz = xyz ? cmsCreateTransform(rgbProfile, TYPE_RGB_DBL, xyz, TYPE_XYZ_DBL,
                                                   INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_NOOPTIMIZE | cmsFLAGS_NOCACHE)
                              : nullptr;
    if (!toXyz) {
        if (xyz) cmsCloseProfile(xyz);
        throw std::runtime_error("no transform from the RGB profile to XYZ");
    }
    // The images of the three unit colours (full is full whatever the tone curves) are the
    // matrix's columns.
    cmsMAT3 m;
    for (int channel = 0; channel < 3; ++channel) {
        double unit[3] = {0, 0, 0};
        unit[channel] = 1;
        cmsCIEXYZ out;
        cmsDoTransform(toXyz, unit, &out, 1);
        // Rows are X, Y and Z, columns the channels.
        m.v[0].n[channel] = out.X;
        m.v[1].n[channel] = out.Y;
        m.v[2].n[channel] = out.Z;
    }
    cmsDeleteTransform(toXyz);
    cmsCloseProfile(xyz);
    return m;
}

cmsVEC3 Apply(const cmsMAT3& m, double a, double b, double c) {
    cmsVEC3 in, out;
    _cmsVEC3init(&in, a, b, c);
    _cmsMAT3eval(&out, &m, &in);
    return out;
}
