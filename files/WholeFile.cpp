// Writing a file whole beside its target and giving it the target's name, and the reasons a write fails (WholeFile.h).
#include "files/WholeFile.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iterator>
#include <random>

#include "text/Utf8.h"

namespace {

// What an error a write can meet means, in the user's words.
struct Reason {
    int error;
    const char* text;
};
constexpr Reason kReasons[] = {
    {ENAMETOOLONG, "ファイル名が長すぎます"},
    {ENOENT, "そのフォルダがありません"},
    {ENOTDIR, "そのフォルダがありません"},
    {EACCES, "そこへの書き込みが許されていません"},
    {EPERM, "そこへの書き込みが許されていません"},
    {EROFS, "読み取り専用の場所です"},
    {ENOSPC, "ディスクがいっぱいです"},
    {EDQUOT, "ディスクがいっぱいです"},
    {EFBIG, "ディスクがいっぱいです"},
    {EISDIR, "同じ名前のフォルダがあります"},
    {ELOOP, "シンボリックリンクが循環しているか、多すぎます"},
    {EBUSY, "使用中のため置き換えられません"},
    {EIO, "ディスクの読み書きに失敗しました"},
    {EBADF, "書き出し先が開かれていません"},
    {EPIPE, "書き出し先のパイプが閉じられています"},
    {EAGAIN, "書き出し先が受け付けません"},
    {EINTR, "書き込みが中断されました"},
    {ETXTBSY, "実行中のプログラムのファイルです"},
    {EMLINK, "リンクの数が多すぎます"},
    {EXDEV, "別のファイルシステムをまたいでいます"},
    {ENXIO, "その装置がありません"},
    {ENODEV, "その装置がありません"},
    {EEXIST, "同じ名前のファイルがあります"},
    {EINVAL, "この場所ではできない操作です"},
    {EOPNOTSUPP, "この場所ではできない操作です"},
    {ENOMEM, "メモリが足りません"},
    {EMFILE, "開いているファイルが多すぎます"},
    {ENFILE, "開いているファイルが多すぎます"},
    {ESTALE, "ネットワーク上のファイルが無効になりました"},
    {ETIMEDOUT, "応答がありませんでした"},
};

}  // namespace

QString WriteFailure(int error) {
    for (const Reason& r : kReasons)
        if (r.error == error) return QString::fromUtf8(r.text);
    if (const char* name = strerrorname_np(error)) return QStringLiteral("予期しないエラー %1").arg(QLatin1String(name));
    return QStringLiteral("予期しないエラー 番号 %1").arg(error);
}

int WriteOut(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n == 0) {
            return ENOSPC;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd ready{fd, POLLOUT, 0};
            if (poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

namespace {

QString Failed(const QByteArray& name, int error, bool existed) {
    QString line = QStringLiteral("「%1」を書き込めませんでした（%2）。").arg(ShownFileName(name), WriteFailure(error));
    if (existed) line += QStringLiteral("元のファイルはそのままです。");
    return line;
}

// The folder a path is in, and the path's last part there ("." for a path
// that ends in a slash: the folder itself).
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}
QByteArray BaseOf(const QByteArray& path) {
    const QByteArray base = path.mid(path.lastIndexOf('/') + 1);
    return base.isEmpty() ? QByteArrayLiteral(".") : base;
}

// Where a name leads once its symbolic links are followed: the folder (held
// open, so that a path of any length works from it) and the name in it.
struct Place {
    int folder = -1;
    QByteArray base;
    Place() = default;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    ~Place() {
        if (folder >= 0) close(folder);
    }
};

// As many links in a row as Linux itself follows.
constexpr int kMostLinks = 40;

// A folder where anyone may add a name and only its owner may take it away
// (/tmp): sticky and writable by all. What another user put there may be a
// trap laid for whoever writes by that name.
bool IsShared(const struct stat& folder) {
    return (folder.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
}

// Whether what `owner` owns in a shared folder may be written through or
// over: it is the user's own, or the folder's owner's. The kernel compares
// the file-system user, which is the effective one for a program that never
// sets it apart.
bool IsTrustedIn(uid_t owner, const struct stat& folder) { return owner == geteuid() || owner == folder.st_uid; }

// What following a name met: an errno, or a link that is not followed.
struct Followed {
    Followed(int e = 0) : error(e) {}  // an errno, or 0
    int error;
    // The link another user put in a shared folder, as the path that named
    // it; empty when there is none. Whether it is the name itself.
    QByteArray untrusted;
    bool untrustedIsName = false;
    // Whether the name leads to a process's open file (/dev/stdout).
    bool openFile = false;
};

// Follows `name` to the file it stands for, filling `place` and, where that
// file exists, `found`. Each link is followed as the kernel's rule for
// shared folders (fs.protected_symlinks) allows, for root too: one in a
// shared folder only when it is the user's or the folder owner's, dangling
// or not. The rule holds even where the kernel's own is turned off: a link
// someone else put in /tmp is never what the user means to write through,
// and the same name is written or refused alike on every machine. The
// folders on the way are the kernel's to resolve, by the machine's rule, as
// for any program.
Followed Follow(const QByteArray& name, Place& place, struct stat& found, bool& exists) {
    QByteArray path = name;
    QByteArray shown = name;  // the path as the user would read it
    for (int links = 0;; ++links) {
        // A relative link's path starts from the folder the link is in.
        const int folder = openat(place.folder >= 0 ? place.folder : AT_FDCWD, FolderOf(path).constData(),
                                  O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) return errno;
        if (place.folder >= 0) close(place.folder);
        place.folder = folder;
        place.base = BaseOf(path);
        if (fstatat(folder, place.base.constData(), &found, AT_SYMLINK_NOFOLLOW) != 0) {
            exists = false;
            return errno == ENOENT ? 0 : errno;
        }
        exists = true;
        if (!S_ISLNK(found.st_mode)) return {};
        struct stat holder {};
        if (fstat(folder, &holder) != 0) return errno;
        if (IsShared(holder) && !IsTrustedIn(found.st_uid, holder)) {
            Followed untrusted;
            untrusted.untrusted = shown;
            untrusted.untrustedIsName = links == 0;
            return untrusted;
        }
        // A link of /proc (/dev/stdout leads to /proc/self/fd/1) holds no
        // path but stands for what a process has open: what it is, the
        // kernel alone can say. A pipe or a terminal is no regular file; a
        // file, opened by the shell's > or >>, is not replaced behind the
        // descriptor, whose name may be out of date and whose >> would be
        // lost.
        struct statfs system {};
        if (fstatfs(folder, &system) == 0 && system.f_type == PROC_SUPER_MAGIC) {
            if (fstatat(folder, place.base.constData(), &found, 0) != 0) return errno;
            Followed open;
            open.openFile = S_ISREG(found.st_mode);
            return open;
        }
        if (links == kMostLinks) return ELOOP;
        char to[PATH_MAX];
        const ssize_t n = readlinkat(folder, place.base.constData(), to, sizeof to);
        if (n < 0) return errno;
        if (n == static_cast<ssize_t>(sizeof to)) return ENAMETOOLONG;
        path = QByteArray(to, n);
        const qsizetype slash = shown.lastIndexOf('/');
        shown = path.startsWith('/') || slash < 0 ? path : shown.left(slash + 1) + path;
    }
}

// The name of our file while it stands in the folder under a name of its
// own, for the signals that end the program to remove it on their way.
std::atomic<int> gFolder{-1};
char gName[32];
std::atomic<bool> gNamed{false};
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

void Publish(int folder, const QByteArray& name) {
    qstrncpy(gName, name.constData(), sizeof gName);
    gFolder.store(folder);
    gNamed.store(true);
}
void Withdraw() { gNamed.store(false); }

// The thread that writes, while it does. It holds the ending signals back
// from before a name is made until the name is published, and from before
// it is taken away until it is withdrawn, so that the handler, on that
// thread, finds gName true to the folder; the kernel gives the signal to any
// thread that does not hold it back, so one that another thread takes is
// passed on to the writer's.
std::atomic<pid_t> gWriter{0};

// Only what is safe in a signal handler. On another thread, the signal is
// passed on to the writer's, which takes it once it no longer holds it back.
// On the writer's: our file removed, then the signal again with its default
// action, at once (SA_NODEFER), so that the program ends by it as it would
// have.
void RemoveOursAndEnd(int signal) {
    const int saved = errno;
    const pid_t writer = gWriter.load();
    if (writer != 0 && writer != gettid() && tgkill(getpid(), writer, signal) == 0) {
        errno = saved;
        return;
    }
    if (gNamed.load()) unlinkat(gFolder.load(), gName, 0);
    struct sigaction end {};
    end.sa_handler = SIG_DFL;
    sigaction(signal, &end, nullptr);
    raise(signal);
    errno = saved;
}

// While it lives, the ending signals that would end the program as they
// stand (neither ignored, as nohup leaves SIGHUP, nor handled elsewhere)
// remove our file first, on whichever thread they come.
class EndingSignalsRemoveOurs {
public:
    EndingSignalsRemoveOurs() {
        gWriter.store(gettid());
        for (int i = 0; i < kCount; ++i) {
            struct sigaction now {};
            ours_[i] = sigaction(kEndingSignals[i], nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) &&
                       now.sa_handler == SIG_DFL;
            if (!ours_[i]) continue;
            struct sigaction handler {};
            handler.sa_handler = RemoveOursAndEnd;
            sigemptyset(&handler.sa_mask);
            handler.sa_flags = SA_NODEFER;
            sigaction(kEndingSignals[i], &handler, nullptr);
        }
    }
    ~EndingSignalsRemoveOurs() {
        for (int i = 0; i < kCount; ++i)
            if (ours_[i]) signal(kEndingSignals[i], SIG_DFL);
        gWriter.store(0);
    }
    EndingSignalsRemoveOurs(const EndingSignalsRemoveOurs&) = delete;
    EndingSignalsRemoveOurs& operator=(const EndingSignalsRemoveOurs&) = delete;

private:
    static constexpr int kCount = static_cast<int>(std::size(kEndingSignals));
    bool ours_[kCount] = {};
};

// The ending signals held back from this thread while it lives: a name made
// and published, or taken over by the target's, is one step for them, on
// this thread and (passed on to it) on any other.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int s : kEndingSignals) sigaddset(&held, s);
        pthread_sigmask(SIG_BLOCK, &held, &before_);
    }
    ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t before_;
};

// A hidden name nobody else uses, short however long the target's name.
QByteArray HiddenName() {
    static std::minstd_rand draw(static_cast<unsigned>(getpid()) ^ std::random_device{}());
    return ".pemu-biorhythm-" + QByteArray::number(static_cast<unsigned>(draw()), 36);
}
constexpr int kNameAttempts = 100;

constexpr mode_t kSetIds = S_ISUID | S_ISGID;

// The new file given the owner and group of the file it replaces, where the
// writer may (root may give any; anyone else a group of their own), and
// `mode` the permissions to give it then: the replaced file's, set-user-ID
// and set-group-ID kept only where both owner and group stay, as cp keeps
// them: a program that would run as someone else is not made. 0, or the
// errno of a failure.
int KeepOwners(int fd, const struct stat& replaced, mode_t& mode) {
    struct stat now {};
    if (fstat(fd, &now) != 0) return errno;
    if (now.st_uid != replaced.st_uid || now.st_gid != replaced.st_gid) {
        if (fchown(fd, replaced.st_uid, replaced.st_gid) != 0) fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
        if (fstat(fd, &now) != 0) return errno;
    }
    mode = replaced.st_mode & 07777;
    if (now.st_uid != replaced.st_uid || now.st_gid != replaced.st_gid) mode &= ~kSetIds;
    return 0;
}

// The new file's owners and permissions set, its bytes written and synced:
// 0, or the errno of what failed. The permissions come before the bytes, so
// that nobody the old file kept out reads the new one meanwhile; set-user-ID
// and set-group-ID after them, as a write by anyone but root clears them.
int Fill(int fd, const QByteArray& content, const struct stat* replaced) {
    mode_t mode = 0;
    if (replaced) {
        if (const int error = KeepOwners(fd, *replaced, mode)) return error;
        if (fchmod(fd, mode & ~kSetIds) != 0) return errno;
    }
    if (const int error = WriteOut(fd, content)) return error;
    if ((mode & kSetIds) && fchmod(fd, mode) != 0) return errno;
    return fdatasync(fd) == 0 ? 0 : errno;
}

// Closes our file, which has been written: 0 or the errno of the failure
// (Linux closes it even when interrupted, which loses nothing here).
int Closed(int fd) { return close(fd) == 0 || errno == EINTR ? 0 : errno; }

// Gives the open unnamed file `fd` the name `name` in `folder`: through
// /proc, or with AT_EMPTY_PATH where /proc is not mounted.
int Link(int fd, int folder, const QByteArray& name) {
    char self[32];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (linkat(AT_FDCWD, self, folder, name.constData(), AT_SYMLINK_FOLLOW) == 0) return 0;
    if (errno != ENOENT) return errno;
    return linkat(fd, "", folder, name.constData(), AT_EMPTY_PATH) == 0 ? 0 : errno;
}

// Renames our file `ours` over the target, or removes it when that fails.
int TakeOver(const Place& place, const QByteArray& ours) {
    if (renameat(place.folder, ours.constData(), place.folder, place.base.constData()) == 0) return 0;
    const int error = errno;
    unlinkat(place.folder, ours.constData(), 0);
    return error;
}

// What WriteUnnamed gives where the file system has no unnamed files, or
// they cannot be named: then a hidden file is written instead.
constexpr int kNoUnnamedFile = -1;

// The bytes written to an unnamed file in the target's folder, which gets a
// name only once complete: the target's own for a new file, otherwise a
// hidden one renamed over the target at once. Killed before that, the
// program leaves nothing.
int WriteUnnamed(const Place& place, const QByteArray& content, const struct stat* replaced) {
    const int fd = openat(place.folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL ? kNoUnnamedFile : errno;
    int error = Fill(fd, content, replaced);
    if (error) {
        close(fd);
        return error;
    }
    const EndingSignalsHeld held;
    QByteArray named;
    if (!replaced) {
        error = Link(fd, place.folder, place.base);
        if (!error) named = place.base;
    }
    if (replaced || error == EEXIST) {  // a file there: replaced by rename
        for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
            const QByteArray hidden = HiddenName();
            error = Link(fd, place.folder, hidden);
            if (error == EEXIST) continue;
            if (!error) {
                named = hidden;
                Publish(place.folder, named);
            }
            break;
        }
    }
    if (const int closing = Closed(fd); closing && !error) error = closing;
    if (error && !named.isEmpty()) unlinkat(place.folder, named.constData(), 0);
    if (!error && named != place.base) error = TakeOver(place, named);
    Withdraw();
    return error == ENOENT && named.isEmpty() ? kNoUnnamedFile : error;
}

// The bytes written to a hidden file in the target's folder, renamed over
// the target once complete.
int WriteHidden(const Place& place, const QByteArray& content, const struct stat* replaced) {
    QByteArray hidden;
    int fd = -1;
    {
        const EndingSignalsHeld held;
        for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt) {
            hidden = HiddenName();
            fd = openat(place.folder, hidden.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) return errno;
        }
        if (fd < 0) return EEXIST;
        Publish(place.folder, hidden);
    }
    int error = Fill(fd, content, replaced);
    if (const int closing = Closed(fd); closing && !error) error = closing;
    const EndingSignalsHeld held;
    if (error) unlinkat(place.folder, hidden.constData(), 0);
    else error = TakeOver(place, hidden);
    Withdraw();
    return error;
}

// The folder synced once the new name stands in it, so that a crash right
// after cannot take the name away again. Where the folder cannot be opened
// to read (one the user may only enter and write to), or its file system
// refuses to sync a folder, the name stands all the same, and a failure
// here could undo nothing: nothing is said.
void SyncFolder(const Place& place) {
    const int fd = openat(place.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

QString ShownFileName(const QByteArray& name) {
    return QString::fromStdString(utf8::Shown(std::string_view(name.constData(), static_cast<size_t>(name.size()))));
}

std::optional<QString> WriteWholeFile(const QByteArray& name, const QByteArray& content) {
    Place place;
    struct stat before {};
    bool existed = false;
    const Followed followed = Follow(name, place, before, existed);
    if (followed.error) return Failed(name, followed.error, false);
    if (!followed.untrusted.isEmpty()) {
        const QString shared = QStringLiteral("だれでも書き込める共有のフォルダ（/tmp など）にある別のユーザーのシンボリックリンク");
        if (followed.untrustedIsName)
            return QStringLiteral("「%1」は%2なので、書き込みません。").arg(ShownFileName(name), shared);
        return QStringLiteral("「%1」は%2「%3」を通るので、書き込みません。")
            .arg(ShownFileName(name), shared, ShownFileName(followed.untrusted));
    }
    if (followed.openFile)
        return QStringLiteral("「%1」は開いているファイル（/dev/stdout や /proc/self/fd/1 など）を指すので、書き込みません。")
            .arg(ShownFileName(name));
    if (existed) {
        if (S_ISDIR(before.st_mode))
            return QStringLiteral("「%1」はフォルダなので、書き込みません。").arg(ShownFileName(name));
        if (!S_ISREG(before.st_mode))
            return QStringLiteral("「%1」は普通のファイルではない（装置や名前付きパイプなど）ので、書き込みません。")
                .arg(ShownFileName(name));
        // Another user's file in a shared folder is not replaced either,
        // as the kernel's rule for shared folders (fs.protected_regular)
        // keeps root and everyone from opening it to write: what is written
        // there would be theirs to read. (Anyone but root could not rename
        // over it anyway.)
        struct stat holder {};
        if (fstat(place.folder, &holder) != 0) return Failed(name, errno, true);
        if (IsShared(holder) && !IsTrustedIn(before.st_uid, holder))
            return QStringLiteral("「%1」はだれでも書き込める共有のフォルダ（/tmp など）にある別のユーザーのファイルなので、書き込みません。")
                .arg(ShownFileName(name));
        if (faccessat(place.folder, place.base.constData(), W_OK, 0) != 0) return Failed(name, errno, true);
    }
    const struct stat* replaced = existed ? &before : nullptr;
    const EndingSignalsRemoveOurs removal;
    int error = WriteUnnamed(place, content, replaced);
    if (error == kNoUnnamedFile) error = WriteHidden(place, content, replaced);
    if (error) return Failed(name, error, existed);
    SyncFolder(place);
    return std::nullopt;
}
