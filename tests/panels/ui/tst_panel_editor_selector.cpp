// The panel editor's selector: the source or destination list over a slot button, where it is
// placed, Enter, Escape and losing the focus, and a choice made in its popup.

#include "PanelEditorFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace rove;
using namespace rove::test;

class PanelEditorSelectorTest : public QObject {
    Q_OBJECT
private slots:
    void listsAndPlacement_data();
    void listsAndPlacement();
    void enterTakesTheChosenEntry();
    void escapeAndLosingTheFocusChangeNothing_data();
    void escapeAndLosingTheFocusChangeNothing();
    void aSelectorWhoseSlotChangesRoleCloses();
    void aChoiceInThePopupIsTaken_data();
    void aChoiceInThePopupIsTaken();
    void namesAreShownAsText();
};

void PanelEditorSelectorTest::listsAndPlacement_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("destinations");
    QTest::addColumn<int>("left"); // twips
    QTest::addColumn<int>("top");
    // a source list starts at the button's Left
    QTest::newRow("64x32 slot 70, sources") << 4 << 70 << false << 900 << 5850;
    QTest::newRow("32x1 slot 0, sources") << 0 << 0 << false << 200 << 1550;
    // a destination list ends at the button's right edge
    QTest::newRow("64x32 slot 40, destinations") << 4 << 40 << true << 7950 - 1935 << 1550;
    QTest::newRow("32x32 slot 64, destinations") << 3 << 64 << true << 6550 - 1935 << 1550;
    QTest::newRow("16x16 slot 79, destinations") << 2 << 79 << true << 11450 - 1935 << 2250;
    // ... but starts no further left than the window's left edge
    QTest::newRow("32x1 destination button") << 0 << 64 << true << 0 << 3050;
    QTest::newRow("48x1 destination button") << 1 << 64 << true << 0 << 4450;
    // a list that would end past the window's right edge ends at the button's right edge
    QTest::newRow("32x1 slot 31, sources") << 0 << 31 << false << 11450 - 1935 << 2250;
    QTest::newRow("48x1 slot 47, sources") << 1 << 47 << false << 8650 - 1935 << 3650;
    QTest::newRow("64x32 slot 60, destinations") << 4 << 60 << true << 10800 + 650 - 1935 << 1550;
    QTest::newRow("64x32 slot 28, sources") << 4 << 28 << false << 5100 << 1550;
}

void PanelEditorSelectorTest::listsAndPlacement() {
    QFETCH(int, type);
    QFETCH(int, slot);
    QFETCH(bool, destinations);
    QFETCH(int, left);
    QFETCH(int, top);
    EditorFixture f;
    f.open();
    QVERIFY(f.showActive());
    EditorFixture::choose(f.type(), type);
    f.panel.PanelData[std::size_t(slot)] = 17;
    QTest::mouseClick(f.button(slot), Qt::LeftButton);

    QComboBox* list = f.selector();
    QVERIFY(Shown(list));
    QVERIFY(list->isEnabled());
    QCOMPARE(f.panel.PanelEditIndex, slot);
    QCOMPARE(list->count(), 64);
    const QString prefix = destinations ? QStringLiteral("dst ") : QStringLiteral("src ");
    for (int row = 0; row < 64; ++row)
        QCOMPARE(list->itemText(row), prefix + QString::number(row));
    QCOMPARE(list->currentIndex(), 17);
    QVERIFY(list->hasFocus());
    QCOMPARE(list->geometry(), PxRect({left, top, 1935, 315}));
    QVERIFY(list->geometry().left() >= 0);
    QVERIFY(list->geometry().right() < f.editor->width());
}

void PanelEditorSelectorTest::enterTakesTheChosenEntry() {
    EditorFixture f;
    f.open();
    QVERIFY(f.showActive());
    EditorFixture::choose(f.type(), 4);

    QTest::mouseClick(f.button(40), Qt::LeftButton);
    QCOMPARE(f.selector()->currentIndex(), 40);
    QTest::keyClick(f.selector(), Qt::Key_Down);
    QTest::keyClick(f.selector(), Qt::Key_Down);
    QTest::keyClick(f.selector(), Qt::Key_Return);
    QCOMPARE(f.panel.PanelData[40], std::uint8_t(42));
    QCOMPARE(f.button(40)->text(), QStringLiteral("dst 42"));
    QVERIFY(!Shown(f.selector()));
    QVERIFY(!f.selector()->isEnabled());

    QTest::mouseClick(f.button(70), Qt::LeftButton);
    QCOMPARE(f.selector()->currentIndex(), 6);
    QTest::keyClick(f.selector(), Qt::Key_Up);
    QTest::keyClick(f.selector(), Qt::Key_Enter);
    QCOMPARE(f.panel.PanelData[70], std::uint8_t(5));
    QCOMPARE(f.button(70)->text(), QStringLiteral("src 5"));
    QVERIFY(!Shown(f.selector()));

    // only the edited slot changed
    PanelMap expected = DefaultMap();
    expected[40] = 42;
    expected[70] = 5;
    QCOMPARE(f.panel.PanelData, expected);
}

void PanelEditorSelectorTest::escapeAndLosingTheFocusChangeNothing_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Escape") << 0;
    QTest::newRow("a click on the window") << 1;
    QTest::newRow("a click on another button") << 2;
}

void PanelEditorSelectorTest::escapeAndLosingTheFocusChangeNothing() {
    QFETCH(int, how);
    EditorFixture f;
    f.open();
    QVERIFY(f.showActive());
    EditorFixture::choose(f.type(), 3);
    QTest::mouseClick(f.button(10), Qt::LeftButton);
    QTest::keyClick(f.selector(), Qt::Key_Down);
    QTest::keyClick(f.selector(), Qt::Key_Down);
    QCOMPARE(f.selector()->currentIndex(), 12);

    if (how == 0)
        QTest::keyClick(f.selector(), Qt::Key_Escape);
    else if (how == 1)
        QTest::mouseClick(f.editor, Qt::LeftButton, {}, QPoint(Px(9000), Px(900)));
    else
        QTest::mouseClick(f.button(11), Qt::LeftButton);

    QCOMPARE(f.panel.PanelData, DefaultMap());
    QCOMPARE(f.button(10)->text(), QStringLiteral("src 10"));
    if (how == 2) {
        // the other button's list is open now, over that button and with its value
        QCOMPARE(f.panel.PanelEditIndex, 11);
        QVERIFY(Shown(f.selector()));
        QCOMPARE(f.selector()->currentIndex(), 11);
    } else {
        QVERIFY(!Shown(f.selector()));
        QVERIFY(!f.selector()->isEnabled());
    }
}

void PanelEditorSelectorTest::aSelectorWhoseSlotChangesRoleCloses() {
    // a panel reports type "64 x 32" while the list of slot 70 (a destination of "32 x 32") is
    // open
    EditorFixture f;
    f.open();
    QVERIFY(f.showActive());
    EditorFixture::choose(f.type(), 3);
    EditorFixture::choose(f.address(), 2);
    const QByteArray frame = PanelFrame(2, 4, DefaultMap());
    f.steps(frame, 5); // present: the type list is off now
    QTest::mouseClick(f.button(70), Qt::LeftButton);
    QCOMPARE(f.selector()->itemText(0), QStringLiteral("dst 0"));
    f.step(frame); // the type follows the panel: slot 70 is a source now
    QCOMPARE(f.type()->currentIndex(), 4);
    QVERIFY(!Shown(f.selector()));
    QTest::keyClick(f.selector(), Qt::Key_Return);
    QCOMPARE(f.panel.PanelData, DefaultMap());

    // a list whose slot keeps its role stays open through a layout
    QTest::mouseClick(f.button(20), Qt::LeftButton);
    f.editor->LayoutPanel();
    QVERIFY(Shown(f.selector()));
    QTest::mouseClick(f.button(70), Qt::LeftButton);
    QCOMPARE(f.selector()->itemText(0), QStringLiteral("src 0"));
}

void PanelEditorSelectorTest::aChoiceInThePopupIsTaken_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("F4") << QStringLiteral("F4");
    QTest::newRow("Alt+Down") << QStringLiteral("Alt+Down");
    QTest::newRow("the arrow") << QStringLiteral("arrow");
}

void PanelEditorSelectorTest::aChoiceInThePopupIsTaken() {
    QFETCH(QString, how);
    EditorFixture f;
    f.open();
    QVERIFY(f.showActive());
    EditorFixture::choose(f.type(), 3);
    QTest::mouseClick(f.button(70), Qt::LeftButton);
    QComboBox* list = f.selector();

    if (how == QStringLiteral("F4"))
        QTest::keyClick(list, Qt::Key_F4);
    else if (how == QStringLiteral("Alt+Down"))
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    else
        list->showPopup(); // what a click on the arrow does
    QAbstractItemView* popup = list->view();
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(Shown(list)); // the popup holds the focus: still editing
    QVERIFY(list->isEnabled());

    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);

    QCOMPARE(f.panel.PanelData[70], std::uint8_t(8));
    QCOMPARE(f.button(70)->text(), QStringLiteral("dst 8"));
    QTRY_VERIFY(!Shown(list));
    // the offscreen platform leaves the popup's window active: the editor is activated again
    QTest::qWait(20);
    QVERIFY(f.showActive());

    // the arrow keys on the closed list only move its selection
    QTest::mouseClick(f.button(71), Qt::LeftButton);
    QVERIFY(Shown(list));
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex(), 8);
    QTest::qWait(1);
    QVERIFY(Shown(list));
    QTest::keyClick(list, Qt::Key_Escape);
    QCOMPARE(f.panel.PanelData[71], std::uint8_t(7));
}

void PanelEditorSelectorTest::namesAreShownAsText() {
    // names that look like markup, or carry a shortcut's "&", show as typed
    const QStringList names{QStringLiteral("<img src=\"/dev/zero\">"),
                            QStringLiteral("<b>bold</b>"), QStringLiteral("R&D < 2"),
                            QStringLiteral("&")};
    EditorFixture f;
    for (int row = 0; row < names.size(); ++row) {
        f.names.sources.insert(row, names[row]);
        f.names.destinations.insert(row, names[row]);
    }
    f.open();
    QVERIFY(f.showActive());
    EditorFixture::choose(f.type(), 3);
    for (int row = 0; row < names.size(); ++row) {
        QCOMPARE(f.button(row)->text(), names[row]);
        QCOMPARE(f.button(64 + row)->text(), names[row]);
        QVERIFY(f.button(row)->shortcut().isEmpty()); // no Alt+D for "R&D"
    }
    QTest::mouseClick(f.button(64), Qt::LeftButton);
    for (int row = 0; row < names.size(); ++row)
        QCOMPARE(f.selector()->itemText(row), names[row]);
    // drawn as text: the picture is never read (it would never end)
    QVERIFY(!f.editor->grab().isNull());
    QTest::keyClick(f.selector(), Qt::Key_Escape);

    // a message that names such a file shows the name as it is
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        format = box->textFormat();
        shown = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    poll.start(10);
    ShowPanelMessage(f.editor, names[0] + QStringLiteral(" not found!"));
    poll.stop();
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, names[0] + QStringLiteral(" not found!"));
}

QTEST_MAIN(PanelEditorSelectorTest)
#include "tst_panel_editor_selector.moc"
