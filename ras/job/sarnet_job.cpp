// The packet header, the job record and the magnetic record of a second-family card. The header
// announces exactly what follows (its length and the plane bits of its argument), so the side
// writers send the planes the header counted and nothing else.
#include <cstring>

#include "common/language_loader.h"
#include "common/sarnet_protocol.h"
#include "plat/kernel.h"
#include "ras/job/sarnet_job.h"
#include "ras/job/text_job.h"
#include "ras/render_api.h"
#include "ras/render_internal.h"
#include "ras/sarnet_mag.h"

namespace {

#define SIDE_BLOCK_BYTES 204
#define SIDE_BLOCK_MARK 64
const size_t kSideBlockOffsets[2] = {164, 368};

void PutLe32(BYTE* at, DWORD value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

struct SideSettings {
    LONG Watermark;
    SHORT WatermarkType;
    SHORT WatermarkRotation;
};

SideSettings SideOf(const PrivateSettings& ps, BOOL front) {
    if (front) return {ps.FrontLumaseal, ps.FrontLumasealType, ps.FrontLumasealRotation};
    return {ps.BackLumaseal, ps.BackLumasealType, ps.BackLumasealRotation};
}

// A side block: the block mark, and for print packets the side's watermark and the powers.
void FillSideBlock(BYTE* block, const PrivateSettings& ps, const SideSettings* side, BOOL print) {
    PutLe32(block, SIDE_BLOCK_MARK);
    if (!print) return;
    if (side && side->Watermark) {
        PutLe32(block + 24, static_cast<DWORD>(static_cast<LONG>(side->WatermarkType)));
        PutLe32(block + 76, side->WatermarkRotation ? 180 : 0);
    }
    for (int i = 0; i < 3; ++i) PutLe32(block + 80 + 4 * i, static_cast<DWORD>(static_cast<LONG>(ps.ColourPower)));
    PutLe32(block + 92, static_cast<DWORD>(static_cast<LONG>(ps.ResinPower)));
    PutLe32(block + 96, static_cast<DWORD>(static_cast<LONG>(ps.OvercoatPower)));
}

void FillJobRecord(BYTE* record, const RenderPdev* pdev, BOOL print, BOOL backAlone, const SideSettings* first,
                   const SideSettings* back) {
    const PrivateSettings& ps = pdev->Devmode.Private;
    memset(record, 0, SARNET_JOB_RECORD_BYTES);
    PutLe32(record, static_cast<DWORD>(static_cast<LONG>(pdev->Devmode.Public.dmCopies)));
    memcpy(record + 4, JOB_DRIVER_VERSION, sizeof JOB_DRIVER_VERSION);
    memcpy(record + 20, "ENG", 4);
    PutLe32(record + 24, backAlone ? 1 : 0);
    FillSideBlock(record + kSideBlockOffsets[0], ps, first, print);
    FillSideBlock(record + kSideBlockOffsets[1], ps, back, print);
}

// The print packet's header carries the time of writing.
void FillPacketHeader(BYTE* header, DWORD length, DWORD argument) {
    BuildSarnetPacketHeader(header, length, JOB_PRINT, argument, JobTime());
}

} // namespace

BOOL WriteSarnetJobHeader(RenderPdev* pdev, BOOL front) {
    // Until a header says otherwise, no planes belong to this card.
    pdev->SarnetEncodeOnly = 1;
    if (!ReloadJobLanguage(pdev)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    const PrivateSettings& ps = pdev->Devmode.Private;
    const BOOL twoSided = pdev->BackFollows != 0;
    const BOOL firstIsFront = twoSided || front;
    const int firstMask = SidePlaneMask(pdev, firstIsFront);
    const int backMask = twoSided ? SidePlaneMask(pdev, FALSE) : 0;
    const BOOL tracks = AnyTrackCaptured(pdev);
    // Encode-only and laminate-only cards send no planes after their header.
    const BOOL planesWithheld = ps.EncodeOnly || ps.LaminateOnly;

    SarnetMagRecord mag = {};
    if (tracks) BuildSarnetMagRecord(pdev, &mag);

    BYTE header[SARNET_HEADER_SIZE];
    BYTE record[SARNET_JOB_RECORD_BYTES];
    if (tracks && (planesWithheld || (firstMask == 0 && backMask == 0))) {
        FillPacketHeader(header, SARNET_HEADER_SIZE + SARNET_JOB_RECORD_BYTES + SARNET_MAG_RECORD_BYTES, SJF_MAG_RECORD);
        FillJobRecord(record, pdev, FALSE, FALSE, nullptr, nullptr);
    } else if (planesWithheld) {
        // Nothing to encode and nothing to print: a print packet would announce planes that never
        // follow, so the card sends no packet at all and fails, with the no-magnetic-data message.
        ShowNoMagneticData();
        SetLastError(ERROR_NO_DATA);
        return FALSE;
    } else {
        pdev->SarnetEncodeOnly = 0;
        const int sides = twoSided ? 2 : 1;
        DWORD length = SARNET_HEADER_SIZE + SARNET_JOB_RECORD_BYTES + SARNET_PREVIEW_BYTES * sides;
        DWORD argument = SJF_PRINT | (twoSided ? SJF_TWO_SIDED : 0);
        const SideSettings first = SideOf(ps, firstIsFront);
        const SideSettings back = SideOf(ps, FALSE);
        if (twoSided) {
            if (ps.FrontLumaseal) argument |= SJF_FIRST_WATERMARK;
            if (ps.BackLumaseal) argument |= SJF_BACK_WATERMARK;
        } else if (first.Watermark) {
            argument |= SJF_FIRST_WATERMARK;
        }
        if (ps.Iso7810 && !tracks && !twoSided) argument |= SJF_ISO7810;
        if (tracks) {
            argument |= SJF_MAG_RECORD;
            length += SARNET_MAG_RECORD_BYTES;
        }
        for (int i = 0; i < PLANES_PER_SIDE; ++i) {
            if (firstMask & (1 << i)) {
                argument |= SJF_FIRST_PLANE(i);
                length += SARNET_PLANE_BYTES;
            }
            if (backMask & (1 << i)) {
                argument |= SJF_BACK_PLANE(i);
                length += SARNET_PLANE_BYTES;
            }
        }
        if (firstMask == 0) {
            argument |= SJF_FIRST_PLANE(PLANE_RESIN);
            length += SARNET_PLANE_BYTES;
        }
        if (twoSided && backMask == 0) {
            argument |= SJF_BACK_PLANE(PLANE_RESIN);
            length += SARNET_PLANE_BYTES;
        }
        FillPacketHeader(header, length, argument);
        FillJobRecord(record, pdev, TRUE, !twoSided && !front, &first, twoSided ? &back : nullptr);
    }
    WriteJobData(pdev, header, sizeof header);
    WriteJobData(pdev, record, sizeof record);
    if (tracks) WriteJobData(pdev, &mag, sizeof mag);
    return FlushJobBuffer(pdev) && !(pdev->Flags & PDEV_FLAG_ABORTED);
}
