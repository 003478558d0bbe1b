// Writing a file whole beside its target and renamed over it, and the reasons a write fails (WholeFile.h).
#include "chart/surface/WholeFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "startup/Utf8.h"

QString WriteFailure(int error) {
    switch (error) {
        case ENAMETOOLONG: return QStringLiteral("ファイル名が長すぎます");
        case ENOENT: case ENOTDIR: return QStringLiteral("そのフォルダがありません");
        case EACCES: case EPERM: return QStringLiteral("そこへの書き込みが許されていません");
        case EROFS: return QStringLiteral("読み取り専用の場所です");
        case ENOSPC: case EDQUOT: case EFBIG: return QStringLiteral("ディスクがいっぱいです");
        case EISDIR: return QStringLiteral("同じ名前のフォルダがあります");
        default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

namespace {

QString Failed(const QByteArray& name, int error, bool existed) {
    QString line = QStringLiteral("「%1」を書き込めませんでした（%2）。").arg(ShownFileName(name), WriteFailure(error));
    if (existed) line += QStringLiteral("元のファイルはそのままです。");
    return line;
}

// The folder a file is in, as a path to make a sibling in.
QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// A new file of our own beside the target, by a name nobody else uses:
// hidden, short (however long the target's name), made with O_EXCL.
int CreateSibling(const QByteArray& folder, QByteArray& made) {
    static std::minstd_rand draw(static_cast<unsigned>(getpid()) ^ std::random_device{}());
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = folder + "/.pemu-biorhythm-" + QByteArray::number(static_cast<unsigned>(draw()), 36);
        const int fd = open(made.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, const QByteArray& content) {
    for (qsizetype done = 0; done < content.size();) {
        const ssize_t n = write(fd, content.constData() + done, static_cast<size_t>(content.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

}  // namespace

QString ShownFileName(const QByteArray& name) {
    return QString::fromStdString(utf8::Shown(std::string_view(name.constData(), static_cast<size_t>(name.size()))));
}

std::optional<QString> WriteWholeFile(const QByteArray& name, const QByteArray& content) {
    struct stat before {};
    bool existed = false;
    QByteArray target = name;
    if (stat(name.constData(), &before) == 0) {
        if (S_ISDIR(before.st_mode))
            return QStringLiteral("「%1」はフォルダなので、書き込みません。").arg(ShownFileName(name));
        if (!S_ISREG(before.st_mode))
            return QStringLiteral("「%1」は普通のファイルではない（装置や名前付きパイプなど）ので、書き込みません。")
                .arg(ShownFileName(name));
        existed = true;
        if (access(name.constData(), W_OK) != 0) return Failed(name, errno, true);
        // The file a symbolic link names is the one replaced, the link kept.
        if (char* resolved = realpath(name.constData(), nullptr)) {
            target = resolved;
            free(resolved);
        }
    } else if (errno != ENOENT) {
        return Failed(name, errno, false);
    }

    QByteArray sibling;
    const int fd = CreateSibling(FolderOf(target), sibling);
    if (fd < 0) return Failed(name, errno, existed);
    bool written = (!existed || fchmod(fd, before.st_mode & 07777) == 0) && WriteAll(fd, content) && fdatasync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && rename(sibling.constData(), target.constData()) == 0) return std::nullopt;
    if (written) error = errno;
    unlink(sibling.constData());
    return Failed(name, error, existed);
}
