// Choosing the display the windows open on, before the toolkit starts.
#pragma once

#include <optional>
#include <string>

// Picks the Qt platform for this run and sets it in the environment:
// the X server named by DISPLAY when it answers (an X11 session, or XWayland
// in a Wayland session), the Wayland compositor named by WAYLAND_DISPLAY
// otherwise. A platform the user chose with QT_QPA_PLATFORM is kept.
// Returns the one-line message to give instead when no display can be
// reached (or none is named).
std::optional<std::string> ChooseDisplay();

// The line for a display the toolkit itself could not open after all (the
// same as for one that does not answer).
std::string DisplayFailedMessage();
