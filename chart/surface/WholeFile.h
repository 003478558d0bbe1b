// A file written whole or not at all, and when it cannot be, the reason in
// the program's words: the one way the program writes the files it is asked
// for (pictures, the table of values).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A file name as the program's messages show it: the bytes read as UTF-8,
// with control characters and bytes that are not UTF-8 escaped (\x1B, \xFF),
// so that a name can neither hide in nor take over the terminal.
QString ShownFileName(const QByteArray& name);

// Why a write failed with this errno, as the bracketed part of a message:
// 「ディスクがいっぱいです」 for ENOSPC, and so on.
QString WriteFailure(int error);

// Writes `content` to the file named by the bytes `name`, exactly as the
// file system takes them (any name it holds, UTF-8 or not). A symbolic link
// is followed to the file it names. The bytes go to a new file in the same
// folder first, which is synced and renamed over the target only once
// complete, with the permissions of the file it replaces. A target that
// exists and is not a regular file (a folder, a device, a FIFO, a socket) is
// refused and left alone, as is one the user may not write to. On any
// failure no new file is left and the target keeps its content; the result
// is then one Japanese sentence naming the reason (name too long, a folder
// where the file should be, no such folder, no permission, disk full),
// adding that the earlier file is unchanged when there was one. A file-size
// limit (ulimit -f) counts as a full disk where SIGXFSZ is ignored.
std::optional<QString> WriteWholeFile(const QByteArray& name, const QByteArray& content);
