// How long one wait for a key may last: a pure function of the caller's
// wake-up time and the clock, so the rounding and the day's wrap are tested
// without a terminal.
#pragma once

namespace console::terminal {

// Longest single wait; a longer one is taken in steps, so a clock that is set
// forward meanwhile is noticed within this time.
inline constexpr int kLongestWaitMs = 1000;

// The poll(2) timeout for a wait until the clock (seconds since midnight)
// reads `wakeAt`, `now` being the present reading and `startedAt` the reading
// when the wait began: -1 (no limit) for kNoWakeUp, 0 when the wake-up time is
// due, else the milliseconds left rounded up, from 1 to kLongestWaitMs.
//
// The wake-up time is due once the clock has reached it, and also when the
// clock has gone back since the wait began (midnight, or the clock was set
// back): the caller then polls again with a new wake-up time, where a wait
// for the old one could last a day. A wake-up time more than half a day away
// in either direction is taken across midnight: one that reads far ahead was
// computed before midnight and is due; one that reads far behind lies after it.
int waitTimeoutMs(double wakeAt, double now, double startedAt);

}  // namespace console::terminal
