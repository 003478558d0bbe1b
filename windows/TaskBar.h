// Keeping a top-level window off the desktop's task bar.
#pragma once

class QWidget;

// Asks the window manager not to list the window in the task bar (and the
// pager); called before the window is first shown. Does nothing on platforms
// without such a hint.
void keepOutOfTaskBar(QWidget* window);
