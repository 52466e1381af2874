#include "matrix/ConnectionDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

#include <algorithm>

namespace rove {

namespace {

QRect Twips(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

// A name in one of the two labels: wrapped at blanks when it fits that way, otherwise on one line
// that ends in an ellipsis, with the whole name as the tooltip.
void ShowNameIn(QLabel* label, const QString& name) {
    const QFontMetrics metrics(label->font());
    const QRect room = label->contentsRect();
    const QRect wrapped = metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, name);
    if (wrapped.width() <= room.width() && wrapped.height() <= room.height()) {
        label->setWordWrap(true);
        label->setText(name);
        return;
    }
    label->setWordWrap(false);
    label->setText(metrics.elidedText(name, Qt::ElideRight, room.width()));
    label->setToolTip(Qt::convertFromPlainText(name, Qt::WhiteSpaceNoWrap));
}

// Brings a start position into [low, high - length]; a length that does not fit starts at low.
int KeepWithin(int start, int length, int low, int high) {
    return std::max(low, std::min(start, high - length));
}

} // namespace

TwipsRect PlaceLinkDialog(int lineX1, int lineY1, const TwipsRect& mainWindow,
                          const TwipsRect& dialog, const TwipsRect& screen) {
    TwipsRect place = dialog;
    place.left = lineX1 + mainWindow.left;
    if (mainWindow.right() < place.right())
        place.left = mainWindow.width + mainWindow.left - place.width;
    place.top = lineY1 + mainWindow.top;
    if (Bottom(mainWindow) < Bottom(place))
        place.top = mainWindow.height + mainWindow.top - place.height;
    // a main window partly off the screen does not take the dialog with it
    place.left = KeepWithin(place.left, place.width, screen.left, screen.right());
    place.top = KeepWithin(place.top, place.height, screen.top, Bottom(screen));
    return place;
}

ConnectionDialog::ConnectionDialog(const QString& sourceName, const QString& destinationName)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmLink"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Make Connection"));
    setFixedSize(Twips(0, 0, kLinkDialogWidth, kLinkDialogHeight).size());

    QFont bold = font();
    bold.setBold(true);
    auto label = [&](const char* name, const QString& text, int top) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFont(bold);
        l->setAlignment(Qt::AlignCenter);
        l->setTextFormat(Qt::PlainText); // a name is shown as typed, never as markup
        l->setGeometry(Twips(120, top, 2865, 480));
        ShowNameIn(l, text);
        return l;
    };
    labelSource_ = label("LabelSource", sourceName, 120);
    labelDestination_ = label("LabelDestination", destinationName, 660);

    command1_ = new QPushButton(QStringLiteral("OK"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setGeometry(Twips(240, 1260, 1215, 375));
    command1_->setDefault(true);
    command2_ = new QPushButton(QStringLiteral("Cancel"), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    command2_->setGeometry(Twips(1650, 1260, 1215, 375));
    setTabOrder(command1_, command2_);

    connect(command1_, &QPushButton::clicked, this, &ConnectionDialog::accept);
    connect(command2_, &QPushButton::clicked, this, &ConnectionDialog::reject);
}

void ConnectionDialog::accept() {
    emit connectionConfirmed();
    QDialog::accept();
}

bool ConnectionDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        emit activated();
    return handled;
}

void ConnectionDialog::keyPressEvent(QKeyEvent* event) {
    // the buttons hold the focus and pass F1 and Esc on to the dialog
    if (event->key() == Qt::Key_F1) {
        emit helpRequested();
        return;
    }
    QDialog::keyPressEvent(event); // Enter: OK; Esc: Cancel
}

void ConnectionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    command1_->setFocus();
}

} // namespace rove
