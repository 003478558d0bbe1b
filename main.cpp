// The program: the locale, the command line read first (help, a picture
// written without a display), then the windows.
#include <csignal>

#include "cli/Start.h"
#include "cli/WindowStart.h"
#include "desktop/Locale.h"
#include "startup/Module1.h"

int main(int argc, char** argv) {
    // A limit on the size of a file (ulimit -f) fails the write, which then
    // says so (the help, a picture, a save from the window), rather than
    // ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    useUtf8Locale();
    cli::Reading commandLine = cli::ReadCommandLine(argc, argv);
    const auto today = LocalToday();
    if (const auto code = cli::RunBeforeWindows(commandLine, today, argv[0])) return *code;
    return cli::RunWindows(commandLine, today);
}
