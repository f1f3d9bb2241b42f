// The model tables of the security options.
#include "src/pages/security_designs.h"

#include <initializer_list>

#include "common/devmode_defaults.h"

namespace {

// Linear scan over ints, so a SHORT model compares directly with the listed numbers. An empty list
// gives false.
bool IsOneOf(SHORT model, std::initializer_list<int> models) {
    for (int m : models)
        if (m == model) return true;
    return false;
}

// Design texts.
enum : WORD {
    kTrustkey = 11830,
    kRings = 11840,
    kGlobe = 11850,
    kCubes = 11860,
    kWaves = 11865,
    kCorvane = 11866,
    kTessara = 11867,
    kSeal = 11868,
    kEagle = 11869,
    kGlobeLumagraph = 11870,
    kLumagraphFlex = 11871,
    kQuillon = 11872,
    kPadlock = 11873,
    kOndrell = 11874,
    kFlexA = 11875,
    kFlex = 11879,
};

// Each array holds the text ids in the order the design combo box shows them, so a stored design
// index is a position in one of these arrays.
constexpr WORD kOlder[] = {kTrustkey, kRings, kFlex};
constexpr WORD kWavesList[] = {kTrustkey, kRings, kGlobe, kWaves};
constexpr WORD kCubesList[] = {kTrustkey, kRings, kGlobe, kCubes, kFlex};
constexpr WORD kLumagraphList[] = {kTessara, kSeal, kEagle, kGlobeLumagraph};
constexpr WORD kLumagraphFlexList[] = {kTessara, kSeal, kEagle, kGlobeLumagraph, kLumagraphFlex};
constexpr WORD kQuillonList[] = {kTrustkey, kRings, kGlobe, kQuillon};
constexpr WORD kShieldcoatList[] = {kTrustkey, kRings, kGlobe, kWaves, kCorvane};
constexpr WORD kFlexQuillonList[] = {kTrustkey, kRings, kGlobe, kFlex, kQuillon};
constexpr WORD kFlexList[] = {kTrustkey, kRings, kGlobe, kFlex};
constexpr WORD kPadlockList[] = {kPadlock, kRings, kGlobe, kWaves};
constexpr WORD kOndrellList[] = {kOndrell, kFlexA, kRings, kGlobe, kWaves};
constexpr WORD kNoKeyList[] = {kRings, kGlobe, kCubes, kFlex};
constexpr WORD kOndrellCubesList[] = {kOndrell, kFlexA, kRings, kGlobe, kCubes};

// The count comes from the array type, so a list and its count cannot disagree; for example,
// List(kOlder) gives a count of 3.
template <size_t N> SecurityDesignList List(const WORD (&ids)[N]) {
    return {ids, static_cast<int>(N)};
}

struct DesignPicture {
    WORD Text;
    WORD Classic;
    WORD Modern;
};
// SecurityDesignPicture scans this table by Text and the first match wins, so the order of entries
// does not change the result.
constexpr DesignPicture kDesignPictures[] = {
    {kTrustkey, 11961, 12000}, {kRings, 11962, 12001},      {kGlobe, 11963, 12002},
    {kCubes, 11964, 12003},    {kWaves, 11966, 12005},      {kCorvane, 11967, 12006},
    {kTessara, 11970, 12009},  {kSeal, 11971, 12010},       {kEagle, 11972, 12011},
    {kGlobeLumagraph, 11973, 12012}, {kLumagraphFlex, 11974, 12013},
    {kQuillon, 11968, 12007},  {kPadlock, 11969, 12008},    {kOndrell, 11976, 12015},
    {kFlexA, 11975, 12014},    {kFlex, 11965, 12004},
};

// Watermark previews for none, 90, 180 and 270 degrees.
struct RotationPreviews {
    WORD Classic[4];
    WORD Modern[4];
};
// Each array is indexed by rotation index 0 to 3. The last three tables share their classic ids,
// so in the classic look those models show the same previews.
constexpr RotationPreviews kPreviewsA = {{11980, 11983, 11982, 11981}, {12020, 12023, 12022, 12021}};
constexpr RotationPreviews kPreviewsB = {{11984, 11987, 11986, 11985}, {12024, 12027, 12026, 12025}};
constexpr RotationPreviews kPreviewsLumagraph = {{11988, 11991, 11990, 11989},
                                                 {12028, 12031, 12030, 12029}};
constexpr RotationPreviews kPreviewsPadlock = {{11988, 11991, 11990, 11989},
                                               {12032, 12035, 12034, 12033}};
constexpr RotationPreviews kPreviewsOndrell = {{11988, 11991, 11990, 11989},
                                               {12036, 12039, 12038, 12037}};

// The model sets are disjoint, so the order of the tests does not matter. Models 2 to 6, 53, 54
// and anything above get null, and SecurityRotationPreview then returns 0.
const RotationPreviews* PreviewsOf(SHORT m) {
    if (IsOneOf(m, {0, 1, 7, 8, 9, 10, 22, 25, 31, 32, 33, 37, 39, 42, 44, 45, 46, 47, 48, 49, 50,
                    51, 52}))
        return &kPreviewsA;
    if (IsOneOf(m, {12, 13, 14, 15, 16, 17, 21, 23, 24, 26, 27, 29, 30, 38, 43})) return &kPreviewsB;
    if (IsOneOf(m, {11, 18, 19, 20, 28})) return &kPreviewsLumagraph;
    if (m == 34) return &kPreviewsPadlock;
    if (IsOneOf(m, {35, 36, 40, 41})) return &kPreviewsOndrell;
    return nullptr;
}

constexpr WORD kRotationTexts[] = {11910, 11920, 11930, 11940};
// Holds entries 0 and 2 of kRotationTexts, so in this list index 1 stands for the third rotation.
constexpr WORD kSarnetRotationTexts[] = {11910, 11930};

// These two models take the two-entry rotation list and their own preview ids. SecurityDesignsOf
// has no list for them.
bool IsSarnet(SHORT m) { return m == 53 || m == 54; }

} // namespace

// Models not in any set (2 to 6, 53, 54 and above) get {nullptr, 0}, which callers treat as an
// empty list.
SecurityDesignList SecurityDesignsOf(SHORT m) {
    if (IsOneOf(m, {0, 1})) return List(kOlder);
    if (IsOneOf(m, {7, 8, 9, 15, 16, 23, 24, 25, 27, 32, 33, 37, 39, 42, 43, 44, 45, 46, 47, 48, 49,
                    51, 52}))
        return List(kWavesList);
    if (IsOneOf(m, {10, 17, 22, 31, 50})) return List(kCubesList);
    if (IsOneOf(m, {11, 18, 19, 28})) return List(kLumagraphList);
    if (m == 20) return List(kLumagraphFlexList);
    if (IsOneOf(m, {12, 26})) return List(kQuillonList);
    if (IsOneOf(m, {13, 14, 29})) return List(kShieldcoatList);
    if (m == 21) return List(kFlexQuillonList);
    if (m == 30) return List(kFlexList);
    if (m == 34) return List(kPadlockList);
    if (IsOneOf(m, {35, 36})) return List(kOndrellList);
    if (m == 38) return List(kNoKeyList);
    if (IsOneOf(m, {40, 41})) return List(kOndrellCubesList);
    return {nullptr, 0};
}

// The modern look always takes the entry's Modern id. A text id missing from the table gives 0.
WORD SecurityDesignPicture(WORD text, SHORT m, BOOL modern) {
    for (const DesignPicture& p : kDesignPictures) {
        if (p.Text != text) continue;
        if (modern) return p.Modern;
        // 11973 is the Classic id of kGlobeLumagraph, so in the classic look these models show
        // that picture for the plain Globe entry.
        if (text == kGlobe && IsOneOf(m, {34, 35, 36, 38, 40, 41})) return 11973;
        return p.Classic;
    }
    return 0;
}

WORD SecurityRotationPreview(SHORT m, SHORT index, BOOL modern) {
    if (IsSarnet(m)) {
        if (index < 0 || index > 1) return 0;
        // Only indices 0 and 1 are valid. For example, a classic index 1 gives 11982, which is
        // also entry 2 of kPreviewsA's classic row.
        return modern ? (index ? 12041 : 12040) : (index ? 11982 : 11980);
    }
    const RotationPreviews* previews = PreviewsOf(m);
    // The index is checked before the arrays are read, so any value outside 0 to 3 gives 0 instead
    // of a read past the four entries.
    if (!previews || index < 0 || index > 3) return 0;
    return modern ? previews->Modern[index] : previews->Classic[index];
}

// Points the caller at a static array that stays valid for the whole program. The count returned
// is its length.
int SecurityRotationTexts(SHORT m, const WORD** ids) {
    if (IsSarnet(m)) {
        *ids = kSarnetRotationTexts;
        return 2;
    }
    *ids = kRotationTexts;
    return 4;
}

// The result is {CustomKey, Patch}. The older family shows both whatever the model, and a family
// that is neither older nor main shows neither. For example, main-family model 9 gives {TRUE,
// FALSE}.
SecurityControls SecurityControlsOf(SHORT family, SHORT m) {
    if (family == PRINTER_FAMILY_OLDER) return {TRUE, TRUE};
    if (family != PRINTER_FAMILY_MAIN) return {FALSE, FALSE};
    if (IsOneOf(m, {10, 20, 21, 22, 30, 38, 41})) return {TRUE, TRUE};
    if (IsOneOf(m, {9, 14, 15, 18, 23, 32, 36, 45, 48})) return {TRUE, FALSE};
    return {FALSE, FALSE};
}

// Switches on WatermarkBrand's result. A 0 field keeps the template's text, so the default brand
// changes only the map title and the map key text.
SecurityBrandTexts SecurityBrandTextsOf(SHORT m) {
    switch (WatermarkBrand(m)) {
    case BRAND_LUMAGRAPH: return {11891, 12104, 12104, 12292};
    case BRAND_SHIELDCOAT: return {11892, 12106, 12106, 12291};
    case BRAND_CERTIMARK: return {0, 12114, 12114, 12293};
    default: return {0, 0, 12102, 12290};
    }
}

// The tests run in order. The Sarnet family ignores overcoat and patch. No overcoat gives 24424
// even with a patch, and a patch wins over a watermark. For example, a main-family model 34 side
// with overcoat and watermark but no patch gets 12008, kPadlock's Modern id, unless its brand is
// Lumagraph.
WORD CardSecurityPicture(SHORT family, SHORT m, BOOL overcoat, BOOL watermark, BOOL patch) {
    if (family == PRINTER_FAMILY_SARNET) return watermark ? 24426 : 24424;
    const bool mainRange = family == PRINTER_FAMILY_MAIN;
    const bool lumagraph = mainRange && WatermarkBrand(m) == BRAND_LUMAGRAPH;
    if (!overcoat) return 24424;
    if (patch) return lumagraph ? 24429 : 24427;
    if (!watermark) return 24425;
    if (lumagraph) return 24428;
    if (mainRange && m == 34) return 12008;
    // 12015 is kOndrell's Modern id in kDesignPictures.
    if (mainRange && IsOneOf(m, {35, 36, 40, 41})) return 12015;
    return 24426;
}
