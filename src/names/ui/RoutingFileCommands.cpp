/*
 * Carries out the routing-file commands against the router link's reported state. Saving asks for
 * a path, writes the file under the busy pointer, logs the outcome and warns on failure. Opening
 * asks until an existing path or a cancel, reads the file, and shows a preview whose comparison is
 * made once, when it opens. An Apply there records an Approved entry and hands the routing to
 * Load_delay. The link then calls applyApproved, which turns the changes into requests and starts
 * the single-shot give-up timer; its timeout runs finishApply, which gives up and reports what the
 * router did not carry out.
 */
#include "names/ui/RoutingFileCommands.h"

#include "link/RouterLink.h"
#include "log/Events.h"
#include "names/NameProvider.h"
#include "names/Names.h"
#include "names/RoutingFile.h"
#include "names/ui/RoutingFilePreview.h"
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

// Only the file name is searched, so a dot in a folder name does not count: "D:/show.v2/routing"
// has none and becomes "routing.sav", while "routing." counts as having one.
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

// The names of a run without a main window: the default ones.
class DefaultNames final : public NameProvider {
public:
    QString sourceName(int row) const override { return DefaultSourceName(row); }
    QString destinationName(int row) const override { return DefaultDestinationName(row); }
};

const DefaultNames gDefaultNames;

// "Destination  9 "Studio B" (locked): video: source  3 "Cam 3" to source  7 "Cam 7"" per
// layer, one line each, for the event log.
QStringList LogLines(const QList<DestinationChange>& changes, const QString& why, bool avRs422,
                     const NameProvider& names) {
    // One line per changed layer, not per destination: a destination with video and audio 1
    // changed gives two lines; an empty list gives none.
    QStringList lines;
    for (const DestinationChange& change : changes) {
        for (const LayerChange& layer : change.layers)
            lines << QStringLiteral("%1 (%2): %3")
                         .arg(DestinationText(change.destination, names), why,
                              LayerChangeText(layer, avRs422, names));
    }
    return lines;
}

} // namespace

RoutingFileCommands::RoutingFileCommands(RouterLink& link, SettingsStore& settings,
                                         RoutingFilePrompts& prompts, QWidget* parent,
                                         const NameProvider* names)
    : link_(link), settings_(settings), prompts_(prompts), parent_(parent),
      names_(names ? *names : gDefaultNames) {
    giveUp_.setSingleShot(true);
    giveUp_.setInterval(kApplyGiveUpMs);
    QObject::connect(&giveUp_, &QTimer::timeout, [this] { finishApply(); });
    // Load_delay calls this instead of any earlier handler; the destructor clears it first, so the
    // link cannot call the lambda that captured this once the object is gone.
    link_.onApplyLoadedRouting = [this] { applyApproved(); };
}

RoutingFileCommands::~RoutingFileCommands() {
    link_.onApplyLoadedRouting = nullptr;
    // The preview has no parent widget, so nothing else deletes it; the QPointer is null when it
    // already deleted itself on close, and deleting null does nothing.
    delete preview_.data();
}

RoutingFilePreview* RoutingFileCommands::preview() const {
    // a closed preview goes at the next turn of the event loop
    return preview_ && preview_->isVisible() ? preview_.data() : nullptr;
}

QString RoutingFileCommands::startFolder() const {
    // A stored folder is used only while it still exists; otherwise the documents folder, or the
    // home folder when the platform reports none.
    const QString stored = settings_.read(S(kRoutingFolderSection), S(kRoutingFolderKey));
    if (!stored.isEmpty() && QFileInfo(stored).isDir())
        return stored;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

void RoutingFileCommands::rememberFolder(const QString& path) {
    // Keeps the folder of the chosen file; a folder that does not exist, as in a mistyped path,
    // leaves the setting as it was.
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
    // An empty path means cancel; the extension is added after the dialog, so "routing" comes back
    // as "routing.sav" and "routing.txt" as typed.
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
        // The block ends the busy pointer before the event is logged and before any warning box
        // appears.
        BusyPointer busy(prompts_);
        // Qualified with rove:: because inside this member an unqualified SaveRoutingFile would
        // name the member itself.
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
        // Read anew on each pass, so after a path that was not found the dialog opens in the
        // folder just remembered, if it exists.
        request.folder = startFolder();
        QString path = prompts_.askFileName(parent_, request);
        if (path.isEmpty())
            return;
        // a name typed without an extension means the ".sav" file, unless it is there as typed
        if (!HasExtension(path) && !QFileInfo::exists(path))
            path = WithExtension(path);
        // Set before the existence check, so filename() also reports a path that turned out to be
        // missing.
        filename_ = path;
        rememberFolder(path);
        if (!QFileInfo::exists(path)) {
            prompts_.warn(parent_, QDir::toNativeSeparators(path) + QStringLiteral(" not found!"));
            // A missing file asks again; a failed read below ends the command without asking.
            continue;
        }
        // a folder, a named pipe or a device is there but is no file: the read says which
        const RoutingFileRead read = ReadRoutingFile(path);
        if (!read.ok()) {
            prompts_.warn(parent_, read.error);
            return;
        }
        events::RoutingFileLoaded(path);
        showPreview(path, read.routing);
        return;
    }
}

void RoutingFileCommands::showPreview(const QString& path, const QByteArray& routing) {
    const CrosspointState& state = link_.state();
    // Compared once, against the state at opening; Apply uses this result, captured by value, even
    // if the router changed while the preview was open.
    const RoutingFileChanges changes = CompareRoutingFile(routing, state);
    // Only one preview at a time: an earlier one, open or hidden, is deleted first.
    delete preview_.data();
    preview_ = new RoutingFilePreview(path, changes, state.AvRs422Mode, link_.isConnected(), names_,
                                      parent_);
    // Both connections use the preview as context, so they go with it. Apply closes it through
    // accept, so only Cancel, Close, Esc or the close box log the file as not applied.
    QObject::connect(preview_, &RoutingFilePreview::applyChosen, preview_,
                     [this, path, routing, changes] { approve(path, routing, changes); });
    QObject::connect(preview_, &QDialog::rejected, preview_,
                     [path] { events::RoutingFileNotApplied(path); });
    if (holdWindow)
        holdWindow(preview_);
    preview_->show();
}

void RoutingFileCommands::approve(const QString& path, const QByteArray& routing,
                                  const RoutingFileChanges& changes) {
    giveUp_.stop(); // a report still due for an earlier file is given at once
    // An earlier approval, whether or not Load_delay has applied it yet, is reported and cleared
    // before the new one takes its place.
    if (approved_)
        finishApply();
    approved_ = Approved{path, changes, {}};
    events::RoutingFileApproved(path, int(changes.toApply.size()));
    // Load_delay applies it once the link is quiet
    HoldLoadedRouting(link_.state(), link_.timers().loadDelay, routing);
}

void RoutingFileCommands::applyApproved() {
    CrosspointState& state = link_.state();
    // The held load counts as taken whether or not an approval is waiting.
    state.LoadPending = false;
    if (!approved_)
        return;
    // Destinations locked since the preview get no request and are kept here for finishApply.
    approved_->lockedAtApply = RequestRoutingChanges(state, approved_->changes.toApply);
    giveUp_.start();
}

void RoutingFileCommands::finishApply() {
    giveUp_.stop();
    if (!approved_)
        return;
    const Approved done = *approved_;
    // Cleared before any report, so a later timeout or call finds nothing left to report twice.
    approved_.reset();
    CrosspointState& state = link_.state();
    const bool avRs422 = state.AvRs422Mode;
    QList<DestinationChange> locked = done.changes.locked;
    QList<DestinationChange> sent;
    for (const DestinationChange& change : done.changes.toApply)
        (done.lockedAtApply.contains(change.destination) ? locked : sent).append(change);
    const QList<DestinationChange> unconfirmed = UnconfirmedChanges(sent, state);
    GiveUpChanges(state, unconfirmed);

    const QStringList notApplied =
        LogLines(locked, QStringLiteral("locked, skipped"), avRs422, names_) +
        LogLines(unconfirmed, QStringLiteral("not confirmed by the router, given up"), avRs422,
                 names_);
    // The applied count is the sent entries less the unconfirmed ones: 4 sent with 1 unconfirmed
    // logs 3.
    events::RoutingFileApplied(done.path, int(sent.size() - unconfirmed.size()), notApplied);
    if (notApplied.isEmpty())
        return;
    QStringList text{QStringLiteral("The routing file %1 was not applied in full.")
                         .arg(QDir::toNativeSeparators(done.path))};
    if (!locked.isEmpty()) {
        text << QString() << QStringLiteral("Locked, skipped:");
        for (const DestinationChange& change : locked)
            text << ChangeLines(change, avRs422, names_);
    }
    if (!unconfirmed.isEmpty()) {
        text << QString() << QStringLiteral("Not confirmed by the router, given up:");
        for (const DestinationChange& change : unconfirmed)
            text << ChangeLines(change, avRs422, names_);
    }
    prompts_.warn(parent_, text.join(QLatin1Char('\n')));
}

} // namespace rove
