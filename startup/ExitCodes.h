// The program's exit codes besides 0, as the manual page lists them.
#pragma once

inline constexpr int kExitRefused = 1;      // a date refused by the program's checks
inline constexpr int kExitNoDisplay = 2;    // no display to show the windows on
inline constexpr int kExitNotWritten = 3;   // the picture could not be written
inline constexpr int kExitDisplayLost = 4;  // the display went away during the run
inline constexpr int kExitUsage = 64;       // an unknown option or a malformed value
inline constexpr int kExitNotShown = 1;     // the help or the version could not be written, as in GNU programs
