// The process-wide cyan, magenta and yellow adjust percentages of the built-in colour matching.
// The document start replaces them from the user's "CAdjust", "MAdjust" and "YAdjust" values.
#include "ras/render_api.h"

SHORT CyanAdjustPercent = 100;
SHORT MagentaAdjustPercent = 100;
SHORT YellowAdjustPercent = 100;
