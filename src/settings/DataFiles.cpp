#include "settings/DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace rove {

namespace {

QString ExistingFile(const QFileInfo& info) {
    return info.isFile() ? info.absoluteFilePath() : QString();
}

} // namespace

QStringList DataFolders() {
    QStringList folders;
    // the installed tree wherever it was put (a package unpacked into a staging root, a prefix
    // other than the one built for): <prefix>/bin/rove-vodev finds <prefix>/share/rove-vodev
    if (QCoreApplication::instance())
        folders << QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                   QStringLiteral("/../share/rove-vodev"));
#ifdef ROVE_DATA_DIR
    folders << QStringLiteral(ROVE_DATA_DIR);
#endif
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    return folders;
}

QString FindDataFile(const QString& name) {
    return FindDataFile(name, DataFolders());
}

QString FindDataFile(const QString& name, const QStringList& folders) {
    if (name.isEmpty())
        return {};
    if (name != QFileInfo(name).fileName())
        return ExistingFile(QFileInfo(name));
    const QString here = ExistingFile(QFileInfo(QDir::current(), name));
    if (!here.isEmpty())
        return here;
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QString there = ExistingFile(QFileInfo(QDir(folder), name));
        if (!there.isEmpty())
            return there;
    }
    return {};
}

} // namespace rove
