#pragma once
// Files that the application names without a folder (the user manual, the layer button
// pictures) are looked up in the current working directory first, then in the data folder of
// the tree the executable is installed in, then in the installed data folder, then beside the
// executable.

#include <QString>
#include <QStringList>

namespace rove {

// The folders searched after the current working directory, in order: the data folder beside
// the executable's folder (<executable's folder>/../share/rove-vodev), the installed data
// folder (<prefix>/share/rove-vodev), then the executable's folder; the first and the last only
// when an application object exists.
QStringList DataFolders();

// The absolute path of the file found first, or an empty text when there is none. A name that
// carries a folder of its own ("pictures/a.slk", "/tmp/a.slk") is taken as it stands, relative
// to the current working directory, and not searched for elsewhere.
QString FindDataFile(const QString& name);

// The same lookup with the folders after the current working directory given.
QString FindDataFile(const QString& name, const QStringList& folders);

} // namespace rove
