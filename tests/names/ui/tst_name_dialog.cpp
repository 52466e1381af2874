// Renaming through Src_Dest_Name from the main window: opening by double-click, OK and Cancel
// by buttons and keys, the reset text, any text as a name, a settings file that cannot be
// written, names across a restart, and the tooltips that follow the names.

#include "NameDialogFixture.h"

#include <QSignalSpy>

using namespace rove;
using namespace rove::test;

namespace {

// How the operator ends the dialog.
enum class Ending { OkClick, EnterInText, EnterOnOk, CancelClick, EscInText, EscOnOk, CloseBox };

// Ends the open dialog the chosen way. The first three endings must store Text1, and the last four
// must leave everything as it was.
void End(NameDialog* dialog, Ending ending) {
    switch (ending) {
    case Ending::OkClick:
        QTest::mouseClick(ButtonOf(dialog, "OKButton"), Qt::LeftButton);
        break;
    case Ending::EnterInText:
        QTest::keyClick(Text1(dialog), Qt::Key_Return);
        break;
    case Ending::EnterOnOk:
        QTest::keyClick(ButtonOf(dialog, "OKButton"), Qt::Key_Return);
        break;
    case Ending::CancelClick:
        QTest::mouseClick(ButtonOf(dialog, "CancelButton"), Qt::LeftButton);
        break;
    case Ending::EscInText:
        QTest::keyClick(Text1(dialog), Qt::Key_Escape);
        break;
    case Ending::EscOnOk:
        // Esc is sent with the focus on OKButton as well as in Text1, so both places must cancel.
        QTest::keyClick(ButtonOf(dialog, "OKButton"), Qt::Key_Escape);
        break;
    case Ending::CloseBox:
        // close() sends the dialog a close event, as the window's close box does.
        dialog->close();
        break;
    }
}

} // namespace

class NameDialogTest : public QObject {
    Q_OBJECT
private slots:
    void doubleClickOpensTheDialog_data();
    void doubleClickOpensTheDialog();
    void okStoresTheName_data();
    void okStoresTheName();
    void enterRightAwayStoresTheUnchangedName();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void resetText_data();
    void resetText();
    void anyTextIsAName_data();
    void anyTextIsAName();
    void aSettingsFileThatCannotBeWritten();
    void markerTooltipsFollowTheNames();
    void f1AsksForTheManual();
};

// Sources map to their row as index and destinations to 64 plus the row. The default texts put two
// spaces before the number whatever its width, so "Destination  64" too.
void NameDialogTest::doubleClickOpensTheDialog_data() {
    QTest::addColumn<QString>("tile");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::newRow("destination 1") << "LabelDestination_0" << 64 << "Destination # 1 Name"
                                   << "Destination  1";
    QTest::newRow("destination 64") << "LabelDestination_63" << 127 << "Destination # 64 Name"
                                    << "Destination  64";
    QTest::newRow("source 1") << "LabelSource_0" << 0 << "Source # 1 Name"
                              << "SRC  1";
    QTest::newRow("source 64") << "LabelSource_63" << 63 << "Source # 64 Name"
                               << "SRC  64";
}

void NameDialogTest::doubleClickOpensTheDialog() {
    QFETCH(QString, tile);
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    // ShownWindow starts and shows the main window and waits until it is exposed before the
    // double-click.
    ShownWindow f;
    NameDialog* dialog = OpenByDoubleClick(f, tile);
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), QStringLiteral("Src_Dest_Name"));
    QCOMPARE(dialog->nameEditIndex(), index);
    QCOMPARE(dialog->windowTitle(), caption);
    QCOMPARE(Text1(dialog)->text(), text);
    QVERIFY(dialog->isVisible());
    QVERIFY(!f.window->isEnabled()); // the main window takes no input meanwhile
    QVERIFY(dialog->isEnabled());
    // the focus in the name, all of it selected: typing replaces it, Enter keeps it (OK is the
    // default button)
    QCOMPARE(dialog->focusWidget(), Text1(dialog));
    QCOMPARE(Text1(dialog)->selectedText(), text);
    QVERIFY(ButtonOf(dialog, "OKButton")->isDefault());
    // the designed places, 15 twips to the pixel
    QCOMPARE(dialog->size(), QSize(181, 80));
    QCOMPARE(ButtonOf(dialog, "OKButton")->geometry(), QRect(8, 48, 81, 25));
    QCOMPARE(ButtonOf(dialog, "CancelButton")->geometry(), QRect(96, 48, 81, 25));
    QCOMPARE(Text1(dialog)->geometry(), QRect(24, 16, 137, 19));
    QCOMPARE(ButtonOf(dialog, "OKButton")->text(), QStringLiteral("OK"));
    QCOMPARE(ButtonOf(dialog, "CancelButton")->text(), QStringLiteral("Cancel"));
    // centred on the main window
    const QPoint centre = f.window->frameGeometry().center();
    QVERIFY(qAbs(dialog->frameGeometry().center().x() - centre.x()) <= 8);
    QVERIFY(qAbs(dialog->frameGeometry().center().y() - centre.y()) <= 20);
    // one dialog at a time
    f.window->OpenNameDialog(5);
    QCOMPARE(f.window->nameDialog(), dialog);
    End(dialog, Ending::CancelClick);
}

void NameDialogTest::okStoresTheName_data() {
    QTest::addColumn<Ending>("ending");
    QTest::newRow("OK clicked") << Ending::OkClick;
    QTest::newRow("Enter in Text1") << Ending::EnterInText;
    QTest::newRow("Enter on OKButton") << Ending::EnterOnOk;
}

void NameDialogTest::okStoresTheName() {
    QFETCH(Ending, ending);
    ShownWindow f;
    // namesChanged must fire exactly once for the stored name.
    QSignalSpy changed(f.window.get(), &FormMainWindow::namesChanged);
    NameDialog* dialog = OpenByDoubleClick(f, QStringLiteral("LabelDestination_2"));
    Text1(dialog)->setText(QStringLiteral("Studio A"));
    End(dialog, ending);
    QCOMPARE(Caption(f, "LabelDestination_2"), QStringLiteral("Studio A"));
    QCOMPARE(f.window->destinationName(2), QStringLiteral("Studio A"));
    // The lowercase section and key still find the value, so this lookup does not depend on case.
    // The key numbers rows from 0, with two spaces before the number.
    QCOMPARE(f.settings->read("properties", "dest  2 name"), QStringLiteral("Studio A"));
    // Tooltips number the tile from 1 ("[#3]" for row 2), and both lock buttons of the destination
    // carry the new name.
    QCOMPARE(f.find(QStringLiteral("LabelDestination_2"))->toolTip(),
             QStringLiteral("[#3] Studio A"));
    QCOMPARE(f.find(QStringLiteral("CommandDestinationLock_2"))->toolTip(),
             QStringLiteral("Lock Studio A"));
    QCOMPARE(f.find(QStringLiteral("CommandDestinationLockRed_2"))->toolTip(),
             QStringLiteral("UnLock Studio A"));
    QCOMPARE(changed.size(), 1);
    QVERIFY(f.window->isEnabled());
    QVERIFY(!f.window->nameDialog());
    // the source of the same number is untouched
    QCOMPARE(Caption(f, "LabelSource_2"), QStringLiteral("SRC  3"));
    // No source key for row 2 may appear, so the name went only to the destination.
    QVERIFY(!f.settings->contains("Properties", "Src  2 Name"));
}

void NameDialogTest::enterRightAwayStoresTheUnchangedName() {
    ShownWindow f;
    NameDialog* dialog = OpenByDoubleClick(f, QStringLiteral("LabelDestination_0"));
    // Return goes straight to the focused text, still holding the default.
    QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    // Even an unchanged default is written as a key of its own.
    QVERIFY(f.settings->contains("Properties", "Dest  0 Name"));
    QCOMPARE(f.settings->read("Properties", "Dest  0 Name"), QStringLiteral("Destination  1"));
    QCOMPARE(Caption(f, "LabelDestination_0"), QStringLiteral("Destination  1"));
}

void NameDialogTest::cancelChangesNothing_data() {
    QTest::addColumn<Ending>("ending");
    QTest::newRow("Cancel clicked") << Ending::CancelClick;
    QTest::newRow("Esc in Text1") << Ending::EscInText;
    QTest::newRow("Esc on OKButton") << Ending::EscOnOk;
    QTest::newRow("close box") << Ending::CloseBox;
}

// Every ending in cancelChangesNothing_data must leave caption, tooltip and settings as they were
// and free the main window.
void NameDialogTest::cancelChangesNothing() {
    QFETCH(Ending, ending);
    ShownWindow f;
    NameDialog* dialog = OpenByDoubleClick(f, QStringLiteral("LabelSource_7"));
    Text1(dialog)->setText(QStringLiteral("never stored"));
    End(dialog, ending);
    QCOMPARE(Caption(f, "LabelSource_7"), QStringLiteral("SRC  8"));
    QVERIFY(!f.settings->contains("Properties", "Src  7 Name"));
    QCOMPARE(f.find(QStringLiteral("LabelSource_7"))->toolTip(), QStringLiteral("[#8] SRC  8"));
    QVERIFY(f.window->isEnabled());
    QVERIFY(!f.window->nameDialog());
    // and a new double-click opens a fresh dialog with the tile's caption
    dialog = OpenByDoubleClick(f, QStringLiteral("LabelSource_7"));
    QVERIFY(dialog);
    QCOMPARE(Text1(dialog)->text(), QStringLiteral("SRC  8"));
    End(dialog, Ending::CancelClick);
}

void NameDialogTest::resetText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("resets");
    // The reset text is matched whatever its case, but not with a blank before it; the last row
    // stores it as an ordinary name.
    QTest::newRow("as written") << "licbi_igt_esbue" << true;
    QTest::newRow("upper case") << "LICBI_IGT_ESBUE" << true;
    QTest::newRow("mixed case") << "Licbi_Igt_Esbue" << true;
    QTest::newRow("leading blank") << " licbi_igt_esbue" << false;
}

void NameDialogTest::resetText() {
    QFETCH(QString, text);
    QFETCH(bool, resets);
    ShownWindow f;
    // A stored source name exists before the reset, so the reset must overwrite stored names, not
    // just fill in missing ones.
    QVERIFY(f.settings->write("Properties", "Src  9 Name", "Camera 10"));
    // 64 + 5 opens the dialog of destination 5.
    f.window->OpenNameDialog(64 + 5);
    Text1(f.window->nameDialog())->setText(text);
    End(f.window->nameDialog(), Ending::OkClick);
    if (!resets) {
        QCOMPARE(Caption(f, "LabelDestination_5"), text);
        QCOMPARE(f.settings->read("Properties", "Dest  5 Name"), text);
        // The ordinary name writes only its own key; no reset key for destination 0 appears.
        QVERIFY(!f.settings->contains("Properties", "Dest  0 Name"));
        return;
    }
    // After the reset, all 128 captions and keys read Src n and Dest n with one space, unlike the
    // defaults with two. Here n runs from 1, while the keys count from 0.
    for (int i = 0; i < 64; ++i) {
        const QString n = QString::number(i + 1);
        QCOMPARE(Caption(f, QStringLiteral("LabelSource_%1").arg(i)), QStringLiteral("Src ") + n);
        QCOMPARE(Caption(f, QStringLiteral("LabelDestination_%1").arg(i)),
                 QStringLiteral("Dest ") + n);
        QCOMPARE(f.settings->read("Properties", QStringLiteral("Src  %1 Name").arg(i)),
                 QStringLiteral("Src ") + n);
        QCOMPARE(f.settings->read("Properties", QStringLiteral("Dest  %1 Name").arg(i)),
                 QStringLiteral("Dest ") + n);
    }
    // Source 9's stored name is gone from its tooltip, and the destination lock tooltips take the
    // reset names too.
    QCOMPARE(f.find(QStringLiteral("LabelSource_9"))->toolTip(), QStringLiteral("[#10] Src 10"));
    QCOMPARE(f.find(QStringLiteral("CommandDestinationLock_63"))->toolTip(),
             QStringLiteral("Lock Dest 64"));
    // the reset names are what the next run shows
    f.restart();
    QCOMPARE(Caption(f, "LabelSource_0"), QStringLiteral("Src 1"));
    QCOMPARE(Caption(f, "LabelDestination_63"), QStringLiteral("Dest 64"));
}

void NameDialogTest::anyTextIsAName_data() {
    QTest::addColumn<QString>("text");
    // The rows cover an empty text, blanks kept at both ends, 603 characters, other scripts, and
    // characters that mean something in INI files.
    QTest::newRow("empty") << QString();
    QTest::newRow("blanks around") << QStringLiteral("  VTR 2  ");
    QTest::newRow("very long") << QString(600, QLatin1Char('x')) + QStringLiteral("end");
    QTest::newRow("Cyrillic") << QStringLiteral("Студия 3");
    QTest::newRow("Japanese") << QStringLiteral("東京スタジオ");
    QTest::newRow("Arabic") << QStringLiteral("استوديو ٤");
    QTest::newRow("INI characters") << QStringLiteral("a=b; [c] \"d\" \\e, f#g");
}

void NameDialogTest::anyTextIsAName() {
    QFETCH(QString, text);
    ShownWindow f;
    NameDialog* dialog = OpenByDoubleClick(f, QStringLiteral("LabelSource_4"));
    Text1(dialog)->setText(text);
    End(dialog, Ending::OkClick);
    QCOMPARE(Caption(f, "LabelSource_4"), text);
    QCOMPARE(f.find(QStringLiteral("LabelSource_4"))->toolTip(), QStringLiteral("[#5] ") + text);
    // No warning may appear for any of these texts.
    QVERIFY(f.messages.warnings.isEmpty());
    // the same text at the next run
    f.restart();
    QCOMPARE(Caption(f, "LabelSource_4"), text);
    // The neighbouring source keeps its default after the restart, so only the key for row 4 was
    // written.
    QCOMPARE(Caption(f, "LabelSource_5"), QStringLiteral("SRC  6"));
}

void NameDialogTest::aSettingsFileThatCannotBeWritten() {
    ShownWindow f;
    // A directory made at the settings file's path makes writing the file fail.
    QVERIFY(QDir().mkpath(f.settingsPath)); // a folder where the file should be
    NameDialog* dialog = OpenByDoubleClick(f, QStringLiteral("LabelDestination_3"));
    Text1(dialog)->setText(QStringLiteral("Edit 2"));
    End(dialog, Ending::OkClick);
    // the operator is told once, and the tile keeps what was typed
    QCOMPARE(f.messages.warnings.size(), 1);
    QVERIFY(f.messages.warnings[0].contains(f.settingsPath));
    QCOMPARE(Caption(f, "LabelDestination_3"), QStringLiteral("Edit 2"));
    QCOMPARE(f.find(QStringLiteral("LabelDestination_3"))->toolTip(),
             QStringLiteral("[#4] Edit 2"));
    QVERIFY(f.window->isEnabled());

    // a reset that cannot be stored: one message for all 128 names
    f.window->OpenNameDialog(0);
    Text1(f.window->nameDialog())->setText(QStringLiteral("licbi_igt_esbue"));
    End(f.window->nameDialog(), Ending::EnterInText);
    // The failed reset adds one warning in all, not one per name, and the captions still show the
    // reset names.
    QCOMPARE(f.messages.warnings.size(), 2);
    QCOMPARE(Caption(f, "LabelDestination_3"), QStringLiteral("Dest 4"));
    QCOMPARE(Caption(f, "LabelSource_63"), QStringLiteral("Src 64"));
}

void NameDialogTest::markerTooltipsFollowTheNames() {
    ShownWindow f;
    // Video row 8 set to 4 gives destination 9 zero-based source 4, shown as SRC  5. The empty
    // audio rows leave audio on source 0.
    RowBytes video{};
    video[8] = 4;
    const QByteArray frame = StatusFrameOf(video, {}, {});
    f.connectTo(frame);
    QCOMPARE(f.find(QStringLiteral("ImageVideo_8"))->toolTip(),
             QStringLiteral("Video from SRC  5 To Destination  9"));
    // Index 4 is source 4, the one on destination 9's video, and 64 + 8 is destination 8, so both
    // ends of that crosspoint are renamed.
    f.window->OpenNameDialog(4);
    Text1(f.window->nameDialog())->setText(QStringLiteral("Camera"));
    End(f.window->nameDialog(), Ending::OkClick);
    f.window->OpenNameDialog(64 + 8);
    Text1(f.window->nameDialog())->setText(QStringLiteral("Program"));
    End(f.window->nameDialog(), Ending::OkClick);
    f.frame(frame); // the next decoding labels the markers with the new names
    QCOMPARE(f.find(QStringLiteral("ImageVideo_8"))->toolTip(),
             QStringLiteral("Video from Camera To Program"));
    // Audio 1 of destination 8 still comes from source 0, which keeps its default name.
    QCOMPARE(f.find(QStringLiteral("ImageAudio1_8"))->toolTip(),
             QStringLiteral("Audio Ch1 from SRC  1 To Program"));
}

void NameDialogTest::f1AsksForTheManual() {
    ShownWindow f;
    QSignalSpy help(f.window.get(), &FormMainWindow::helpRequested);
    NameDialog* dialog = OpenByDoubleClick(f, QStringLiteral("LabelSource_1"));
    // F1 in the text asks for the manual once without ending the dialog. After Esc, F1 on the main
    // window asks again.
    QTest::keyClick(Text1(dialog), Qt::Key_F1);
    QCOMPARE(help.size(), 1);
    QVERIFY(dialog->isVisible()); // F1 leaves the dialog open
    End(dialog, Ending::EscInText);
    QTest::keyClick(f.window.get(), Qt::Key_F1);
    QCOMPARE(help.size(), 2);
}

QTEST_MAIN(NameDialogTest)
#include "tst_name_dialog.moc"
