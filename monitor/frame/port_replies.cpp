// The printer's replies through the port (USB and parallel): each reply is read until it is whole,
// within the deadline of the whole reply, and a reply that did not come whole, did not fit or ran
// on beyond its end is drained, so that the next exchange never takes its rest for its own reply.
// The port monitor's control requests have the same deadline.
#include "monitor/frame/monitor_frame.h"
#include "monitor/frame/status_transport.h"

namespace {

// The most a drain reads: far beyond any reply, so that a printer that never stops sending still
// lets go of the port.
#define DRAIN_MAX_BYTES (64 * 1024)
#define DRAIN_CHUNK 1024

// A read that waits at most waitMs for the first bytes and takes what is there then.
COMMTIMEOUTS FirstBytesWithin(DWORD waitMs) { return {0xFFFFFFFF, 0xFFFFFFFF, waitMs, 0, 500}; }
// A read that takes what is there at once.
const COMMTIMEOUTS WhatIsThere = {0xFFFFFFFF, 0, 0, 0, 500};

BOOL IsWhole(const ReplyShape& shape, const BYTE* reply, DWORD count) {
    if (shape.FixedCount) return count >= shape.FixedCount;
    return count > 0 && shape.Whole && shape.Whole(reply, count);
}

// Whether the printer has sent anything behind a whole reply: one read of what is there at once.
BOOL SomethingBehind(PortRecord* port) {
    const COMMTIMEOUTS before = port->Instance->PortTimeouts;
    if (!SetUnderlyingTimeouts(port, WhatIsThere)) return FALSE;
    BYTE sink[DRAIN_CHUNK];
    DWORD read = 0;
    BOOL behind = ReadFromPrinter(port, sink, sizeof sink, &read) && read > 0;
    SetUnderlyingTimeouts(port, before);
    return behind;
}

} // namespace

DWORD ReplyFailure(DWORD error) { return error == REPLY_OUT_OF_STEP ? REPLY_OUT_OF_STEP : REPLY_NO_ANSWER; }

DWORD PollAnswerOf(DWORD error) { return error == REPLY_OUT_OF_STEP ? POLL_OUT_OF_STEP : POLL_NO_ANSWER; }

DWORD ReplyTimeoutMs() { return g_Monitor.ReplyTimeout ? g_Monitor.ReplyTimeout : DEFAULT_REPLY_TIME_LIMIT; }

DWORD RequestPortWait() {
    // A poll holds the channel for at most a few replies (the state, the full status).
    ULONGLONG wait = static_cast<ULONGLONG>(ReplyTimeoutMs()) * POLL_REPLIES_MAX;
    return wait < REQUEST_TIME_LIMIT_MS ? static_cast<DWORD>(wait) : REQUEST_TIME_LIMIT_MS;
}

DWORD RequestWaitLeft(ULONGLONG since) { return TimeLeft(since + RequestPortWait()); }

ULONGLONG RequestCame(const PortInstance* inst) { return inst->RequestSince ? inst->RequestSince : GetTickCount64(); }

ULONGLONG ReplyDeadline() { return GetTickCount64() + ReplyTimeoutMs(); }

DWORD TimeLeft(ULONGLONG deadline) {
    ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

BOOL ReadReplyThroughPort(PortRecord* port, BYTE* buffer, DWORD size, DWORD* count, const ReplyShape& shape,
                          DWORD waitMs) {
    *count = 0;
    const ULONGLONG deadline = ReplyDeadline();
    const COMMTIMEOUTS before = port->Instance->PortTimeouts;
    BOOL whole = FALSE, failed = FALSE;
    while (!whole && *count < size && !port->Closing) {
        DWORD left = TimeLeft(deadline);
        if (left == 0) break;
        // A port monitor without time-outs of its own is read as it stands, once.
        BOOL timed = SetUnderlyingTimeouts(port, FirstBytesWithin(left < waitMs ? left : waitMs));
        DWORD read = 0;
        if (!ReadFromPrinter(port, buffer + *count, size - *count, &read)) failed = TRUE;
        *count += read;
        whole = IsWhole(shape, buffer, *count);
        if (failed || read == 0 || !timed) break;
    }
    DWORD reason = REPLY_NO_ANSWER;
    if (whole && !shape.MoreFollows && SomethingBehind(port)) {
        // The printer sent more than its reply: the reply itself cannot be trusted either.
        LmDebugP("Reply ran on beyond its end (%u bytes): it is dropped with the rest (%S)\n", *count,
                 NameOf(port).Text);
        whole = FALSE;
        reason = REPLY_OUT_OF_STEP;
        DrainPort(port, deadline);
    } else if (!whole && !failed && *count > 0) {
        LmDebugP("Reply not whole (%u bytes): the rest is dropped (%S)\n", *count, NameOf(port).Text);
        if (*count >= size || (shape.RanOn && shape.RanOn(buffer, *count))) reason = REPLY_OUT_OF_STEP;
        DrainPort(port, deadline);
    }
    SetUnderlyingTimeouts(port, before);
    if (!whole) SetLastError(reason);
    return whole;
}

void DrainPort(PortRecord* port, ULONGLONG deadline) {
    const COMMTIMEOUTS before = port->Instance->PortTimeouts;
    if (!SetUnderlyingTimeouts(port, WhatIsThere)) return;
    BYTE sink[DRAIN_CHUNK];
    for (DWORD drained = 0; drained < DRAIN_MAX_BYTES && TimeLeft(deadline) > 0 && !port->Closing;) {
        DWORD read = 0;
        if (!ReadFromPrinter(port, sink, sizeof sink, &read) || read == 0) break;
        drained += read;
    }
    SetUnderlyingTimeouts(port, before);
}

BOOL PortControlRequest(PortRecord* port, DWORD controlId, const BYTE* input, DWORD inputSize, BYTE* output,
                        DWORD outputSize, DWORD* returned) {
    *returned = 0;
    if (!port->Underlying.pfnGetPrinterDataFromPort) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The answer is awaited for the read time-out of the port; what the port's writes have stays.
    const COMMTIMEOUTS before = port->Instance->PortTimeouts;
    COMMTIMEOUTS bounded = FirstBytesWithin(ReplyTimeoutMs());
    bounded.WriteTotalTimeoutMultiplier = before.WriteTotalTimeoutMultiplier;
    bounded.WriteTotalTimeoutConstant = before.WriteTotalTimeoutConstant;
    BOOL timed = SetUnderlyingTimeouts(port, bounded);
    BOOL ok = port->Underlying.pfnGetPrinterDataFromPort(port->UnderlyingPort, controlId, nullptr,
                                                         reinterpret_cast<LPWSTR>(const_cast<BYTE*>(input)), inputSize,
                                                         reinterpret_cast<LPWSTR>(output), outputSize, returned);
    DWORD error = GetLastError();
    if (timed) SetUnderlyingTimeouts(port, before);
    if (!ok) {
        if (error == REPLY_OUT_OF_STEP) LmDebugP("Control answer ran on beyond what was asked (%S)\n", NameOf(port).Text);
        SetLastError(error == ERROR_SEM_TIMEOUT ? static_cast<DWORD>(REPLY_NO_ANSWER) : error);
    }
    return ok;
}
