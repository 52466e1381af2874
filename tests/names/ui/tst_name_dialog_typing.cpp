// The naming dialog takes what the operator types: it opens with the focus in the name field and
// the name selected, so a name typed with blanks replaces it and no blank presses a button or
// reaches the main window; a long name shows whole in a wider dialog.

#include "NameDialogFixture.h"

using namespace rove;
using namespace rove::test;

class NameDialogTypingTest : public QObject {
    Q_OBJECT
private slots:
    void typingReplacesTheName();
    void longNamesShowWhole_data();
    void longNamesShowWhole();
};

void NameDialogTypingTest::typingReplacesTheName() {
    // blanks typed go into the name: none presses a button or reaches the main window
    ShownWindow f;
    NameDialog* dialog = OpenByDoubleClick(f, QStringLiteral("LabelDestination_9"));
    QTest::keyClicks(dialog->focusWidget(), QStringLiteral("Cam A 1"));
    QVERIFY(dialog->isVisible());
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    QCOMPARE(f.settings->read("Properties", "Dest  9 Name"), QStringLiteral("Cam A 1"));
    QCOMPARE(Caption(f, "LabelDestination_9"), QStringLiteral("Cam A 1"));
    QVERIFY(!f.link.state.LockRequest[9]);
    QCOMPARE(f.link.state.UndoCountdown[9], 0);
}

void NameDialogTypingTest::longNamesShowWhole_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("whole");
    QTest::newRow("short") << QStringLiteral("Cam 1") << true;
    QTest::newRow("long") << QStringLiteral("Studio B main camera, left pedestal (spare)") << true;
    QTest::newRow("very long: the dialog grows to a bound")
        << QString(400, QLatin1Char('W')) << false;
}

void NameDialogTypingTest::longNamesShowWhole() {
    QFETCH(QString, name);
    QFETCH(bool, whole);
    ShownWindow f;
    QVERIFY(f.settings->write("Properties", "Src  4 Name", name));
    f.names->load(); // the book reads the stored name again, and the window shows it
    NameDialog* dialog = OpenByDoubleClick(f, QStringLiteral("LabelSource_4"));
    QLineEdit* text = Text1(dialog);
    QCOMPARE(text->text(), name);
    const int needed = text->fontMetrics().horizontalAdvance(name);
    const QRect inside = text->contentsRect();
    QCOMPARE(needed <= inside.width() - 4, whole);
    // the field and the dialog grew alike; the buttons stay in their designed places
    QCOMPARE(dialog->width() - text->width(), 181 - 137);
    QVERIFY(dialog->width() <= 181 + 480);
    QCOMPARE(ButtonOf(dialog, "OKButton")->geometry(), QRect(8, 48, 81, 25));
    QCOMPARE(dialog->height(), 80);
    if (name.size() < 10)
        QCOMPARE(dialog->width(), 181);
}

QTEST_MAIN(NameDialogTypingTest)
#include "tst_name_dialog_typing.moc"
