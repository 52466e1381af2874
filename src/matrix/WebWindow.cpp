#include "matrix/WebWindow.h"

#include <QResizeEvent>
#include <QShortcut>
#include <QUrl>
#include <QWebEngineView>

namespace rove {

namespace {

// Designed places and sizes are in twips, 15 to a logical pixel.
constexpr int Px(int twips) {
    return qRound(twips / 15.0);
}

constexpr int Twips(int pixels) {
    return pixels * 15;
}

// The web view leaves this much of the window's outer size for the frame and the caption.
constexpr int kBrowserWidthMargin = 100;
constexpr int kBrowserHeightMargin = 480;
constexpr int kOffsetFromMain = 100;

} // namespace

WebWindow::WebWindow(const QRect& mainFrameGeometry, int toolbarHeightPx,
                     std::function<void()> showHelp, QWidget* parent)
    : QWidget(parent, Qt::Window), showHelp_(std::move(showHelp)) {
    setObjectName(QStringLiteral("frmWEB"));
    setWindowTitle(QStringLiteral("Rove Electronics - Web Site"));
    setAttribute(Qt::WA_DeleteOnClose);

    WebBrowser1_ = new QWebEngineView(this);
    WebBrowser1_->setObjectName(QStringLiteral("WebBrowser1"));

    // The web view holds the keyboard focus; a window shortcut sees F1 there as well.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] {
        if (showHelp_)
            showHelp_();
    });

    const int top = Px(Twips(toolbarHeightPx) + Twips(mainFrameGeometry.top()) + kOffsetFromMain);
    const int left = Px(Twips(mainFrameGeometry.left()) + kOffsetFromMain);
    move(left, top);
}

void WebWindow::showSite(const QSize& mainFrameSize, const QString& address) {
    // The outer size is what the frame adds to the client area; the platform window knows it.
    if (!testAttribute(Qt::WA_WState_Created))
        create();
    const QSize frame = frameGeometry().size() - size();
    resize(mainFrameSize - frame);
    fitBrowser(mainFrameSize);
    WebBrowser1_->setUrl(QUrl::fromUserInput(address));
    show();
    raise();
    activateWindow();
}

void WebWindow::fitBrowser(const QSize& outerSize) {
    WebBrowser1_->setGeometry(0, 0, Px(Twips(outerSize.width()) - kBrowserWidthMargin),
                              Px(Twips(outerSize.height()) - kBrowserHeightMargin));
}

void WebWindow::resizeEvent(QResizeEvent* event) {
    // The web view follows the operator's resizing with the same margins.
    QWidget::resizeEvent(event);
    fitBrowser(event->size() + (frameGeometry().size() - size()));
}

} // namespace rove
