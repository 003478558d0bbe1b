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
// 「ディスクがいっぱいです」 for ENOSPC, and so on, from one table of the
// errors a write can meet; any other error is named in a Japanese phrase
// (予期しないエラー EPROTO), never in the C library's English.
QString WriteFailure(int error);

// Writes all of `bytes` to the open descriptor `fd`, going on after an
// interruption (EINTR) and waiting, with poll(), while it is not ready
// (EAGAIN). 0 once all is written; otherwise the errno of the failure, ENOSPC
// for a write that takes nothing and says no error (as GNU's tools take it).
int WriteOut(int fd, const QByteArray& bytes);

// Writes `content` to the file named by the bytes `name`, exactly as the file
// system takes them (any name it holds, UTF-8 or not). Symbolic links are
// followed to the file they name, each relative one from its own folder, and
// kept; the file a dangling link names is made. In a shared folder (sticky and
// writable by all, /tmp) a link is followed only when it is the user's or the
// folder owner's, and another user's file is not replaced, as the kernel's
// rules for such folders have it, for root too and whatever they are set to:
// otherwise nothing is written. The bytes go to a new file in the same folder
// first, unnamed (O_TMPFILE) where the file system allows it and otherwise
// hidden, which is synced and then given the target's name only once complete,
// with the permissions of the file it replaces and its owner and group where
// the writer may give them (set-user-ID and set-group-ID only where both
// stay); a target's other hard links keep the old text. Then the folder is
// synced, so that the new name outlasts a crash. A target that exists and is
// not a regular file (a folder, a device, a FIFO, a socket) is refused and
// left alone, as is one the user may not write to, and a file a process has
// open that a link of /proc stands for (/dev/stdout). On any failure, and when
// SIGTERM, SIGHUP or SIGINT ends the program during the write, no new file is
// left and the target keeps its content; a failure's result is one Japanese
// sentence naming the reason (WriteFailure), adding that the earlier file is
// unchanged when there was one; a signal that comes while the new file takes
// the target's name waits for that step. The signal may come on any thread: it
// is passed on to the writer's, which must not hold these signals back itself.
// A file-size limit (ulimit -f) counts as a full disk where SIGXFSZ is
// ignored. One write at a time: the program writes only from its event thread.
std::optional<QString> WriteWholeFile(const QByteArray& name, const QByteArray& content);
