// The window system's part where the windows have no code of their own for
// it (built without BIORHYTHM_X11): Qt's platform does all there is.
#include "desktop/WindowSystem.h"

bool haveX11() { return false; }

std::optional<XDisplayName> namedXDisplay() { return std::nullopt; }

bool xConnects() { return false; }

std::optional<std::string> xResource(const char*) { return std::nullopt; }

bool displayConnectionBroken() { return false; }

void keepOutOfTaskBar(QWidget*) {}

bool watchWindowSystem(QObject*, QWidget*, WindowSystemEvents) { return false; }

bool minimisedByWindowManager(QWidget*) { return false; }

void askToRestore(QWidget*) {}
