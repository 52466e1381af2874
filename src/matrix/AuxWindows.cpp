#include "matrix/AuxWindows.h"

#include "matrix/HelpForm.h"
#include "matrix/WebForm.h"
#include "settings/DataFiles.h"

namespace rove {

AuxWindows::AuxWindows(QObject* parent) : QObject(parent) {
}

AuxWindows::~AuxWindows() {
    delete web_.data();
    delete help_.data();
}

HelpForm* AuxWindows::helpForm() const {
    return help_;
}

FrmWEB* AuxWindows::webForm() const {
    return web_;
}

void AuxWindows::showManual() {
    if (!help_)
        help_ = new HelpForm(FindDataFile(QString::fromLatin1(kManualFileName)));
    help_->present();
}

void AuxWindows::showWebSite(const QRect& mainFrameGeometry, int toolbarHeightPx,
                             const QString& address) {
    if (!web_)
        web_ = new FrmWEB(mainFrameGeometry, toolbarHeightPx, [this] { showManual(); });
    web_->showSite(mainFrameGeometry.size(), address);
}

} // namespace rove
