// The loss of the router line in the main window: a plain-text note in the toolbar strip beside
// "Connected" that names the device and says that the application is opening it again. It stands
// until the device is open again or the operator takes the port over; nothing stops the operator.

#include "matrix/FormMainWindow.h"

#include <QLabel>
#include <algorithm>

namespace rove {

namespace {
constexpr int kGapPx = 8;
} // namespace

void FormMainWindow::lineLost(const QString& device, const QString& reason) {
    if (!linkMessage_) {
        linkMessage_ = new QLabel(labelPCEnable_->parentWidget());
        linkMessage_->setObjectName(QStringLiteral("LabelLinkMessage"));
        linkMessage_->setTextFormat(Qt::PlainText); // a device name is text, never markup
        linkMessage_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        linkMessage_->setStyleSheet(
            QStringLiteral("background-color: rgb(255, 226, 160); color: black; padding: 0 4px;"
                           " border: 1px solid rgb(200, 150, 60);"));
    }
    const QString text =
        reason.isEmpty()
            ? QStringLiteral("%1 was lost. Trying to open it again...").arg(device)
            : QStringLiteral("%1 was lost (%2). Trying to open it again...").arg(device, reason);
    linkMessage_->setToolTip(text);
    // between "Connected" and the link label at the right end of the strip
    const QRect indicator = labelPCEnable_->geometry();
    const int left = indicator.right() + kGapPx;
    const int right = linkLabel_->x() - kGapPx;
    const int width = std::max(right - left, indicator.width());
    linkMessage_->setGeometry(left, indicator.top(), width, indicator.height());
    linkMessage_->setText(
        linkMessage_->fontMetrics().elidedText(text, Qt::ElideMiddle, width - 2 * kGapPx));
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
