#include "printer_profile.h"

#include <initializer_list>
#include <vector>

#include "gamut_mapping.h"

namespace {

// Grid points per axis of the profile's tables: 33 over CIELAB, 33 over the dye levels.
const cmsUInt32Number kGridPoints = 33;

// Version 4 encoding of CIELAB in a table: L / 100, (a + 128) / 255, (b + 128) / 255.
cmsCIELab DecodeLab(const cmsFloat32Number in[3]) {
    return {in[0] * 100.0, in[1] * 255.0 - 128.0, in[2] * 255.0 - 128.0};
}
void EncodeLab(const cmsCIELab& lab, cmsFloat32Number out[3]) {
    out[0] = static_cast<cmsFloat32Number>(lab.L / 100.0);
    out[1] = static_cast<cmsFloat32Number>((lab.a + 128.0) / 255.0);
    out[2] = static_cast<cmsFloat32Number>((lab.b + 128.0) / 255.0);
}

// The connection-to-device tables bend a* and b* before their grid, so that a* = b* = 0 (128 of
// 255) falls on the grid's middle point: greys and the white are grid points, not blends of
// colours on either side of grey.
const cmsFloat32Number kGreyEncoded = 128.0f / 255.0f;
cmsFloat32Number Bend(cmsFloat32Number x) {
    return x <= kGreyEncoded ? 0.5f * x / kGreyEncoded : 0.5f + 0.5f * (x - kGreyEncoded) / (1 - kGreyEncoded);
}
cmsFloat32Number Unbend(cmsFloat32Number y) {
    return y <= 0.5f ? y / 0.5f * kGreyEncoded : kGreyEncoded + (y - 0.5f) / 0.5f * (1 - kGreyEncoded);
}

cmsStage* BendStage() {
    const int entries = 4097;
    std::vector<cmsFloat32Number> bend(entries);
    for (int i = 0; i < entries; ++i) bend[static_cast<size_t>(i)] = Bend(static_cast<cmsFloat32Number>(i) / (entries - 1));
    cmsToneCurve* identity = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* ab = cmsBuildTabulatedToneCurveFloat(nullptr, entries, bend.data());
    cmsToneCurve* curves[3] = {identity, ab, ab};
    cmsStage* stage = identity && ab ? cmsStageAllocToneCurves(nullptr, 3, curves) : nullptr;
    if (identity) cmsFreeToneCurve(identity);
    if (ab) cmsFreeToneCurve(ab);
    return stage;
}

cmsInt32Number SamplePrint(const cmsFloat32Number in[], cmsFloat32Number out[], void* cargo) {
    const auto* model = static_cast<const DyeFilmModel*>(cargo);
    const double levels[3] = {in[0], in[1], in[2]};
    EncodeLab(model->Print(levels), out);
    return TRUE;
}

struct Inversion {
    const DyeFilmModel* Model;
    const GamutMapper* Mapper;
    GamutIntent Intent;
};

cmsInt32Number SampleInverse(const cmsFloat32Number in[], cmsFloat32Number out[], void* cargo) {
    const auto* inversion = static_cast<const Inversion*>(cargo);
    const cmsFloat32Number encoded[3] = {in[0], Unbend(in[1]), Unbend(in[2])};
    const cmsCIELab inside = inversion->Mapper->Map(DecodeLab(encoded), inversion->Intent);
    double levels[3] = {0, 0, 0};
    // The mapped colour lies on or inside the edge; rounding can leave it a hair outside, where
    // the nearest neutral of its lightness still prints.
    if (!inversion->Model->Levels(inside, levels)) {
        const cmsCIELab neutral = {inside.L, 0, 0};
        inversion->Model->Levels(neutral, levels);
    }
    for (int d = 0; d < 3; ++d) out[d] = static_cast<cmsFloat32Number>(levels[d]);
    return TRUE;
}

// A table of one grid sampled from the function, with the bend in front when asked.
cmsPipeline* SampledTable(cmsSAMPLERFLOAT sampler, void* cargo, bool bent) {
    cmsPipeline* table = cmsPipelineAlloc(nullptr, 3, 3);
    cmsStage* bend = bent ? BendStage() : nullptr;
    cmsStage* grid = cmsStageAllocCLutFloat(nullptr, kGridPoints, 3, 3, nullptr);
    bool ok = table && grid && (!bent || bend) && cmsStageSampleCLutFloat(grid, sampler, cargo, 0);
    if (ok && bend) {
        ok = cmsPipelineInsertStage(table, cmsAT_END, bend);
        if (ok) bend = nullptr;
    }
    if (ok) {
        ok = cmsPipelineInsertStage(table, cmsAT_END, grid);
        if (ok) grid = nullptr;
    }
    if (bend) cmsStageFree(bend);
    if (grid) cmsStageFree(grid);
    if (!ok && table) {
        cmsPipelineFree(table);
        table = nullptr;
    }
    return table;
}

} // namespace

cmsHPROFILE CreatePrinterProfile(const DyeFilmModel& model, const GamutMapper& mapper) {
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    if (!profile) return nullptr;
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmyData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsSetHeaderRenderingIntent(profile, INTENT_PERCEPTUAL);
    bool ok = true;
    const cmsCIEXYZ white = model.MediaWhite();
    ok = ok && cmsWriteTag(profile, cmsSigMediaWhitePointTag, &white);

    cmsPipeline* print = SampledTable(SamplePrint, const_cast<DyeFilmModel*>(&model), false);
    ok = ok && print;
    for (cmsTagSignature tag : {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag})
        ok = ok && cmsWriteTag(profile, tag, print);
    if (print) cmsPipelineFree(print);

    const struct {
        cmsTagSignature Tag;
        GamutIntent Intent;
    } inverses[] = {{cmsSigBToA0Tag, GamutIntent::Perceptual},
                    {cmsSigBToA1Tag, GamutIntent::RelativeColorimetric},
                    {cmsSigBToA2Tag, GamutIntent::Saturation}};
    for (const auto& inverse : inverses) {
        Inversion cargo = {&model, &mapper, inverse.Intent};
        cmsPipeline* table = ok ? SampledTable(SampleInverse, &cargo, true) : nullptr;
        ok = ok && table && cmsWriteTag(profile, inverse.Tag, table);
        if (table) cmsPipelineFree(table);
    }
    if (!ok) {
        cmsCloseProfile(profile);
        return nullptr;
    }
    return profile;
}
