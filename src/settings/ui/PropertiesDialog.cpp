#include "settings/ui/PropertiesDialog.h"

#include "link/RouterLink.h"
#include "matrix/Twips.h"
#include "settings/RouterMode.h"
#include "settings/SettingsStore.h"
#include "settings/ui/FitCaption.h"
#include "settings/ui/WarningBox.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <utility>

namespace rove {

namespace {

QRect Twips(int left, int top, int width, int height) {
    return PxRect({left, top, width, height});
}

// An option button keeps its designed place but never cuts its text: the font of the platform
// may need more room than the designed one.
void PlaceOption(QRadioButton* option, const QRect& designed) {
    QRect r = designed;
    r.setSize(r.size().expandedTo(option->sizeHint()));
    option->setGeometry(r);
}

QString S(const char* text) {
    return QString::fromLatin1(text);
}

} // namespace

PropertiesDialog::PropertiesDialog(RouterLink& link, SettingsStore& settings, PropertiesHooks hooks,
                                   QWidget* parent)
    : QDialog(parent), link_(link), settings_(settings), hooks_(std::move(hooks)) {
    build();
    LoadPropertySettings(); // the device row may widen the dialog
    placeOver(parent);
}

void PropertiesDialog::build() {
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("Properties"));
    // fixed size, a close box but no minimize or maximize button
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // the designed client area, grown by the device row
    setFixedSize(Px(2850), Px(3045 + kDeviceRowHeight));

    tabSettings_ = new QTabWidget(this);
    tabSettings_->setObjectName(QStringLiteral("tabSettings"));
    tabSettings_->setGeometry(Twips(120, 0, 2625, 2895 + kDeviceRowHeight));
    // the frame is the tab's client area, so it sits at the client origin in front of the tabs
    fraSettings_ = new QFrame;
    fraSettings_->setObjectName(QStringLiteral("fraSettings"));
    fraSettings_->setFrameShape(QFrame::NoFrame);
    tabSettings_->addTab(fraSettings_, QStringLiteral("Properties"));

    label1_ = new QLabel(QStringLiteral("Comm Port"), fraSettings_);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setWordWrap(true);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label1_->setGeometry(FittedLabelRect(label1_, Twips(120, 120, 495, 435)));

    cboPort_ = new QComboBox(fraSettings_);
    cboPort_->setObjectName(QStringLiteral("cboPort"));
    cboPort_->setEditable(false);
    cboPort_->setGeometry(Twips(720, 240, 1425, 315));
    label1_->setBuddy(cboPort_);

    option1_ = new QRadioButton(QStringLiteral("Video, Audio1, Audio2"), fraSettings_);
    option1_->setObjectName(QStringLiteral("Option1"));
    PlaceOption(option1_, Twips(120, 840, 2055, 375));
    option2_ = new QRadioButton(QStringLiteral("Video, Audio1+2, Data"), fraSettings_);
    option2_->setObjectName(QStringLiteral("Option2"));
    PlaceOption(option2_, Twips(120, 1320, 2055, 195));

    cmdOK_ = new QPushButton(QStringLiteral("OK"), fraSettings_);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setGeometry(Twips(0, 1920, 1080, 300));
    cmdOK_->setDefault(true);
    cmdOK_->setAutoDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), fraSettings_);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel_->setGeometry(Twips(1200, 1920, 1080, 300));
    cmdCancel_->setAutoDefault(false);

    buildDeviceRow();

    QWidget::setTabOrder(tabSettings_, cboPort_);
    QWidget::setTabOrder(cboPort_, cboDevice_);
    QWidget::setTabOrder(cboDevice_, cmdCancel_);
    QWidget::setTabOrder(cmdCancel_, cmdOK_);
    QWidget::setTabOrder(cmdOK_, option1_);
    QWidget::setTabOrder(option1_, option2_);

    connect(cmdOK_, &QPushButton::clicked, this, [this] { ok(); });
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cboPort_, &QComboBox::currentIndexChanged, this, [this] { showDeviceOfPort(); });
}

void PropertiesDialog::placeOver(const QWidget* mainWindow) {
    if (!mainWindow)
        return;
    const QRect main = mainWindow->frameGeometry();
    move(main.left() + main.width() / 2 - width() / 2,
         main.top() + main.height() / 2 - height() / 2);
}

void PropertiesDialog::LoadPropertySettings() {
    cboPort_->clear();
    for (int n = kFirstPortNumber; n <= kLastPortNumber; ++n) {
        cboPort_->addItem(QStringLiteral("Com") + QString::number(n));
        cboPort_->setItemData(n - 1, PortDevice(n, &settings_), Qt::ToolTipRole);
    }
    cboPort_->setCurrentIndex(link_.portNumber() - 1);
    fillDevices();

    // the mode the application runs in, by the same test as start-up; the operator may change it
    const bool avRs422 = ReadAvRs422Mode(settings_);
    option1_->setChecked(!avRs422);
    option2_->setChecked(avRs422);
    option1_->setEnabled(true);
    option2_->setEnabled(true);
}

void PropertiesDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        if (hooks_.showHelp)
            hooks_.showHelp();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event); // Esc: Cancel; Enter: OK, the default button
}

void PropertiesDialog::warn(const QString& text) {
    if (hooks_.warn)
        hooks_.warn(this, text);
    else
        ShowWarning(this, text);
}

void PropertiesDialog::ok() {
    if (!applyPortAndDevice())
        return; // the old port is open again and shown; nothing is stored

    // a setting that cannot be written still holds for this run
    const bool standard = option1_->isChecked();
    settings_.write(S(kCommPortSection), S(kCommPortKey), QString::number(link_.portNumber()));
    settings_.write(S(kRouterModeSection), S(kRouterModeKey),
                    S(standard ? kRouterModeStandard : kRouterModeAvRs422));
    link_.state().AvRs422Mode = !standard;

    if (hooks_.setLayer3MarkersVisible)
        hooks_.setLayer3MarkersVisible(standard && link_.state().Audio2Enabled);
    if (hooks_.applyRouterMode)
        hooks_.applyRouterMode();
    accept();
}

} // namespace rove
