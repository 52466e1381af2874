#include "settings/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rove {

namespace {

QString Reason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QString KindText(mode_t mode) {
    if (S_ISDIR(mode))
        return QStringLiteral("It is a folder, not a file");
    if (S_ISFIFO(mode))
        return QStringLiteral("It is a named pipe, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("It is a device, not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("It is a socket, not a file");
    return QStringLiteral("It is not a regular file");
}

// The file a save replaces: the target of a symbolic link, so that the link stays a link.
QString SaveTarget(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

// A new, empty file beside target with a name of its own; -1 with errno set when none can be
// made.
int CreateBeside(const QString& target, QByteArray& created) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // the target's own name, shortened so that the suffix never makes it too long
    const QFileInfo info(target);
    const QByteArray base =
        QFile::encodeName(info.absolutePath()) + '/' + QFile::encodeName(info.fileName()).left(200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = base + '.';
        for (int i = 0; i < 6; ++i)
            name += kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            created = name;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

// Writes all of bytes to fd; the errno of the failure otherwise (a write that takes nothing
// counts as a full disk).
int WriteAll(int fd, const QByteArray& bytes, const FileWriteCalls& calls) {
    const char* data = bytes.constData();
    auto left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t n = calls.write(fd, data, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace

FileWriteCalls SystemFileWriteCalls() {
    FileWriteCalls calls;
    calls.write = [](int fd, const char* data, std::size_t size) {
        return ::write(fd, data, size);
    };
    calls.sync = [](int fd) { return ::fsync(fd); };
    calls.close = [](int fd) { return ::close(fd); };
    return calls;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    return WriteWholeFile(path, bytes, error, SystemFileWriteCalls());
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error,
                    const FileWriteCalls& calls) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString target = SaveTarget(path);
    const QByteArray native = QFile::encodeName(target);
    struct stat old {};
    const bool exists = ::stat(native.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        return fail(KindText(old.st_mode)); // never replace a folder, a pipe or a device
    if (exists && ::access(native.constData(), W_OK) != 0)
        return fail(Reason(errno)); // a file the operator made read-only stays as it is

    QByteArray temporary;
    int fd = CreateBeside(target, temporary);
    if (fd < 0)
        return fail(Reason(errno));
    // from here on, every failure removes the new file and leaves the old one alone
    auto discard = [&](int why) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        return fail(Reason(why));
    };
    if (exists)
        ::fchmod(fd, old.st_mode & 07777); // the new file keeps the old one's permissions
    if (const int why = WriteAll(fd, bytes, calls))
        return discard(why);
    if (calls.sync(fd) != 0)
        return discard(errno);
    struct stat written {};
    if (::fstat(fd, &written) != 0)
        return discard(errno);
    if (written.st_size != bytes.size()) {
        discard(EIO);
        return fail(QStringLiteral("Only %1 of %2 bytes reached the disk")
                        .arg(written.st_size)
                        .arg(bytes.size()));
    }
    const int closed = calls.close(fd);
    fd = -1; // closed even when close reports an error
    if (closed != 0)
        return discard(errno);
    if (::rename(temporary.constData(), native.constData()) != 0)
        return discard(errno);
    // the rename itself reaches the disk with the folder
    const int folder = ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

FileStart ReadFileStart(const QString& path, qint64 maxBytes) {
    FileStart result;
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) {
        result.error = Reason(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = KindText(info.st_mode);
        return result;
    }
    // O_NONBLOCK: should the path become a pipe after the look above, the open still returns
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.error = Reason(errno);
        return result;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = KindText(info.st_mode);
        ::close(fd);
        return result;
    }
    const qint64 wanted =
        maxBytes < 0 ? qint64(info.st_size) : qMin(maxBytes, qint64(info.st_size));
    result.bytes.reserve(wanted);
    char buffer[65536];
    while (maxBytes < 0 || result.bytes.size() < maxBytes) {
        std::size_t want = sizeof buffer;
        if (maxBytes >= 0)
            want = qMin(want, static_cast<std::size_t>(maxBytes - result.bytes.size()));
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = Reason(errno);
            result.bytes.clear();
            break;
        }
        if (n == 0)
            break;
        result.bytes.append(buffer, n);
    }
    ::close(fd);
    return result;
}

} // namespace rove
