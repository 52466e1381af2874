#pragma once
// Small file helpers of the tests: whole files read and written, and the working directory
// moved for the rest of a test.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace rove::test {

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Runs the rest of a test with the working directory at a folder, and goes back after it.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const QString& path) : old_(QDir::currentPath()) {
        QDir::setCurrent(path);
    }
    ~WorkingDirectory() { QDir::setCurrent(old_); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    QString old_;
};

} // namespace rove::test
