// How every program of the drills sets up the terminal back end. Light cyan on
// black is what changes while a drill waits (the clock and the timer marker);
// LOBBY uses the same, so the size notice looks alike in all of them. A key
// refused while the window is too small clicks, as the key routines do.
#pragma once

#include "console/console.h"
#include "console/terminal/terminal_backend.h"
#include "screen/colours.h"

namespace drill {

inline constexpr console::terminal::TerminalOptions kTerminalOptions{
    .waitingFg = kLightCyan,
    .waitingBg = kBlack,
    .refusedHz = console::Console::kClickHz,
    .refusedTicks = console::Console::kClickTicks,
};

}  // namespace drill
