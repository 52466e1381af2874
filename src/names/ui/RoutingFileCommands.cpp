#include "names/ui/RoutingFileCommands.h"

#include "link/RouterLink.h"
#include "log/Events.h"
#include "names/RoutingFile.h"
#include "names/ui/RoutingFilePrompts.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace rove {

namespace {

QString S(const char* text) {
    return QString::fromLatin1(text);
}

bool HasExtension(const QString& path) {
    return QFileInfo(path).fileName().contains(QLatin1Char('.'));
}

QString WithExtension(const QString& path) {
    return path + QStringLiteral(".sav");
}

// Shows the busy pointer for as long as it lives.
class BusyPointer {
public:
    explicit BusyPointer(RoutingFilePrompts& prompts) : prompts_(prompts) {
        prompts_.setBusy(true);
    }
    ~BusyPointer() { prompts_.setBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    RoutingFilePrompts& prompts_;
};

} // namespace

RoutingFileCommands::RoutingFileCommands(RouterLink& link, SettingsStore& settings,
                                         RoutingFilePrompts& prompts, QWidget* parent)
    : link_(link), settings_(settings), prompts_(prompts), parent_(parent) {
}

QString RoutingFileCommands::startFolder() const {
    const QString stored = settings_.read(S(kRoutingFolderSection), S(kRoutingFolderKey));
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void RoutingFileCommands::rememberFolder(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir())
        settings_.write(S(kRoutingFolderSection), S(kRoutingFolderKey), folder);
}

QString RoutingFileCommands::AskRoutingFileName(const QString& defaultName) {
    FileDialogRequest request;
    request.title = S(kSaveRoutingTitle);
    request.filter = S(kRoutingFileFilter);
    request.folder = startFolder();
    request.fileName = defaultName;
    request.save = true;
    QString path = prompts_.askFileName(parent_, request);
    if (path.isEmpty())
        return {};
    if (!HasExtension(path))
        path = WithExtension(path);
    rememberFolder(path);
    return path;
}

bool RoutingFileCommands::SaveRoutingFile(const QString& path) {
    QString error;
    bool saved = false;
    {
        BusyPointer busy(prompts_);
        saved = rove::SaveRoutingFile(path, link_.state(), &error);
    }
    events::RoutingFileSaved(path, saved, error);
    if (!saved)
        prompts_.warn(parent_, error);
    return saved;
}

void RoutingFileCommands::SaveFileAs() {
    const QString name = AskRoutingFileName(QStringLiteral("Untitled.sav"));
    if (!name.isEmpty())
        SaveRoutingFile(name);
    link_.ensurePortOpen();
}

void RoutingFileCommands::OpenFile() {
    FileDialogRequest request;
    request.title = S(kOpenRoutingTitle);
    request.filter = S(kRoutingFileFilter);
    for (;;) {
        request.folder = startFolder();
        QString path = prompts_.askFileName(parent_, request);
        if (path.isEmpty())
            return;
        // a name typed without an extension means the ".sav" file, unless it is there as typed
        if (!HasExtension(path) && !QFileInfo::exists(path))
            path = WithExtension(path);
        filename_ = path;
        rememberFolder(path);
        if (!QFileInfo::exists(path)) {
            prompts_.warn(parent_, QDir::toNativeSeparators(path) + QStringLiteral(" not found!"));
            continue;
        }
        // a folder, a named pipe or a device is there but is no file: the read says which
        const RoutingFileRead read = ReadRoutingFile(path);
        if (!read.ok()) {
            prompts_.warn(parent_, read.error);
            return;
        }
        HoldLoadedRouting(link_.state(), link_.timers().loadDelay, read.routing);
        events::RoutingFileLoaded(path);
        return;
    }
}

} // namespace rove
