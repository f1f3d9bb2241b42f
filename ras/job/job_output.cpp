// Every byte of a job leaves the driver here: through the record's 4096-byte buffer to the
// spooler, large blocks (planes) straight to the spooler in pieces, or straight into the per-card
// file that the job split gave the record. A failed or short write aborts the record: from then on
// nothing more is written, so the printer never gets a job with a hole in its middle.
#include <cstring>

#include "plat/kernel.h"
#include "ras/render_api.h"

namespace {

// Blocks larger than this bypass the buffer.
#define DIRECT_WRITE_THRESHOLD 1024

BOOL AbortRecord(RenderPdev* pdev) {
    pdev->Flags |= PDEV_FLAG_ABORTED;
    if (GetLastError() == ERROR_SUCCESS) SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
}

BOOL SendToSpooler(RenderPdev* pdev, const BYTE* bytes, DWORD length) {
    DWORD written = 0;
    if (!EngWritePrinter(pdev->PrinterHandle, const_cast<BYTE*>(bytes), length, &written) || written != length)
        return AbortRecord(pdev);
    return TRUE;
}

// The card's file takes the bytes unbuffered; a full disk under it aborts the record as a failed
// spooler write does.
BOOL SendToCardFile(RenderPdev* pdev, const BYTE* bytes, DWORD length) {
    DWORD written = 0;
    SetLastError(ERROR_SUCCESS);
    if (!WriteFile(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(pdev->CardOutputHandle)), bytes, length,
                   &written, nullptr) ||
        written != length)
        return AbortRecord(pdev);
    return TRUE;
}

void ResetBuffer(RenderPdev* pdev) {
    pdev->OutputCapacity = JOB_OUTPUT_BUFFER_SIZE;
    pdev->OutputPointer = pdev->OutputBuffer;
    pdev->OutputCount = 0;
}

} // namespace

BOOL FlushJobBuffer(RenderPdev* pdev) {
    if ((pdev->Flags & PDEV_FLAG_ABORTED) || pdev->OutputCount == 0) return TRUE;
    DWORD count = pdev->OutputCount > JOB_OUTPUT_BUFFER_SIZE ? JOB_OUTPUT_BUFFER_SIZE : pdev->OutputCount;
    BOOL ok = SendToSpooler(pdev, pdev->OutputBuffer, count);
    ResetBuffer(pdev);
    return ok;
}

BOOL WriteJobData(RenderPdev* pdev, const void* data, DWORD length) {
    if (pdev->Flags & PDEV_FLAG_ABORTED) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    const BYTE* bytes = static_cast<const BYTE*>(data);
    if (length && !bytes) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pdev->CardOutputHandle) return SendToCardFile(pdev, bytes, length);
    if (pdev->OutputCount > JOB_OUTPUT_BUFFER_SIZE) ResetBuffer(pdev);
    if (pdev->OutputCount + length > JOB_OUTPUT_BUFFER_SIZE) {
        if (!FlushJobBuffer(pdev)) return FALSE;
        while (length > DIRECT_WRITE_THRESHOLD) {
            DWORD piece = length > JOB_OUTPUT_BUFFER_SIZE ? JOB_OUTPUT_BUFFER_SIZE : length;
            if (!SendToSpooler(pdev, bytes, piece)) return FALSE;
            bytes += piece;
            length -= piece;
        }
    }
    memcpy(pdev->OutputBuffer + pdev->OutputCount, bytes, length);
    pdev->OutputCount += length;
    pdev->OutputPointer = pdev->OutputBuffer + pdev->OutputCount;
    pdev->OutputCapacity = JOB_OUTPUT_BUFFER_SIZE;
    return TRUE;
}
