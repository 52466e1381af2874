#pragma once
// The main window's two auxiliary windows, each shown beside it and existing at most once:
// the user manual window (ManualWindow) and the web page window (WebWindow). A window the operator
// closed is created afresh by the next request to show it.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

namespace rove {

class WebWindow;
class ManualWindow;

class AuxWindows : public QObject {
    Q_OBJECT
public:
    explicit AuxWindows(QObject* parent = nullptr);
    ~AuxWindows() override;

    // F1: the user manual window, created and loaded on first use, then brought to the front.
    void showManual();

    // The link label: the web page window with the main window's outer geometry (screen
    // pixels) and toolbar height, navigated to the address.
    void showWebSite(const QRect& mainFrameGeometry, int toolbarHeightPx, const QString& address);

    // The windows while they exist, otherwise null.
    ManualWindow* manualWindow() const;
    WebWindow* webWindow() const;

private:
    QPointer<ManualWindow> help_;
    QPointer<WebWindow> web_;
};

} // namespace rove
