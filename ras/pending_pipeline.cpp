// Stand-ins for the page pipeline and the job writers: each fails cleanly with
// ERROR_CALL_NOT_IMPLEMENTED; replaced as the pipeline lands (each one is deleted here when its
// real definition arrives).
#include "plat/kernel.h"
#include "ras/render_api.h"

namespace {
BOOL NotYet() {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}
} // namespace


BOOL WriteJobHeader(RenderPdev*, BOOL) { return NotYet(); }
BOOL WritePlaneSizes(RenderPdev*, BOOL) { return NotYet(); }
BOOL WriteSidePlanes(RenderPdev*, BOOL) { return NotYet(); }
BOOL WriteSarnetJobHeader(RenderPdev*, BOOL) { return NotYet(); }

BOOL WriteJobData(RenderPdev*, const void*, DWORD) { return NotYet(); }
BOOL FlushJobBuffer(RenderPdev*) { return NotYet(); }
