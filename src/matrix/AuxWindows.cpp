/*
 * Creates the manual and web page windows on first request and keeps them in guarded pointers, so
 * a window destroyed elsewhere reads as null and the next request builds it anew; the web window's
 * callback opens the manual.
 */
#include "matrix/AuxWindows.h"

#include "matrix/ManualWindow.h"
#include "matrix/WebWindow.h"
#include "settings/DataFiles.h"

namespace rove {

AuxWindows::AuxWindows(QObject* parent) : QObject(parent) {
}

AuxWindows::~AuxWindows() {
    // A window already destroyed leaves null here, and deleting null does nothing.
    delete web_.data();
    delete help_.data();
}

ManualWindow* AuxWindows::manualWindow() const {
    return help_;
}

WebWindow* AuxWindows::webWindow() const {
    return web_;
}

void AuxWindows::showManual() {
    if (!help_)
        help_ = new ManualWindow(FindDataFile(QString::fromLatin1(kManualFileName)));
    help_->present();
}

void AuxWindows::showWebSite(const QRect& mainFrameGeometry, int toolbarHeightPx,
                             const QString& address) {
    if (!web_)
        web_ = new WebWindow(mainFrameGeometry, toolbarHeightPx, [this] { showManual(); });
    web_->showSite(mainFrameGeometry.size(), address);
}

} // namespace rove
