// The program: the locale, the command line read first (help, a picture
// written without a display), then the windows.
#include "cli/Start.h"
#include "desktop/Locale.h"
#include "startup/Module1.h"

int main(int argc, char** argv) {
    useUtf8Locale();
    cli::Reading commandLine = cli::ReadCommandLine(argc, argv);
    const auto today = LocalToday();
    if (const auto code = cli::RunBeforeWindows(commandLine, today, argv[0])) return *code;
    return cli::RunWindows(commandLine, today);
}
