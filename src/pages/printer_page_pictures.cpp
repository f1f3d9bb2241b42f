// The picture tables of the Printer page. The model groups follow the printers' bodies: models
// that share a body share a picture, as the printer pictures of the About box do.
#include "src/pages/printer_page_pictures.h"

#include <initializer_list>

#include "common/devmode_defaults.h"

namespace {

bool IsOneOf(SHORT model, std::initializer_list<int> list) {
    for (int m : list)
        if (m == model) return true;
    return false;
}

// Classic large pictures of the model groups (23102 is a logo, not a large picture).
WORD ClassicLargePicture(SHORT m) {
    if (IsOneOf(m, {11, 18, 19, 20, 28})) return 23093;
    if (IsOneOf(m, {12, 21, 26})) return 23091;
    if (IsOneOf(m, {13, 14, 29})) return 23092;
    if (IsOneOf(m, {15, 16, 17, 27, 30, 43, 54})) return 23094;
    if (IsOneOf(m, {23, 31})) return 23095;
    if (m == 24) return 23096;
    if (IsOneOf(m, {32, 33, 45, 46, 47, 52})) return 23097;
    if (m == 34) return 23098;
    if (IsOneOf(m, {35, 36, 40, 41})) return 23099;
    if (m == 37) return 23100;
    if (m == 38) return 23101;
    if (m == 39) return 23103;
    if (m == 44) return 23104;
    if (IsOneOf(m, {48, 49, 50})) return 23105;
    if (m == 51) return 23106;
    if (m == 53) return 23107;
    return 23090; // models 0 to 10, 25, 42 and numbers outside the model table
}

// Modern header pictures 400 x 80, one per model; 23163 to 23165 are model 0's variants.
WORD WideHeaderPicture(SHORT m) {
    switch (m) {
    case 0: return 23163;
    case 1: return 23158;
    case 7: return 23159;
    case 8: return 23160;
    case 9: return 23161;
    case 10: return 23162;
    case 22: return 23166;
    case 42: return 23167;
    default:
        if (m >= 44 && m <= 54) return WORD(23168 + (m - 44));
        return 23157; // model 25 and numbers outside the model table
    }
}

// Modern header pictures in three screen classes: the first of each triple.
WORD TripleHeaderPicture(SHORT m) {
    if (IsOneOf(m, {11, 18, 19, 20, 28})) return 23122;
    if (IsOneOf(m, {12, 21, 26})) return 23130;
    if (IsOneOf(m, {13, 14, 29})) return 23133;
    if (IsOneOf(m, {15, 16, 17, 27, 30, 43})) return 23136;
    if (m == 24) return 23139;
    if (m == 34) return 23142;
    if (IsOneOf(m, {35, 36, 40, 41})) return 23145;
    if (m == 37) return 23148;
    return 23151; // model 38
}

} // namespace

BOOL HasWideHeaderPicture(SHORT m) {
    return IsOneOf(m, {0, 1, 7, 8, 9, 10, 22, 25, 42}) || (m >= 44 && m <= 54) || m < 0 || m > 54 ||
           (m >= 2 && m <= 6);
}

BOOL IsSingleSidedLine(SHORT model) {
    return PrinterLine(model) == LINE_GB;
}

BOOL IsExtendedCardLine(SHORT model) {
    return PrinterLine(model) == LINE_GCX;
}

WORD LargePictureId(SHORT model, BOOL modern, SHORT dpiClass, BOOL imperial) {
    if (!modern) {
        if (model == 22) return imperial ? 20024 : 20008;
        return ClassicLargePicture(model);
    }
    if (IsOneOf(model, {23, 31, 39})) return 0;
    if (model == 32) return 23125;
    if (model == 33) return 23129;
    if (HasWideHeaderPicture(model)) return WideHeaderPicture(model);
    if (dpiClass < 0 || dpiClass > 2) dpiClass = 0;
    return WORD(TripleHeaderPicture(model) + dpiClass);
}

WORD Model0LargePictureId(SHORT variant) {
    if (variant < 1 || variant > 3) variant = 1;
    return WORD(23162 + variant);
}

WORD ModernHeaderPictureId(const DriverUiContext* context) {
    const SHORT model = context->PrinterPage.ModelNumber;
    if (model == 0) return Model0LargePictureId(context->PrinterPage.ModelVariant);
    return LargePictureId(model, TRUE, context->DpiClass, context->Devmode.Private.ImperialUnits != 0);
}

WORD FirstLogoId(SHORT model) {
    if (model == 7) return 24122;
    if (model == 25) return 24154;
    return 24112;
}

WORD ModelLogoId(SHORT model, SHORT variant) {
    if (IsOneOf(model, {1, 12, 21, 22, 23, 26, 31, 39, 41})) return 0;
    if (model == 0) return WORD(24142 + ((variant >= 1 && variant <= 3) ? variant - 1 : 0));
    if (IsOneOf(model, {32, 33}) || (model >= 44 && model <= 52)) return 23102;
    switch (model) {
    case 7: return 24122;
    case 8: return 24113;
    case 9: return 24114;
    case 11: return 24115;
    case 13: return 24116;
    case 14: return 24117;
    case 15: return 24118;
    case 16: return 24119;
    case 17: return 24120;
    case 18: return 24121;
    case 19: return 24123;
    case 20: return 24124;
    case 24: return 24125;
    case 25: return 24154;
    case 27: return 24126;
    case 28: return 24140;
    case 29: return 24141;
    case 30: return 24145;
    case 34: return 24146;
    case 35: return 24147;
    case 36: return 24148;
    case 37: return 24149;
    case 38: return 24150;
    case 40: return 24151;
    case 42: return 24152;
    case 43: return 24153;
    case 53: return 24111;
    case 54: return 24176;
    default: return 24112; // model 10 and numbers outside the model table
    }
}

WORD CardPictureId(SHORT model, SHORT cardSize, BOOL modern) {
    if (IsExtendedCardLine(model) || model == 1) return 0;
    if (IsSingleSidedLine(model)) return modern ? 24303 : 23045;
    if (model == 53 || model == 54) return modern ? 24297 : 23072;
    if (cardSize == 1) return modern ? 24302 : 23044;
    return modern ? 24301 : 23043;
}
