#pragma once
// Files written whole or not at all, and files read only when they are regular files. Routing
// files, control panel files and the settings file all go through here.
//
// WriteWholeFile writes a new file beside the target, checks every write, syncs the new file
// to the disk, checks its size, and only then renames it over the target: a full disk, a
// read-only folder or a failing device leaves the old file exactly as it was, and no temporary
// file stays behind.
//
// ReadFileStart opens without blocking and reads only regular files: a named pipe with no
// writer, a device or a folder is refused at once with a text that says what it is.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <functional>
#include <sys/types.h>

namespace rove {

// The system calls WriteWholeFile makes on the new file. Each behaves like its system call (a
// negative result with errno set on failure); tests replace them to make a disk fail.
struct FileWriteCalls {
    std::function<ssize_t(int fd, const char* data, std::size_t size)> write;
    std::function<int(int fd)> sync;
    std::function<int(int fd)> close;
};

// write(2), fsync(2) and close(2).
FileWriteCalls SystemFileWriteCalls();

// Makes bytes the whole content of the file at path (through a symbolic link, the file it
// points to). A file that is there keeps its permissions. On failure returns false, error
// receives the system's reason ("No space left on device"), and the file at path is untouched.
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error);
bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error,
                    const FileWriteCalls& calls);

struct FileStart {
    QByteArray bytes;
    QString error; // why nothing could be read: the system's reason, or what the path is
    bool ok() const { return error.isEmpty(); }
};

// Reads at most maxBytes from the start of the regular file at path; a negative maxBytes reads
// the whole file.
FileStart ReadFileStart(const QString& path, qint64 maxBytes);

} // namespace rove
