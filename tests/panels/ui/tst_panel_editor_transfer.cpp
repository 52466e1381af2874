// The panel editor's transfer controls, driven as the link drives them: the panel step of each
// status frame, then do_writeCP. What the command frames carry is read from the command frame
// builder.

#include "PanelEditorFixture.h"

#include "link/CommandFrame.h"
#include "panels/PanelFile.h"

#include <QFile>
#include <QTemporaryDir>

using namespace rove;
using namespace rove::test;

namespace {

constexpr int kAddressByte = 193; // in the 291-character command frame, marker at 0
constexpr int kWriteFlagByte = 194;

// A map unlike the default one in every slot.
PanelMap PanelsOwnMap() {
    PanelMap map{};
    for (int i = 0; i < kPanelSlots; ++i)
        map[std::size_t(i)] = std::uint8_t((i * 7 + 3) % 64);
    return map;
}

// The editor at address "3" (index 2) with a panel there that has been seen present.
struct PresentPanel : EditorFixture {
    PanelMap reported = PanelsOwnMap();
    QByteArray frame() const { return PanelFrame(2, 4, reported); }

    void openPresent(int frames) {
        open();
        choose(address(), 2);
        steps(frame(), frames);
    }
    QByteArray commandFrame() { return BuildCommandFrame(link, panel); }
    // Changes a slot the way the operator does, through the selector.
    void edit(int slot, int value) {
        cpbutton_click(slot);
        selector()->setCurrentIndex(value);
        QTest::keyClick(selector(), Qt::Key_Return);
    }
    void cpbutton_click(int slot) { editor->cpbutton_Click(slot); }
};

} // namespace

class PanelEditorTransferTest : public QObject {
    Q_OBJECT
private slots:
    void searchingUntilTheFifthFrame();
    void anotherAddressRestartsTheSearch();
    void typeListFollowsThePresentPanel();
    void readPutsThePanelsMapOnTheButtons();
    void readTakesNoMapBeforeTheFirstComparison();
    void writeButtonShowsOnlyWhileTheMapsDiffer();
    void writeRunsUntilThePanelReportsTheMap();
    void cancelStopsTheWriteAtOnce();
    void closingDuringAWriteStopsIt();
    void editsAndChoicesAreIgnoredWhileWriting();
    void withoutTheLinkIndicatorWriteIsOff();
    void aWriteWhosePanelIsGoneCanBeCancelled_data();
    void aWriteWhosePanelIsGoneCanBeCancelled();
    void theMapCanBeSavedDuringAWrite();
};

void PanelEditorTransferTest::searchingUntilTheFifthFrame() {
    PresentPanel f;
    f.openPresent(0);
    QCOMPARE(f.panel.PanelAddress, 2);
    QCOMPARE(quint8(f.commandFrame()[kAddressByte]), quint8(130));
    for (int n = 1; n <= 4; ++n) {
        f.step(f.frame());
        QVERIFY2(!f.read()->isEnabled(), qPrintable(QString::number(n)));
        QVERIFY(!Shown(f.write()));
        QVERIFY(f.type()->isEnabled());
        QVERIFY(f.address()->isEnabled());
        QVERIFY(f.write()->isEnabled()); // "Connected" is shown
    }
    f.step(f.frame());
    QVERIFY(f.read()->isEnabled());
    QVERIFY(!f.type()->isEnabled());
    QVERIFY(f.address()->isEnabled());
}

void PanelEditorTransferTest::anotherAddressRestartsTheSearch() {
    PresentPanel f;
    f.openPresent(4);
    f.step(PanelFrame(5, 4, f.reported));
    f.steps(f.frame(), 4);
    QVERIFY(!f.read()->isEnabled());
    f.step(f.frame());
    QVERIFY(f.read()->isEnabled());

    // choosing another address searches again at once
    EditorFixture::choose(f.address(), 6);
    QCOMPARE(f.panel.PanelAddress, 6);
    QVERIFY(!f.read()->isEnabled());
    QCOMPARE(f.panel.PanelPresentCount, 0);
    QCOMPARE(quint8(f.commandFrame()[kAddressByte]), quint8(128 | 6));
    f.step(f.frame()); // still the old panel's report
    QVERIFY(!f.read()->isEnabled());
    QVERIFY(f.type()->isEnabled());
}

void PanelEditorTransferTest::typeListFollowsThePresentPanel() {
    PresentPanel f;
    f.openPresent(5);
    QCOMPARE(f.type()->currentIndex(), 0);
    f.step(f.frame());
    QCOMPARE(f.type()->currentIndex(), 4);
    QCOMPARE(f.editor->windowSizeTwips(), (TwipsSize{11700, 7800}));
    QVERIFY(Shown(f.button(95)));
    QCOMPARE(f.button(40)->text(), QStringLiteral("dst 40"));

    // the panel changes its type: the list follows; a type above 4 changes nothing
    f.step(PanelFrame(2, 1, f.reported));
    QCOMPARE(f.type()->currentIndex(), 1);
    QVERIFY(!Shown(f.button(95)));
    f.step(PanelFrame(2, 9, f.reported));
    QCOMPARE(f.type()->currentIndex(), 1);
    QVERIFY(!f.type()->isEnabled());

    // with no panel present the type is chosen by hand again
    EditorFixture::choose(f.address(), 0);
    f.step(f.frame());
    QVERIFY(f.type()->isEnabled());
    EditorFixture::choose(f.type(), 3);
    f.step(f.frame());
    QCOMPARE(f.type()->currentIndex(), 3);
}

void PanelEditorTransferTest::readPutsThePanelsMapOnTheButtons() {
    PresentPanel f;
    f.openPresent(6);
    QCOMPARE(f.type()->currentIndex(), 4);
    QTest::mouseClick(f.read(), Qt::LeftButton);
    QCOMPARE(f.panel.PanelData, f.reported);
    for (int slot = 0; slot < kPanelSlots; ++slot) {
        const int value = f.reported[std::size_t(slot)];
        const bool destination = slot >= 32 && slot < 64;
        QCOMPARE(f.button(slot)->text(),
                 (destination ? QStringLiteral("dst %1") : QStringLiteral("src %1")).arg(value));
    }
    // the map is the editor's now: the next command frames carry it
    const QByteArray command = f.commandFrame();
    for (int slot = 0; slot < kPanelSlots; ++slot)
        QCOMPARE(quint8(command[195 + slot]), quint8(f.reported[std::size_t(slot)] | 128));
    f.step(f.frame());
    QVERIFY(f.panel.PanelMatches);
    QVERIFY(!Shown(f.write()));
}

void PanelEditorTransferTest::readTakesNoMapBeforeTheFirstComparison() {
    // the fifth frame enables the button; the map is first taken by the sixth
    PresentPanel f;
    f.openPresent(5);
    QVERIFY(f.read()->isEnabled());
    QTest::mouseClick(f.read(), Qt::LeftButton);
    QCOMPARE(f.panel.PanelData, DefaultMap());

    // after a move to another panel, the first one's map is not taken for the second's
    f.step(f.frame());
    EditorFixture::choose(f.address(), 8);
    PanelMap eighth{};
    eighth.fill(33);
    f.steps(PanelFrame(8, 4, eighth), 5);
    QVERIFY(f.read()->isEnabled());
    QTest::mouseClick(f.read(), Qt::LeftButton);
    QCOMPARE(f.panel.PanelData, DefaultMap());
    f.step(PanelFrame(8, 4, eighth));
    QTest::mouseClick(f.read(), Qt::LeftButton);
    QCOMPARE(f.panel.PanelData, eighth);
}

void PanelEditorTransferTest::writeButtonShowsOnlyWhileTheMapsDiffer() {
    PresentPanel f;
    f.reported = DefaultMap(); // the panel holds exactly the editor's map
    f.openPresent(8);
    QVERIFY(f.panel.PanelMatches);
    QVERIFY(!Shown(f.write()));

    f.edit(70, 12);
    QCOMPARE(f.panel.PanelData[70], std::uint8_t(12));
    QVERIFY(!Shown(f.write())); // until the next comparison
    f.step(f.frame());
    QVERIFY(Shown(f.write()));
    QVERIFY(f.write()->isEnabled());
    QCOMPARE(f.write()->text(), QStringLiteral("WRITE To Panel"));
    QCOMPARE(f.write()->background(), QColor(255, 192, 192));
}

void PanelEditorTransferTest::writeRunsUntilThePanelReportsTheMap() {
    PresentPanel f;
    f.openPresent(6);
    QVERIFY(Shown(f.write()));
    QCOMPARE(quint8(f.commandFrame()[kWriteFlagByte]), quint8(128));

    QTest::mouseClick(f.write(), Qt::LeftButton);
    QVERIFY(f.panel.PanelWriteActive);
    const auto writing = [&] {
        QVERIFY(Shown(f.write()));
        QCOMPARE(f.write()->text(), QStringLiteral("Cancel Write"));
        QCOMPARE(f.write()->background(), QColor(255, 0, 0));
        QVERIFY(f.save()->isEnabled()); // the map being written can be kept in a file
        QVERIFY(!f.load()->isEnabled());
        QVERIFY(!f.read()->isEnabled());
        QVERIFY(!f.address()->isEnabled());
        QVERIFY(!f.type()->isEnabled());
        QCOMPARE(quint8(f.commandFrame()[kWriteFlagByte]), quint8(129));
    };
    writing();
    const QByteArray command = f.commandFrame();
    QCOMPARE(quint8(command[kAddressByte]), quint8(130));
    for (int slot = 0; slot < kPanelSlots; ++slot)
        QCOMPARE(quint8(command[195 + slot]), quint8(f.panel.PanelData[std::size_t(slot)] | 128));

    // the panel still reports its old map, then briefly another address: the write goes on
    f.steps(f.frame(), 20);
    writing();
    f.step(PanelFrame(4, 4, f.reported));
    QVERIFY(f.panel.PanelWriteActive);
    writing(); // not present for the moment, and still cancellable

    // the panel takes the map: present again after five frames, done at the first comparison
    f.reported = f.panel.PanelData;
    f.steps(f.frame(), 5);
    writing();
    f.step(f.frame());
    QVERIFY(!f.panel.PanelWriteActive);
    QVERIFY(!Shown(f.write()));
    QCOMPARE(f.write()->text(), QStringLiteral("WRITE To Panel"));
    QCOMPARE(f.write()->background(), QColor(255, 192, 192));
    QVERIFY(f.save()->isEnabled());
    QVERIFY(f.load()->isEnabled());
    QVERIFY(f.read()->isEnabled());
    QVERIFY(f.address()->isEnabled());
    QCOMPARE(quint8(f.commandFrame()[kWriteFlagByte]), quint8(128));
}

void PanelEditorTransferTest::cancelStopsTheWriteAtOnce() {
    PresentPanel f;
    f.openPresent(6);
    QTest::mouseClick(f.write(), Qt::LeftButton);
    f.steps(f.frame(), 300); // however long it has been running
    QVERIFY(f.panel.PanelWriteActive);

    QTest::mouseClick(f.write(), Qt::LeftButton);
    QVERIFY(!f.panel.PanelWriteActive);
    QCOMPARE(f.write()->text(), QStringLiteral("WRITE To Panel"));
    QCOMPARE(f.write()->background(), QColor(255, 192, 192));
    QCOMPARE(quint8(f.commandFrame()[kWriteFlagByte]), quint8(128));
    QCOMPARE(f.panel.PanelPresentCount, 0);
    // seen present again only after five more frames
    for (int n = 1; n <= 4; ++n) {
        f.step(f.frame());
        QVERIFY(!Shown(f.write()));
        QVERIFY(!f.read()->isEnabled());
    }
    f.step(f.frame());
    QVERIFY(Shown(f.write()));
    QVERIFY(f.read()->isEnabled());
    QCOMPARE(f.panel.PanelData, DefaultMap());
}

void PanelEditorTransferTest::closingDuringAWriteStopsIt() {
    PresentPanel f;
    f.openPresent(6);
    f.editor->show();
    QTest::mouseClick(f.write(), Qt::LeftButton);
    f.steps(f.frame(), 3);
    QCOMPARE(quint8(f.commandFrame()[kWriteFlagByte]), quint8(129));
    QVERIFY(f.editor->close());
    const QByteArray command = f.commandFrame();
    QCOMPARE(command.size(), 291);
    QCOMPARE(quint8(command[kAddressByte]), quint8(255));
    QCOMPARE(quint8(command[kWriteFlagByte]), quint8(128));
    // the link's panel step keeps the count at zero from now on
    PanelStep(f.panel, f.frame());
    QCOMPARE(f.panel.PanelPresentCount, 0);
}

void PanelEditorTransferTest::editsAndChoicesAreIgnoredWhileWriting() {
    PresentPanel f;
    f.openPresent(6);
    QCOMPARE(f.type()->currentIndex(), 4);
    QTest::mouseClick(f.write(), Qt::LeftButton);

    f.cpbutton_click(10);
    QVERIFY(!Shown(f.selector()));
    EditorFixture::choose(f.type(), 1);
    QCOMPARE(f.type()->currentIndex(), 4);
    QVERIFY(Shown(f.button(95)));
    EditorFixture::choose(f.address(), 9);
    QCOMPARE(f.panel.PanelAddress, 2);
    QCOMPARE(f.address()->currentIndex(), 2);
    f.editor->READCP_Click();
    QCOMPARE(f.panel.PanelData, DefaultMap());
}

void PanelEditorTransferTest::withoutTheLinkIndicatorWriteIsOff() {
    PresentPanel f;
    f.connected = false;
    f.openPresent(6);
    QVERIFY(!Shown(f.write()));
    QVERIFY(!f.write()->isEnabled());
    QVERIFY(f.read()->isEnabled());
    f.connected = true;
    f.step(f.frame());
    QVERIFY(Shown(f.write()));
    QVERIFY(f.write()->isEnabled());
}

void PanelEditorTransferTest::aWriteWhosePanelIsGoneCanBeCancelled_data() {
    QTest::addColumn<QByteArray>("frame"); // what the router reports once the panel is gone
    QTest::addColumn<bool>("connected");
    // a router without a panel reports no address and type 0
    QTest::newRow("no panel") << PanelFrame(127, 0, {}) << true;
    QTest::newRow("another panel, type 1") << PanelFrame(5, 1, DefaultMap()) << true;
    QTest::newRow("no panel, link indicator off") << PanelFrame(127, 0, {}) << false;
}

void PanelEditorTransferTest::aWriteWhosePanelIsGoneCanBeCancelled() {
    QFETCH(QByteArray, frame);
    QFETCH(bool, connected);
    PresentPanel f;
    f.openPresent(6);
    f.edit(3, 44);
    QTest::mouseClick(f.write(), Qt::LeftButton);
    f.steps(f.frame(), 3);
    QCOMPARE(f.type()->currentIndex(), 4);

    // the panel is unplugged: the write goes on, the type and the layout stay the panel's
    f.connected = connected;
    f.steps(frame, 10);
    QVERIFY(f.panel.PanelWriteActive);
    QVERIFY(!f.panel.present());
    QVERIFY(Shown(f.write()));
    QVERIFY(f.write()->isEnabled());
    QCOMPARE(f.write()->text(), QStringLiteral("Cancel Write"));
    QCOMPARE(f.type()->currentIndex(), 4);
    QCOMPARE(f.editor->windowSizeTwips(), (TwipsSize{11700, 7800}));
    QVERIFY(Shown(f.button(95)));

    // the operator cancels: the edited map stays, nothing is written any more
    QTest::mouseClick(f.write(), Qt::LeftButton);
    QVERIFY(!f.panel.PanelWriteActive);
    QCOMPARE(quint8(f.commandFrame()[kWriteFlagByte]), quint8(128));
    QCOMPARE(f.panel.PanelData[3], std::uint8_t(44));
    QVERIFY(f.load()->isEnabled());
}

void PanelEditorTransferTest::theMapCanBeSavedDuringAWrite() {
    QTemporaryDir dir;
    PresentPanel f;
    f.openPresent(6);
    f.edit(7, 50);
    QTest::mouseClick(f.write(), Qt::LeftButton);
    f.steps(PanelFrame(127, 0, {}), 3); // the panel has gone
    const QString path = dir.filePath(QStringLiteral("kept.cpf"));
    f.dialogAnswers = QStringList{path};

    QTest::mouseClick(f.save(), Qt::LeftButton);

    QCOMPARE(f.dialogs.size(), 1);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), PanelFileBytes(f.panel.PanelData));
    QCOMPARE(f.panel.PanelData[7], std::uint8_t(50));
    QVERIFY(f.panel.PanelWriteActive); // the write goes on
    QVERIFY(f.messages.isEmpty());
}

QTEST_MAIN(PanelEditorTransferTest)
#include "tst_panel_editor_transfer.moc"
