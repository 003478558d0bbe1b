// Writes one file with WriteWholeFile while a second thread of its own runs
// with the ending signals open, as the windows' other threads do: for the
// tests of a signal that another thread than the writer's takes.
//   whole_file_writer TARGET TEXT   exit 0 once written; 3 with the reason
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "files/WholeFile.h"

int main(int argc, char** argv) {
    if (argc != 3) return 64;
    std::thread([] {
        for (;;) pause();
    }).detach();
    if (const auto failed = WriteWholeFile(QByteArray(argv[1]), QByteArray(argv[2]))) {
        std::fprintf(stderr, "%s\n", failed->toUtf8().constData());
        return 3;
    }
    return 0;
}
