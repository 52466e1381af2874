#pragma once
// Files the application names without a folder (the layer button pictures, the user manual):
// looked up in the current working directory first, then in the installed data folder, then
// beside the executable, so that a build-tree run and a start from a desktop menu find them too.

#include <QString>
#include <QStringList>

namespace rove {

// The folders searched, in order.
QStringList DataFolders();
// The full path of the first existing file of that name, or empty text when there is none.
QString FindDataFile(const QString& name);

} // namespace rove
