// What the command line says on standard error as it ends: a line, and the
// exit code it ends with.
#pragma once

#include <QString>
#include <cstdio>

#include "files/WholeFile.h"

namespace cli {

// Says `line` on standard error and gives `code`, to end with.
inline int Said(const QString& line, int code) {
    std::fprintf(stderr, "%s\n", line.toUtf8().constData());
    return code;
}

// The line for what standard output did not take (a full disk, a closed
// output), its errno `error`.
inline QString StandardOutputFailure(int error) {
    return QStringLiteral("pemu-biorhythm: 標準出力に書き出せませんでした（%1）。").arg(WriteFailure(error));
}

}  // namespace cli
