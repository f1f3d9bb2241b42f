// How long a test waits, in real time, for something that must happen: a job printed, an answer
// from a printer, a service ready. Only a broken product gets there, however loaded the machine;
// the bound stays below the suite's time-out per test (600 s), so that the failure is reported
// where it happens instead of as a killed test.
#pragma once

constexpr unsigned kGuardWaitMs = 300000;
