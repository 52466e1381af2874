#pragma once
// The web page window frmWEB ("Rove Electronics - Web Site"): the maker's web site in an
// embedded web view. It is placed beside the main window when it is created; every request
// to show it gives it the main window's size again and navigates again. F1 in it shows the
// user manual.

#include <QWidget>
#include <functional>

class QWebEngineView;

namespace rove {

class WebWindow : public QWidget {
    Q_OBJECT
public:
    // Places the new window relative to the main window (outer geometry in screen pixels) and
    // its toolbar: Left = main Left + 100 twips, Top = toolbar height + main Top + 100 twips.
    // showHelp runs on F1.
    WebWindow(const QRect& mainFrameGeometry, int toolbarHeightPx, std::function<void()> showHelp,
              QWidget* parent = nullptr);

    QWebEngineView* browser() const { return WebBrowser1_; }

    // Gives the window the main window's outer size, sizes the web view to it, navigates to the
    // address and shows the window non-modal in front. The window's place is left alone.
    void showSite(const QSize& mainFrameSize, const QString& address);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitBrowser(const QSize& outerSize);

    QWebEngineView* WebBrowser1_ = nullptr;
    std::function<void()> showHelp_;
};

} // namespace rove
