/*
 * Builds the ordered list of search folders and returns the first match as an absolute path; the
 * executable's folder is added only once an application object exists, since its path needs one.
 */
#include "matrix/DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace rove {

QStringList DataFolders() {
    QStringList folders{QDir::currentPath()};
#ifdef ROVE_DATA_DIR
    folders.append(QStringLiteral(ROVE_DATA_DIR));
#endif
    if (QCoreApplication::instance())
        folders.append(QCoreApplication::applicationDirPath());
    return folders;
}

QString FindDataFile(const QString& name) {
    if (name.isEmpty())
        return {};
    for (const QString& folder : DataFolders()) {
        const QFileInfo file(QDir(folder), name);
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

} // namespace rove
