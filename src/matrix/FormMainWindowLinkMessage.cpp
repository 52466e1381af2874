// The line's trouble in the main window: a plain-text note in the toolbar strip, in the place of
// "Connected", that names the device and says what happened: the line was lost, or the port is
// busy with another program; either way the application keeps trying to open it. It stands until
// the device is open again or the operator takes the port over; nothing stops the operator.
//
// The note fits its place: when the whole text does not, the device's path is shortened in its
// middle so that what happened stays readable, and only a text that still does not fit wraps.
// The whole text is always the note's tooltip.

#include "matrix/FormMainWindow.h"

#include <QLabel>
#include <QToolBar>
#include <algorithm>

namespace rove {

namespace {

constexpr int kGapPx = 8;
// the note's padding and border, both sides
constexpr int kFramePx = 2 * (4 + 1);

QString FitDeviceText(const QFontMetrics& metrics, const QString& device, const QString& tail,
                      int room) {
    const QString whole = device + tail;
    if (metrics.horizontalAdvance(whole) <= room)
        return whole;
    // the device keeps at least a third of the room; what happened then wraps below it
    const int forDevice = std::max(room - metrics.horizontalAdvance(tail), room / 3);
    return metrics.elidedText(device, Qt::ElideMiddle, forDevice) + tail;
}

} // namespace

void FormMainWindow::lineLost(const QString& device, const QString& reason) {
    showLinkMessage(device,
                    reason.isEmpty()
                        ? QStringLiteral(" was lost. Trying to open it again...")
                        : QStringLiteral(" was lost (%1). Trying to open it again...").arg(reason));
}

void FormMainWindow::lineBusy(const QString& device) {
    showLinkMessage(device, QStringLiteral(" is busy (in use by another program); retrying"));
}

void FormMainWindow::showLinkMessage(const QString& device, const QString& tail) {
    if (!linkMessage_) {
        linkMessage_ = new QLabel(labelPCEnable_->parentWidget());
        linkMessage_->setObjectName(QStringLiteral("LabelLinkMessage"));
        linkMessage_->setTextFormat(Qt::PlainText); // a device name is text, never markup
        linkMessage_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        linkMessage_->setStyleSheet(
            QStringLiteral("background-color: rgb(255, 226, 160); color: black; padding: 0 4px;"
                           " border: 1px solid rgb(200, 150, 60);"));
    }
    linkMessageDevice_ = device; // placed again when the window zooms
    linkMessageTail_ = tail;
    linkMessage_->setFont(labelPCEnable_->font()); // the type of the strip, zoomed with it
    linkMessage_->setToolTip(device + tail);
    // From the toolbar's buttons to the link label at the right end of the strip, over the
    // place of "Connected": the link waits for as long as the note stands, so "Connected" is
    // hidden meanwhile.
    const QRect indicator = labelPCEnable_->geometry();
    const int left = std::min(toolbar_->geometry().right() + kGapPx, indicator.left());
    const int right = linkLabel_->x() - kGapPx;
    const int width = std::max(right - left, indicator.width());
    const int room = width - kFramePx;
    const QString text = FitDeviceText(linkMessage_->fontMetrics(), device, tail, room);
    const bool wraps = linkMessage_->fontMetrics().horizontalAdvance(text) > room;
    linkMessage_->setWordWrap(wraps);
    linkMessage_->setText(text);
    const int height = wraps ? std::max(indicator.height(), linkMessage_->heightForWidth(width))
                             : indicator.height();
    linkMessage_->setGeometry(left, indicator.top(), width, height);
    linkMessage_->show();
    linkMessage_->raise();
}

void FormMainWindow::lineLostCleared() {
    if (linkMessage_) {
        linkMessage_->hide();
        linkMessage_->clear();
    }
}

} // namespace rove
