// The panel editor's file commands: "SAVE To File" and "LOAD From File" with their dialogs.

#include "panels/ui/PanelEditorWindow.h"

#include "panels/PanelFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

namespace rove {

namespace {

// The window takes no input while a file command runs, and is enabled again however the
// command ends.
class FileCommandScope {
public:
    FileCommandScope(QWidget* window, bool& running) : window_(window), running_(running) {
        running_ = true;
        window_->setEnabled(false);
    }
    ~FileCommandScope() {
        window_->setEnabled(true);
        running_ = false;
    }
    FileCommandScope(const FileCommandScope&) = delete;
    FileCommandScope& operator=(const FileCommandScope&) = delete;

private:
    QWidget* window_;
    bool& running_;
};

class BusyPointer {
public:
    BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

PanelFileDialog Dialog(PanelFileDialog::Kind kind, const char* title, const QString& folder,
                       const QString& fileName) {
    PanelFileDialog d;
    d.kind = kind;
    d.title = QLatin1String(title);
    d.filter = QLatin1String(kPanelFileFilter);
    d.folder = folder;
    d.fileName = fileName;
    return d;
}

} // namespace

QString PanelEditorWindow::GetFileName(const QString& defaultName) {
    QString path = runFileDialog(Dialog(PanelFileDialog::Kind::Save, "Save Control Panel File",
                                        PanelFolder(hooks_.settings), defaultName));
    if (path.isEmpty())
        return {};
    path = WithPanelFileSuffix(path);
    RememberPanelFolder(hooks_.settings, path);
    return path;
}

bool PanelEditorWindow::SaveFileAs(const QString& path) {
    QString error;
    bool written = false;
    {
        BusyPointer busy;
        written = WritePanelFile(path, panel_.PanelData, error);
    }
    if (!written)
        message(error);
    return written;
}

void PanelEditorWindow::Save_file_Click() {
    FileCommandScope scope(this, fileCommand_);
    const QString path = GetFileName(QStringLiteral("Untitled.cpf"));
    if (!path.isEmpty())
        SaveFileAs(path);
}

void PanelEditorWindow::Load_file_Click() {
    FileCommandScope scope(this, fileCommand_);
    for (;;) {
        QString path = runFileDialog(Dialog(PanelFileDialog::Kind::Open, "Open Control Panel File",
                                            PanelFolder(hooks_.settings), QString()));
        if (path.isEmpty())
            return; // cancelled: the map stays as it is
        if (!QFileInfo::exists(path))
            path = WithPanelFileSuffix(path); // a name typed without its extension
        if (QFileInfo(QFileInfo(path).absolutePath()).isDir())
            RememberPanelFolder(hooks_.settings, path); // the dialog comes back there
        const QFileInfo file(path);
        if (!file.exists()) {
            message(QDir::toNativeSeparators(path) + QStringLiteral(" not found!"));
            continue; // the dialog again, until a file is picked or the operator cancels
        }
        // a folder, a pipe or a device is refused by the read itself, which never waits on one
        takeMap(path, ReadPanelFile(path));
        return;
    }
}

void PanelEditorWindow::takeMap(const QString& path, const PanelFileContent& content) {
    switch (content.status) {
    case PanelFileContent::Status::Loaded:
        // neither the type nor the visible buttons change; hidden buttons get captions too
        panel_.PanelData = content.map;
        setAllCaptions();
        return;
    case PanelFileContent::Status::TooShort:
        message(PanelFileErrorText(
            path, QStringLiteral("This is not a control panel file: it is shorter than %1 bytes. "
                                 "The map was not changed.")
                      .arg(kPanelSlots)));
        return;
    case PanelFileContent::Status::BadValue:
        message(BadPanelFileText(path, content.badSlot, content.badByte));
        return;
    case PanelFileContent::Status::OpenFailed:
        message(PanelFileErrorText(path, content.error));
        return;
    }
}

} // namespace rove
