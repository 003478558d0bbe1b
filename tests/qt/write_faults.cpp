// Faults in the file system for the tests, put in front of the C library
// with LD_PRELOAD: calls on files in one folder fail with a chosen errno, or
// stop and wait there for a signal. Only calls on files in the folder
// WRITE_FAULT_FOLDER (its own descriptor, the files in it, an unnamed file
// made there) are touched; everything else goes through as it is.
//
//   WRITE_FAULT=CALL:ERROR[:TIMES],...  CALL is write, fdatasync, fsync,
//       fchmod, fchown, close (after closing), renameat, linkat, or tmpfile (an openat with
//       O_TMPFILE); ERROR an errno's name (EIO) or number, or 0 for a write
//       that takes nothing; TIMES the calls that fail before the rest go
//       through (all, when not given).
//   WRITE_FAULT_HOLD=CALL  stops in CALL: before write, fdatasync or fsync
//       do their work, after linkat, or create (an openat with O_CREAT), has
//       made its name. One byte is written to the descriptor
//       WRITE_FAULT_HOLD_FD; then the call goes on once a byte can be read
//       from WRITE_FAULT_RESUME_FD, or without that waits for a signal for
//       ever.
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <string>

namespace {

struct Fault {
    std::string call;
    int error = 0;
    std::atomic<int> left{-1};  // calls still to fail; -1 for all
};
struct Faults {
    Fault list[8];
    int count = 0;
    std::string folder, hold;
    int holdFd = -1, resumeFd = -1;
};

int ErrorNamed(const std::string& text) {
    for (int e = 1; e < 4096; ++e)
        if (const char* name = strerrorname_np(e); name && text == name) return e;
    return atoi(text.c_str());
}

// What the environment asks for, read at the first call.
Faults& Asked() {
    static Faults* faults = [] {
        auto* f = new Faults;
        if (const char* folder = getenv("WRITE_FAULT_FOLDER")) f->folder = folder;
        if (const char* hold = getenv("WRITE_FAULT_HOLD")) f->hold = hold;
        if (const char* fd = getenv("WRITE_FAULT_HOLD_FD")) f->holdFd = atoi(fd);
        if (const char* fd = getenv("WRITE_FAULT_RESUME_FD")) f->resumeFd = atoi(fd);
        const char* list = getenv("WRITE_FAULT");
        const std::string all = list ? list : "";
        for (size_t start = 0; start < all.size() && f->count < 8;) {
            size_t end = all.find(',', start);
            if (end == std::string::npos) end = all.size();
            const std::string one = all.substr(start, end - start);
            const size_t colon = one.find(':');
            const size_t second = one.find(':', colon + 1);
            Fault& fault = f->list[f->count++];
            fault.call = one.substr(0, colon);
            fault.error = ErrorNamed(
                one.substr(colon + 1, second == std::string::npos ? std::string::npos : second - colon - 1));
            if (second != std::string::npos) fault.left = atoi(one.c_str() + second + 1);
            start = end + 1;
        }
        return f;
    }();
    return *faults;
}

// Whether the descriptor is the folder's, or of a file in it.
bool InFolder(int fd) {
    const std::string& folder = Asked().folder;
    if (folder.empty() || fd < 0) return false;
    char self[32], path[4096];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(self, path, sizeof path - 1);
    if (n <= 0) return false;
    path[n] = '\0';
    return path == folder || strncmp(path, (folder + '/').c_str(), folder.size() + 1) == 0;
}

// The errno for this call on that descriptor, or -1 to let it through.
int FaultFor(const char* call, int fd) {
    Faults& asked = Asked();
    for (int i = 0; i < asked.count; ++i) {
        Fault& f = asked.list[i];
        if (f.call != call || !InFolder(fd)) continue;
        int left = f.left.load();
        while (left != -1) {
            if (left == 0) return -1;
            if (f.left.compare_exchange_weak(left, left - 1)) break;
        }
        return f.error;
    }
    return -1;
}

template <class F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void HoldIn(const char* call, int fd) {
    if (Asked().hold != call || !InFolder(fd)) return;
    static auto realWrite = Next<ssize_t (*)(int, const void*, size_t)>("write");
    char byte = 1;
    realWrite(Asked().holdFd, &byte, 1);
    if (Asked().resumeFd < 0)
        for (;;) pause();
    while (read(Asked().resumeFd, &byte, 1) < 0 && errno == EINTR) {
    }
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t count) {
    static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    HoldIn("write", fd);
    if (const int e = FaultFor("write", fd); e >= 0) {
        if (e == 0) return 0;
        errno = e;
        return -1;
    }
    return real(fd, buf, count);
}

int fdatasync(int fd) {
    static auto real = Next<int (*)(int)>("fdatasync");
    HoldIn("fdatasync", fd);
    if (const int e = FaultFor("fdatasync", fd); e >= 0) {
        errno = e;
        return -1;
    }
    return real(fd);
}

int fchmod(int fd, mode_t mode) {
    static auto real = Next<int (*)(int, mode_t)>("fchmod");
    if (const int e = FaultFor("fchmod", fd); e >= 0) {
        errno = e;
        return -1;
    }
    return real(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
    static auto real = Next<int (*)(int, uid_t, gid_t)>("fchown");
    if (const int e = FaultFor("fchown", fd); e >= 0) {
        errno = e;
        return -1;
    }
    return real(fd, owner, group);
}

int close(int fd) {
    static auto real = Next<int (*)(int)>("close");
    const int e = FaultFor("close", fd);
    const int result = real(fd);
    if (e < 0) return result;
    errno = e;
    return -1;
}

int renameat(int from, const char* old, int to, const char* name) {
    static auto real = Next<int (*)(int, const char*, int, const char*)>("renameat");
    if (const int e = FaultFor("renameat", to); e >= 0) {
        errno = e;
        return -1;
    }
    return real(from, old, to, name);
}

int linkat(int from, const char* old, int to, const char* name, int flags) {
    static auto real = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (const int e = FaultFor("linkat", to); e >= 0) {
        errno = e;
        return -1;
    }
    const int result = real(from, old, to, name, flags);
    if (result == 0) HoldIn("linkat", to);
    return result;
}

int fsync(int fd) {
    static auto real = Next<int (*)(int)>("fsync");
    HoldIn("fsync", fd);
    if (const int e = FaultFor("fsync", fd); e >= 0) {
        errno = e;
        return -1;
    }
    return real(fd);
}

int openat(int dir, const char* path, int flags, ...) {
    static auto real = Next<int (*)(int, const char*, int, ...)>("openat");
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    if ((flags & O_TMPFILE) == O_TMPFILE)
        if (const int e = FaultFor("tmpfile", dir); e >= 0) {
            errno = e;
            return -1;
        }
    const int fd = real(dir, path, flags, mode);
    if (fd >= 0 && (flags & O_CREAT) && (flags & O_TMPFILE) != O_TMPFILE) HoldIn("create", dir);
    return fd;
}

}  // extern "C"
