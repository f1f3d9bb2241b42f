// How the state that a monitor's state request answers was read. A state request ("PrinterStatus"
// of the main range's monitor, "ReadError" of the second family's) answers from the port's last
// poll, at once, whatever holds the printer; behind the state itself, a caller whose buffer is the
// state and this record exactly gets this record: how old the state is, and whether the printer
// answered that poll.
#pragma once

#include "plat/types.h"

// PollAnswer.Answer.
#define POLL_ANSWERED 0    // the printer answered the poll
#define POLL_NO_ANSWER 1   // it did not answer (whole) within its deadline, or could not be reached
#define POLL_OUT_OF_STEP 2 // its reply ran on beyond its end, was framed wrongly or named another record
// PollAnswer.AgeMs before any poll has asked the printer.
#define POLL_AGE_NONE 0xFFFFFFFFu

struct PollAnswer {
    DWORD AgeMs;  // milliseconds since the end of the poll that read the state
    DWORD Answer; // POLL_ANSWERED, POLL_NO_ANSWER or POLL_OUT_OF_STEP
};

static_assert(sizeof(PollAnswer) == 8);
