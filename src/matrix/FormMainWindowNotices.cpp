// What the status line tells besides the chosen pair: a refused request for a few seconds, and,
// while the port is open and nothing comes from the router, the device listened on and since
// when. The silence is checked by a timer and at every refresh; a frame seen is one counter read.

#include "link/RouterLink.h"
#include "log/Events.h"
#include "matrix/FormMainWindow.h"

#include <QDateTime>
#include <QTimer>

namespace rove {

namespace {
constexpr int kSilenceCheckMs = 500;
} // namespace

void FormMainWindow::createNotices() {
    noticeTimer_ = new QTimer(this);
    noticeTimer_->setObjectName(QStringLiteral("NoticeTimer"));
    noticeTimer_->setSingleShot(true);
    noticeTimer_->setInterval(kNoticeMs);
    connect(noticeTimer_, &QTimer::timeout, this, [this] {
        notice_.clear();
        refreshStatusLine();
    });
    silenceCheck_ = new QTimer(this);
    silenceCheck_->setObjectName(QStringLiteral("SilenceCheck"));
    silenceCheck_->setInterval(kSilenceCheckMs);
    connect(silenceCheck_, &QTimer::timeout, this, &FormMainWindow::refreshStatusLine);
}

void FormMainWindow::refuse(const QString& text) {
    events::RequestRefused(text);
    notice_ = text;
    noticeTimer_->start(); // a second refusal shows its own text for the whole time
    refreshStatusLine();
}

QString FormMainWindow::describeDestination(int row) const {
    return QStringLiteral("Destination %1 \"%2\"").arg(row + 1).arg(destinationName(row));
}

void FormMainWindow::listenFrom(bool portOpen) {
    portOpen_ = portOpen;
    framesHeard_ = link_.framesReceived();
    lastHeardMs_ = QDateTime::currentMSecsSinceEpoch();
    if (portOpen)
        silenceCheck_->start();
    else
        silenceCheck_->stop();
    refreshStatusLine();
}

void FormMainWindow::checkRouterSilence() {
    if (!portOpen_ || !silenceCheck_)
        return;
    const quint64 frames = link_.framesReceived();
    if (frames != framesHeard_) {
        framesHeard_ = frames;
        lastHeardMs_ = QDateTime::currentMSecsSinceEpoch();
    }
}

bool FormMainWindow::routerSilent() const {
    return portOpen_ && !link_.connectedShown() && link_.framesReceived() == framesHeard_ &&
           QDateTime::currentMSecsSinceEpoch() - lastHeardMs_ >= kSilenceMs;
}

} // namespace rove
