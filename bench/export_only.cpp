// The program's picture writing alone: the same command line and export as
// pemu-biorhythm --output, in a program that does not link the windows, so
// that `make bench` shows what loading the windows' libraries adds to it.
#include "cli/Start.h"
#include "startup/Module1.h"

int main(int argc, char** argv) {
    cli::Reading reading = cli::ReadCommandLine(argc, argv);
    if (const auto code = cli::RunBeforeWindows(reading, LocalToday(), argv[0])) return *code;
    return 64;  // not a picture
}
