/*
 * Builds the window that shows what a compared routing file would change and lets the operator
 * apply it or not. The constructor fills a plain-text summary, a read-only list in a fixed-width
 * font from PreviewLines, and a row of plain buttons: Apply and Cancel when there are changes,
 * only Close when there are none. Apply emits applyChosen and then accepts, while Cancel or Close
 * reject. No button is default, and an event filter makes Return or Enter press only the button
 * that has the focus. The window has no parent, deletes itself when closed, and centres on the
 * main window each time it is shown.
 */
#include "names/ui/RoutingFilePreview.h"

#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rove {

namespace {

// Singular only for 1: 0 gives "0 destinations".
QString Destinations(int n) {
    return n == 1 ? QStringLiteral("1 destination") : QStringLiteral("%1 destinations").arg(n);
}

} // namespace

QStringList PreviewLines(const RoutingFileChanges& changes, bool avRs422,
                         const NameProvider& names) {
    // Each section appears only when it has entries and ends with a blank line; the count line is
    // always there. With nothing to change and 12 destinations matching, the list is just "12
    // destinations already as in the file.", plus the data-layer note when it applies.
    QStringList lines;
    if (!changes.toApply.isEmpty()) {
        lines << QStringLiteral("To change:");
        for (const DestinationChange& change : changes.toApply)
            lines << ChangeLines(change, avRs422, names);
        lines << QString();
    }
    if (!changes.locked.isEmpty()) {
        lines << QStringLiteral("Locked, will be skipped:");
        for (const DestinationChange& change : changes.locked)
            lines << ChangeLines(change, avRs422, names);
        lines << QString();
    }
    lines
        << QStringLiteral("%1 already as in the file.").arg(Destinations(changes.alreadyAsInFile));
    if (changes.dataLayerKept)
        lines << QStringLiteral("The data layer is not restored from a routing file in the "
                                "AV_and_RS422 mode: it stays as it is.");
    return lines;
}

RoutingFilePreview::RoutingFilePreview(const QString& path, const RoutingFileChanges& changes,
                                       bool avRs422, bool connected, const NameProvider& names,
                                       QWidget* mainWindow)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::CustomizeWindowHint),
      changes_(changes), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmRoutingFilePreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Apply Routing Switcher File"));
    resize(640, 440);

    const QString file = QDir::toNativeSeparators(path);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("LabelPreviewSummary"));
    summary_->setTextFormat(Qt::PlainText); // a path or a name is text, never markup
    summary_->setWordWrap(true);
    // Counts destinations, not layers: two layers changed on one destination count once.
    const int count = int(changes.toApply.size());
    // With nothing to apply and locked destinations present, the text adds that only the unlocked
    // ones already match.
    if (changes.nothingToApply())
        summary_->setText(QStringLiteral("%1\nNothing to change: the router is already as in "
                                         "the file%2.")
                              .arg(file, changes.locked.isEmpty()
                                             ? QString()
                                             : QStringLiteral(" on every destination that is "
                                                              "not locked")));
    else
        summary_->setText(QStringLiteral("%1\nApply changes %2 on the router. Nothing is sent "
                                         "before Apply.")
                              .arg(file, Destinations(count)));

    // Warned only when Apply is offered; with nothing to apply, the connection does not matter.
    if (!connected && !changes.nothingToApply())
        summary_->setText(summary_->text() +
                          QStringLiteral("\nThe router is not connected: an apply now does not "
                                         "reach it. Wait for \"Connected\"."));

    list_ = new QPlainTextEdit(this);
    list_->setObjectName(QStringLiteral("txtChanges"));
    list_->setReadOnly(true);
    list_->setTabChangesFocus(true);
    list_->setLineWrapMode(QPlainTextEdit::NoWrap);
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setPlainText(PreviewLines(changes, avRs422, names).join(QLatin1Char('\n')));

    // plain buttons in a row: a button box would make "Apply" the default button when shown
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (!changes.nothingToApply()) {
        applyButton_ = new QPushButton(QStringLiteral("Apply"), this);
        applyButton_->setObjectName(QStringLiteral("cmdApply"));
        cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
        cancelButton_->setObjectName(QStringLiteral("cmdCancel"));
        buttons->addWidget(applyButton_);
        connect(applyButton_, &QPushButton::clicked, this, &RoutingFilePreview::apply);
    } else {
        cancelButton_ = new QPushButton(QStringLiteral("Close"), this);
        cancelButton_->setObjectName(QStringLiteral("cmdClose"));
    }
    buttons->addWidget(cancelButton_);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    // No default button: Enter on the list does nothing, whatever had the focus before. Enter
    // on a button presses that button (one that is not autoDefault ignores it by itself).
    for (QPushButton* button : {applyButton_, cancelButton_}) {
        if (button) {
            button->setAutoDefault(false);
            button->setDefault(false);
            button->installEventFilter(this);
        }
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    list_->setFocus();
}

QString RoutingFilePreview::summaryText() const {
    return summary_->text();
}

QString RoutingFilePreview::listText() const {
    return list_->toPlainText();
}

// The signal comes first, so its connection runs approve while the window is still there; accept
// then closes it without emitting rejected.
void RoutingFilePreview::apply() {
    emit applyChosen();
    accept();
}

bool RoutingFilePreview::eventFilter(QObject* watched, QEvent* event) {
    auto* button = qobject_cast<QPushButton*>(watched);
    // Only key presses on this window's own buttons are handled; everything else goes to QDialog.
    if (button && (button == applyButton_ || button == cancelButton_) &&
        event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            button->click();
            // Consumed, so the key reaches neither the button nor the dialog's own Enter handling.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RoutingFilePreview::showEvent(QShowEvent* event) {
    if (mainWindow_) { // centred on the main window
        const QRect main = mainWindow_->frameGeometry();
        // Example: main frame at left 100 and width 800, window width 640: left = 100 + 400 - 320
        // = 180.
        move(main.left() + main.width() / 2 - width() / 2,
             main.top() + main.height() / 2 - height() / 2);
    }
    QDialog::showEvent(event);
    // Set after the base call, so each show starts with the focus in the list.
    list_->setFocus();
}

} // namespace rove
