// The properties dialog: its elements, what it shows, OK with and without a port change, the
// failure of a port change, Cancel, Esc, Enter and F1.

#include "LinkFakes.h"
#include "matrix/Twips.h"
#include "settings/SettingsStore.h"
#include "settings/ui/PropertiesDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace rove;
using namespace rove::test;

namespace {

// The section the tests read back from; the fixture writes the mode under the lowercase name.
const QString kProperties = QStringLiteral("Properties");
const QString kMode = QStringLiteral("Router Mode");
const QString kPort = QStringLiteral("CommPort");

// Builds the dialog over a link already loaded on port 1. The hooks record, in order, what the
// dialog asks the application to do.
struct DialogFixture {
    QTemporaryDir dir;
    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    LinkFixture link;
    QStringList warnings;
    QStringList calls;       // the hooks in the order they ran
    QString modeWhenApplied; // "Router Mode" as ApplyRouterMode reads it
    std::unique_ptr<PropertiesDialog> dialog;

    // A null storedMode writes nothing, while an empty but non-null string would be stored. With
    // defaultWarning set, hooks.warn stays unset, so the dialog falls back to its own warning box.
    explicit DialogFixture(const QString& storedMode = {}, bool defaultWarning = false) {
        if (!storedMode.isNull())
            settings.write(QStringLiteral("properties"), kMode, storedMode);
        link.load(); // port 1, open
        PropertiesHooks hooks;
        // Records the visibility the dialog asks for, so a test can check it came before "apply".
        hooks.setLayer3MarkersVisible = [this](bool visible) {
            calls.append(visible ? QStringLiteral("markers shown")
                                 : QStringLiteral("markers hidden"));
        };
        // Reads the mode at the moment apply runs, so a test can tell whether the dialog stored
        // the mode before calling it.
        hooks.applyRouterMode = [this] {
            calls.append(QStringLiteral("apply"));
            modeWhenApplied = settings.read(QStringLiteral("properties"), kMode);
        };
        hooks.showHelp = [this] { calls.append(QStringLiteral("help")); };
        if (!defaultWarning)
            hooks.warn = [this](QWidget*, const QString& text) { warnings.append(text); };
        dialog = std::make_unique<PropertiesDialog>(link.link, settings, hooks);
        dialog->show();
    }

    // A missing element stops the whole run with its name instead of crashing later on a null
    // pointer.
    template <typename T> T* child(const char* name) {
        T* w = dialog->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no element %s", name);
        return w;
    }
    QComboBox* port() { return child<QComboBox>("cboPort"); }
    QRadioButton* option1() { return child<QRadioButton>("Option1"); }
    QRadioButton* option2() { return child<QRadioButton>("Option2"); }
    void clickOk() { QTest::mouseClick(child<QPushButton>("cmdOK"), Qt::LeftButton); }
    // Whether the key exists at all under Properties, not what value it holds.
    bool stored(const QString& key) { return settings.contains(kProperties, key); }
};

} // namespace

class PropertiesDialogTest : public QObject {
    Q_OBJECT
private slots:
    void elementsAsDesigned();
    void tabOrder();
    void showsThePortAndTheModeTheApplicationRunsIn_data();
    void showsThePortAndTheModeTheApplicationRunsIn();
    void okWithoutChangesKeepsTheMode_data();
    void okWithoutChangesKeepsTheMode();
    void okStoresTheChosenModeThenAppliesIt_data();
    void okStoresTheChosenModeThenAppliesIt();
    void okWithAnotherPortOpensIt();
    void portThatFailsKeepsTheOldPortAndStoresNothing();
    void failureIsShownInTheApplicationsWarningBox();
    void closing_data();
    void closing();
    void f1ShowsTheManualAndTheDialogStays();
    void centredOnTheMainWindow();
};

// Checks the names, captions, fixed size, designed positions and the added device row.
void PropertiesDialogTest::elementsAsDesigned() {
    DialogFixture f;
    QCOMPARE(f.dialog->objectName(), QStringLiteral("frmProperties"));
    QCOMPARE(f.dialog->windowTitle(), QStringLiteral("Properties"));
    // 2850 x 3045 twips, grown by the device row
    QCOMPARE(f.dialog->size(), QSize(190, 203 + Px(kDeviceRowHeight)));
    // Equal minimum and maximum sizes keep the dialog from being resized.
    QCOMPARE(f.dialog->minimumSize(), f.dialog->maximumSize());
    QVERIFY(!(f.dialog->windowFlags() & Qt::WindowMinMaxButtonsHint));
    auto* tab = f.child<QTabWidget>("tabSettings");
    QCOMPARE(tab->count(), 1);
    QCOMPARE(tab->tabText(0), QStringLiteral("Properties"));
    QCOMPARE(tab->widget(0), f.child<QFrame>("fraSettings"));
    QCOMPARE(f.child<QLabel>("Label1")->text(), QStringLiteral("Comm Port"));
    QVERIFY(!f.port()->isEditable());
    QCOMPARE(f.option1()->text(), QStringLiteral("Video, Audio1, Audio2"));
    QCOMPARE(f.option2()->text(), QStringLiteral("Video, Audio1+2, Data"));
    QCOMPARE(f.child<QPushButton>("cmdOK")->text(), QStringLiteral("OK"));
    QVERIFY(f.child<QPushButton>("cmdOK")->isDefault());
    QCOMPARE(f.child<QPushButton>("cmdCancel")->text(), QStringLiteral("Cancel"));
    // the designed elements keep their places; the caption grows from its designed corner
    QCOMPARE(f.port()->geometry(), QRect(48, 16, 95, 21));
    QCOMPARE(f.child<QPushButton>("cmdOK")->geometry(), QRect(0, 128, 72, 20));
    QCOMPARE(f.child<QPushButton>("cmdCancel")->geometry(), QRect(80, 128, 72, 20));
    QCOMPARE(f.option1()->geometry().topLeft(), QPoint(8, 56));
    QCOMPARE(f.option2()->geometry().topLeft(), QPoint(8, 88));
    const QRect label = f.child<QLabel>("Label1")->geometry();
    QCOMPARE(label.topLeft(), QPoint(8, 8));
    // The caption may grow past its designed 33 x 29 but not shrink below it, and it must end left
    // of the port list, which starts at x 48.
    QVERIFY(label.width() >= 33 && label.height() >= 29);
    QVERIFY(label.right() < f.port()->geometry().left());
    // the device row under them
    auto* device = f.child<QComboBox>("cboDevice");
    QVERIFY(device->isEditable());
    QCOMPARE(device->geometry().top(), Px(kDeviceRowTop));
    // The device row must fit inside the settings frame, below the designed elements.
    QVERIFY(device->geometry().bottom() < f.child<QFrame>("fraSettings")->height());
    QCOMPARE(f.child<QLabel>("lblDevice")->text(), QStringLiteral("Device"));
}

void PropertiesDialogTest::tabOrder() {
    DialogFixture f;
    // The dialog must be the active window, or key clicks would not move keyboard focus between
    // its elements.
    QApplication::setActiveWindow(f.dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    f.port()->setFocus();
    // Cancel comes before OK in the Tab order, and the order wraps round to the first option.
    const char* order[] = {"cboDevice", "cmdCancel", "cmdOK", "Option1"};
    for (const char* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(next));
    }
}

// The "other case" row expects option 1, so only the exact spelling "AV_and_RS422" selects option
// 2.
void PropertiesDialogTest::showsThePortAndTheModeTheApplicationRunsIn_data() {
    QTest::addColumn<QString>("storedMode"); // null: never stored
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("option1");
    QTest::newRow("nothing stored") << QString() << 1 << true;
    QTest::newRow("Standard") << QStringLiteral("Standard") << 7 << true;
    QTest::newRow("AV_and_RS422") << QStringLiteral("AV_and_RS422") << 16 << false;
    QTest::newRow("other case") << QStringLiteral("av_and_rs422") << 2 << true;
}

void PropertiesDialogTest::showsThePortAndTheModeTheApplicationRunsIn() {
    QFETCH(QString, storedMode);
    QFETCH(int, port);
    QFETCH(bool, option1);
    DialogFixture f(storedMode);
    // The port changes on the link first, and LoadPropertySettings then reloads what the dialog
    // shows from the link and the settings.
    QVERIFY(f.link.link.changePort(port, nullptr, nullptr));
    f.dialog->LoadPropertySettings();

    // The list offers ports Com1 to Com16 in order, each with its device as tooltip.
    QCOMPARE(f.port()->count(), 16);
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(f.port()->itemText(i), QStringLiteral("Com") + QString::number(i + 1));
        QCOMPARE(f.port()->itemData(i, Qt::ToolTipRole).toString(), PortDevice(i + 1, &f.settings));
    }
    // Index is port − 1, so port 16 is index 15.
    QCOMPARE(f.port()->currentIndex(), port - 1);
    QCOMPARE(f.option1()->isChecked(), option1);
    QCOMPARE(f.option2()->isChecked(), !option1);
    QVERIFY(f.option1()->isEnabled() && f.option2()->isEnabled());
}

// With nothing stored, OK keeps and stores "Standard".
void PropertiesDialogTest::okWithoutChangesKeepsTheMode_data() {
    QTest::addColumn<QString>("storedMode");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<bool>("portOpen");
    QTest::newRow("nothing stored, port open") << QString() << QStringLiteral("Standard") << true;
    QTest::newRow("Standard, port closed")
        << QStringLiteral("Standard") << QStringLiteral("Standard") << false;
    QTest::newRow("AV_and_RS422") << QStringLiteral("AV_and_RS422")
                                  << QStringLiteral("AV_and_RS422") << true;
}

void PropertiesDialogTest::okWithoutChangesKeepsTheMode() {
    QFETCH(QString, storedMode);
    QFETCH(QString, kept);
    QFETCH(bool, portOpen);
    DialogFixture f(storedMode);
    // Closing the port first shows that OK on the same port neither reopens nor changes it.
    if (!portOpen)
        f.link.link.togglePort(); // closed by the operator
    const QString device = f.link.line.device();

    f.clickOk();

    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(f.modeWhenApplied, kept);
    QCOMPARE(f.link.state.AvRs422Mode, kept == QStringLiteral("AV_and_RS422"));
    // The port is stored as "1" even though it did not change.
    QCOMPARE(f.settings.read(kProperties, kPort), QStringLiteral("1"));
    QCOMPARE(f.link.line.isOpen(), portOpen); // the same port is not touched
    QCOMPARE(f.link.line.device(), device);
    QVERIFY(f.warnings.isEmpty());
}

// Markers are shown only in Standard mode with Audio2Enabled; AV_and_RS422 hides them whatever
// Audio2Enabled holds.
void PropertiesDialogTest::okStoresTheChosenModeThenAppliesIt_data() {
    QTest::addColumn<bool>("option1");
    QTest::addColumn<bool>("audio2Enabled");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("markers");
    QTest::newRow("standard, layer 3 on")
        << true << true << QStringLiteral("Standard") << QStringLiteral("markers shown");
    QTest::newRow("standard, layer 3 off")
        << true << false << QStringLiteral("Standard") << QStringLiteral("markers hidden");
    QTest::newRow("AV_and_RS422") << false << true << QStringLiteral("AV_and_RS422")
                                  << QStringLiteral("markers hidden");
}

void PropertiesDialogTest::okStoresTheChosenModeThenAppliesIt() {
    QFETCH(bool, option1);
    QFETCH(bool, audio2Enabled);
    QFETCH(QString, mode);
    QFETCH(QString, markers);
    // start in the other mode, so that the choice is a change
    DialogFixture f(option1 ? QStringLiteral("AV_and_RS422") : QStringLiteral("Standard"));
    f.link.state.Audio2Enabled = audio2Enabled;
    QTest::mouseClick(option1 ? f.option1() : f.option2(), Qt::LeftButton);

    f.clickOk();

    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    // The markers hook runs first and apply second, and neither runs twice.
    QCOMPARE(f.calls, (QStringList{markers, QStringLiteral("apply")}));
    QCOMPARE(f.modeWhenApplied, mode); // stored before ApplyRouterMode reads it
    QCOMPARE(f.link.state.AvRs422Mode, !option1);
}

void PropertiesDialogTest::okWithAnotherPortOpensIt() {
    DialogFixture f;
    f.link.link.togglePort(); // the old port was closed
    f.port()->setCurrentIndex(4);
    f.clickOk();
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(f.link.link.portNumber(), 5);
    QCOMPARE(f.link.line.device(), PortDevice(5, &f.settings));
    QVERIFY(f.link.line.isOpen());
    QCOMPARE(f.settings.read(kProperties, kPort), QStringLiteral("5"));
}

// After a port that cannot open: one warning naming the device, the dialog stays open, the list
// goes back to Com1, nothing is stored, no hook runs and the mode stays as it was.
void PropertiesDialogTest::portThatFailsKeepsTheOldPortAndStoresNothing() {
    DialogFixture f;
    f.link.line.refuseOpen = true;
    f.port()->setCurrentIndex(4);
    QTest::mouseClick(f.option2(), Qt::LeftButton);

    f.clickOk();

    QCOMPARE(f.warnings, QStringList{QStringLiteral("cannot open ") + PortDevice(5, &f.settings)});
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.dialog->result(), int(QDialog::Rejected)); // not closed by OK
    QCOMPARE(f.port()->currentIndex(), 0);
    QCOMPARE(f.link.link.portNumber(), 1);
    QCOMPARE(f.link.line.device(), PortDevice(1, &f.settings));
    QVERIFY(!f.stored(kPort));
    QVERIFY(!f.stored(kMode));
    QVERIFY(f.calls.isEmpty());
    QVERIFY(!f.link.state.AvRs422Mode);

    // the operator may then choose a port that works
    f.link.line.refuseOpen = false;
    // Index 2 is Com3. The earlier Option2 click is still in effect, so AV_and_RS422 is stored
    // without a second click.
    f.port()->setCurrentIndex(2);
    f.clickOk();
    // No new warning came from this successful OK.
    QCOMPARE(f.warnings.size(), 1);
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(f.settings.read(kProperties, kPort), QStringLiteral("3"));
    QCOMPARE(f.settings.read(kProperties, kMode), QStringLiteral("AV_and_RS422"));
}

void PropertiesDialogTest::failureIsShownInTheApplicationsWarningBox() {
    DialogFixture f({}, true);
    f.link.line.refuseOpen = true;
    f.port()->setCurrentIndex(8);
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Set to values the box should not end with, so the comparisons below prove the box set its
    // own.
    Qt::TextFormat format = Qt::RichText;
    int boxes = 0;
    QTimer poll;
    // clickOk does not return while the warning box is modal, so a timer every 10 ms finds the
    // box, records it and presses its OK.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        ++boxes;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        format = box->textFormat();
        QCOMPARE(box->standardButtons(), QMessageBox::Ok);
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    f.clickOk(); // returns once the box is closed
    poll.stop();
    QCOMPARE(boxes, 1);
    QCOMPARE(title, QStringLiteral("Rove Vodev"));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(format, Qt::PlainText); // a device typed as "<b>x</b>" shows as typed
    QCOMPARE(text, QStringLiteral("cannot open ") + PortDevice(9, &f.settings));
    QVERIFY(f.dialog->isVisible());
}

// The Enter row expects the same result as OK: port 6 opened, both keys stored and both hooks run.
void PropertiesDialogTest::closing_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("Cancel") << QStringLiteral("cancel") << false;
    QTest::newRow("Esc") << QStringLiteral("esc") << false;
    QTest::newRow("Enter is OK") << QStringLiteral("enter") << true;
}

void PropertiesDialogTest::closing() {
    QFETCH(QString, how);
    QFETCH(bool, accepted);
    DialogFixture f;
    f.port()->setCurrentIndex(5);
    QTest::mouseClick(f.option2(), Qt::LeftButton);
    // Focus is on OK for every row, so Esc and Enter are sent while the OK button has focus.
    f.child<QPushButton>("cmdOK")->setFocus();

    if (how == QStringLiteral("cancel"))
        QTest::mouseClick(f.child<QPushButton>("cmdCancel"), Qt::LeftButton);
    else
        QTest::keyClick(f.dialog.get(),
                        how == QStringLiteral("esc") ? Qt::Key_Escape : Qt::Key_Return);

    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.dialog->result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    // Index 5 is port 6. Cancel and Esc leave the link on port 1.
    QCOMPARE(f.link.link.portNumber(), accepted ? 6 : 1);
    QCOMPARE(f.stored(kPort), accepted);
    QCOMPARE(f.stored(kMode), accepted);
    // Two calls: the markers hook and apply.
    QCOMPARE(f.calls.size(), accepted ? 2 : 0);
}

void PropertiesDialogTest::f1ShowsTheManualAndTheDialogStays() {
    DialogFixture f;
    // F1 goes to the help hook each time, without closing or accepting the dialog.
    QTest::keyClick(f.dialog.get(), Qt::Key_F1);
    QTest::keyClick(f.port(), Qt::Key_F1); // also while the port list has the focus
    QCOMPARE(f.calls, (QStringList{QStringLiteral("help"), QStringLiteral("help")}));
    QVERIFY(f.dialog->isVisible());
    QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
    // Esc from the port list still closes the dialog, so the list does not keep the key for
    // itself.
    QTest::keyClick(f.port(), Qt::Key_Escape);
    QVERIFY(!f.dialog->isVisible());
}

// The dialog is positioned when it is constructed, without being shown. With a frame 800 wide at x
// 100, x is 100 + 400 − 95 = 405.
void PropertiesDialogTest::centredOnTheMainWindow() {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("settings.ini")));
    LinkFixture link;
    QWidget main;
    main.setGeometry(100, 50, 800, 600);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    // Empty hooks and the main window as parent; centring uses the parent's frame, window
    // decoration included.
    PropertiesDialog dialog(link.link, settings, {}, &main);
    const QRect m = main.frameGeometry();
    const int height = 203 + Px(kDeviceRowHeight);
    QCOMPARE(dialog.pos(),
             QPoint(m.left() + m.width() / 2 - 190 / 2, m.top() + m.height() / 2 - height / 2));
}

QTEST_MAIN(PropertiesDialogTest)
#include "tst_properties_dialog.moc"
