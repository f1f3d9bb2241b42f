// The printer's replies through the port (USB and parallel): each reply is read until it is whole,
// within the deadline of the whole reply, and a reply that did not come whole or did not fit is
// drained, so that the next exchange never takes its rest for its own reply.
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

} // namespace

ULONGLONG ReplyDeadline() {
    DWORD limit = g_Monitor.ReplyTimeout ? g_Monitor.ReplyTimeout : DEFAULT_REPLY_TIME_LIMIT;
    return GetTickCount64() + limit;
}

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
    if (!whole && !failed && *count > 0) {
        LmDebugP("Reply not whole (%u bytes): the rest is dropped (%S)\n", *count, NameOf(port).Text);
        DrainPort(port, deadline);
    }
    SetUnderlyingTimeouts(port, before);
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
