// The program's picture writing alone: the same command line and export as
// pemu-biorhythm --output, in a program that has no windows' module to load,
// so that `make bench` shows what the program adds to it (nothing of the
// windows is loaded for --output).
#include "cli/Start.h"
#include "startup/Module1.h"

int main(int argc, char** argv) {
    cli::Reading reading = cli::ReadCommandLine(argc, argv);
    if (const auto code = cli::RunBeforeWindows(reading, LocalToday(), argv[0])) return *code;
    return 64;  // not a picture
}
