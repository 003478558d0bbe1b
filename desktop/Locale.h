// The locale the whole program runs in, set first thing in main.
#pragma once

// Runs the program in a UTF-8 locale: the user's own when it is one, else
// C.UTF-8 (when the locale is C or POSIX, none is set, or the one set is not
// installed). The toolkit and Xlib take their character set from it: the
// window titles they give the window manager (WM_NAME) are then right.
// Call before the application object exists.
void useUtf8Locale();
