// The panel editor window: opening and closing with the shared panel state, the buttons and
// window sizes of the five panel types, the top row, captions, F1, and Esc, which closes the
// editor unless a write runs.

#include "PanelEditorFixture.h"

#include <QSignalSpy>

using namespace rove;
using namespace rove::test;

// Each private slot runs as one QTest test. A slot with a _data partner runs once per row that the
// partner adds, and reads that row through QFETCH.
class PanelEditorLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void openingSetsTheSharedStateAndTheElements();
    void reopeningStartsAgainFromTheDefaultMap();
    void closingReleasesThePanelAndTheMainWindow();
    void windowSizesAndTopRow_data();
    void windowSizesAndTopRow();
    void buttonPlacements_data();
    void buttonPlacements();
    void everyTypeShowsItsOwnButtonsInsideTheWindow_data();
    void everyTypeShowsItsOwnButtonsInsideTheWindow();
    void switchingTheTypeKeepsTheAssignments();
    void captionsFollowTheRolesOfTheType();
    void f1OpensTheHelp();
    void escapeClosesUnlessAWriteRuns_data();
    void escapeClosesUnlessAWriteRuns();
};

void PanelEditorLayoutTest::openingSetsTheSharedStateAndTheElements() {
    EditorFixture f;
    // Starting from kPanelAddressNone shows that opening picks the first address, index 0, and
    // does not keep the earlier value.
    f.panel.PanelAddress = kPanelAddressNone;
    PanelEditorWindow* w = f.open();
    QVERIFY(f.panel.PanelEditorOpen);
    // mainEnabled records each enable or disable of the main window in order, so the single false
    // means opening disabled it once.
    QCOMPARE(f.mainEnabled, QList<bool>{false});
    QCOMPARE(w->objectName(), QStringLiteral("CP_DEF"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Define Cotrol Panel"));
    QCOMPARE(f.panel.PanelAddress, 0);
    QCOMPARE(f.panel.PanelData, DefaultMap());

    QStringList types;
    for (int i = 0; i < f.type()->count(); ++i)
        types << f.type()->itemText(i);
    // The first two captions end with a space, which pads them to the seven characters of the
    // others. The comparison is exact, so the space matters.
    QCOMPARE(types, (QStringList{"32 x 1 ", "48 x 1 ", "16 x 16", "32 x 32", "64 x 32"}));
    QCOMPARE(f.type()->currentIndex(), 0);
    // The address list is one-based in its text and zero-based in its index: entry "1" sits at
    // index 0, which matches PanelAddress 0 above.
    QCOMPARE(f.address()->count(), 32);
    QCOMPARE(f.address()->itemText(0), QStringLiteral("1"));
    QCOMPARE(f.address()->itemText(31), QStringLiteral("32"));
    QCOMPARE(f.address()->currentIndex(), 0);

    QCOMPARE(f.load()->text(), QStringLiteral("LOAD From File"));
    QCOMPARE(f.save()->text(), QStringLiteral("SAVE To File"));
    QCOMPARE(f.read()->text(), QStringLiteral("LOAD From Panel"));
    QCOMPARE(f.find<QLabel>("Label1")->text(), QStringLiteral("Panel Type"));
    QCOMPARE(f.find<QLabel>("Label2")->text(), QStringLiteral("Panel Address"));
    QVERIFY(f.find<QLabel>("Label1")->alignment() & Qt::AlignRight);
    QVERIFY(!f.read()->isEnabled());
    // WRITECP starts shown but disabled, until the first transfer refresh
    QVERIFY(Shown(f.write()));
    QVERIFY(!f.write()->isEnabled());
    QCOMPARE(f.write()->text(), QStringLiteral("WRITE To Panel"));
    QCOMPARE(f.write()->background(), QColor(255, 192, 192));
    // Slots 0 and 95 are the lowest and highest slots any layout in these tests uses, so both ends
    // of the button array are checked.
    QCOMPARE(f.button(0)->background(), QColor(239, 222, 189));
    QCOMPARE(f.button(95)->background(), QColor(239, 222, 189));
    // The selector exists from the start but stays hidden and disabled until a slot button is
    // clicked.
    QVERIFY(!Shown(f.selector()));
    QVERIFY(!f.selector()->isEnabled());
}

void PanelEditorLayoutTest::reopeningStartsAgainFromTheDefaultMap() {
    EditorFixture f;
    f.open();
    // The map, type and address are all changed before closing, so that reopening can be seen to
    // reset each of them.
    f.panel.PanelData.fill(9);
    EditorFixture::choose(f.type(), 3);
    EditorFixture::choose(f.address(), 7);
    f.editor->close();
    QCOMPARE(f.panel.PanelData[0], std::uint8_t(9)); // the map outlives the window

    f.open();
    QCOMPARE(f.panel.PanelData, DefaultMap());
    QCOMPARE(f.type()->currentIndex(), 0);
    QCOMPARE(f.address()->currentIndex(), 0);
    QCOMPARE(f.panel.PanelAddress, 0);
    // With the default map and type 0, slot 0 is a source and slot 64 is the single destination,
    // both captioned with value 0.
    QCOMPARE(f.button(0)->text(), QStringLiteral("src 0"));
    QCOMPARE(f.button(64)->text(), QStringLiteral("dst 0"));
}

void PanelEditorLayoutTest::closingReleasesThePanelAndTheMainWindow() {
    EditorFixture f;
    f.open();
    f.editor->show();
    // A running write is set by hand before closing, to check that closing clears it together with
    // the address and the open flag.
    f.panel.PanelWriteActive = true;
    QVERIFY(f.editor->close());
    QCOMPARE(f.panel.PanelAddress, kPanelAddressNone);
    QVERIFY(!f.panel.PanelWriteActive);
    QVERIFY(!f.panel.PanelEditorOpen);
    // The second entry is the main window being enabled again when the editor closes.
    QCOMPARE(f.mainEnabled, (QList<bool>{false, true}));
    // The guarded pointer turns null only once the window object is destroyed, which can wait for
    // later event processing, so the check polls.
    QTRY_VERIFY(f.editor.isNull()); // unloaded: the next opening builds it anew
    // Destroying the window must not touch the main window a second time, so the record still
    // holds two entries.
    QCOMPARE(f.mainEnabled.size(), 2);
}

// The window sizes and WRITECP positions of every type, in twips.
void PanelEditorLayoutTest::windowSizesAndTopRow_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("writeLeft");
    // Every type but "48 x 1" is 11700 twips wide. In both widths WRITECP starts 1465 twips short
    // of the right edge: 11700 - 1465 = 10235 and 8900 - 1465 = 7435.
    QTest::newRow("32 x 1") << 0 << 11700 << 4300 << 10235;
    QTest::newRow("48 x 1") << 1 << 8900 << 5700 << 7435;
    QTest::newRow("16 x 16") << 2 << 11700 << 3500 << 10235;
    QTest::newRow("32 x 32") << 3 << 11700 << 4900 << 10235;
    QTest::newRow("64 x 32") << 4 << 11700 << 7800 << 10235;
}

void PanelEditorLayoutTest::windowSizesAndTopRow() {
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, writeLeft);
    EditorFixture f;
    f.open();
    // The window is shown so that its frame geometry is real before the sizes are compared.
    f.editor->show();
    EditorFixture::choose(f.type(), type);
    QCOMPARE(f.editor->windowSizeTwips(), (TwipsSize{width, height}));
    // offscreen there is no frame: the outer size is the window's own
    QCOMPARE(f.editor->frameGeometry().size(), QSize(Px(width), Px(height)));

    // Finds a child by object name and returns its widget geometry, which is compared with twips
    // rectangles passed through PxRect.
    const auto at = [&](const char* name) { return f.find(QLatin1String(name))->geometry(); };
    QCOMPARE(at("Load_file"), PxRect({200, 240, 735, 735}));
    QCOMPARE(at("Save_file"), PxRect({1035, 240, 735, 735}));
    QCOMPARE(at("READCP"), PxRect({2300, 240, 735, 735}));
    QCOMPARE(at("Label1"), PxRect({3635, 240, 1335, 255}));
    QCOMPARE(at("Label2"), PxRect({3635, 600, 1335, 255}));
    QCOMPARE(at("cp_type"), PxRect({5020, 240, 1095, 315}));
    QCOMPARE(at("CPAddress"), PxRect({5020, 600, 1095, 315}));
    // Only WRITECP's left edge changes between rows; every other top-row control keeps its place
    // whatever the type.
    QCOMPARE(at("WRITECP"), PxRect({writeLeft, 240, 1215, 735}));
}

// Buttons at the corners and gaps of every block, in twips.
void PanelEditorLayoutTest::buttonPlacements_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    // Slots fill the rows of a column first. In "32 x 1", slot = 2 × column + row, with columns
    // 700 twips apart from 200 and rows 700 apart from 1500. So slot 15 is column 7, row 1, at
    // (5100, 2200).
    QTest::newRow("32x1 first") << 0 << 0 << 200 << 1500;
    QTest::newRow("32x1 row 2") << 0 << 1 << 200 << 2200;
    QTest::newRow("32x1 column 7") << 0 << 15 << 5100 << 2200;
    // Between columns 7 and 8 the step is 800 twips, not 700. Column 8 starts at 5900, so slot 31
    // (column 15) lands at 5900 + 7 × 700 = 10800.
    QTest::newRow("32x1 column 8, wide gap") << 0 << 16 << 5900 << 1500;
    QTest::newRow("32x1 last") << 0 << 31 << 10800 << 2200;
    QTest::newRow("32x1 destination") << 0 << 64 << 200 << 3000;
    // "48 x 1" uses four rows, so slot 3 is row 3 at 1500 + 3 × 700 = 3600, and slot 32 opens
    // column 8.
    QTest::newRow("48x1 row 4") << 1 << 3 << 200 << 3600;
    QTest::newRow("48x1 column 8") << 1 << 32 << 5900 << 1500;
    QTest::newRow("48x1 last") << 1 << 47 << 8000 << 3600;
    QTest::newRow("48x1 destination") << 1 << 64 << 200 << 4400;
    QTest::newRow("16x16 last source") << 2 << 15 << 5100 << 2200;
    QTest::newRow("16x16 first destination") << 2 << 64 << 5900 << 1500;
    QTest::newRow("16x16 last destination") << 2 << 79 << 10800 << 2200;
    QTest::newRow("32x32 last source") << 3 << 31 << 5100 << 3600;
    QTest::newRow("32x32 first destination") << 3 << 64 << 5900 << 1500;
    QTest::newRow("32x32 last destination") << 3 << 95 << 10800 << 3600;
    QTest::newRow("64x32 source column 7") << 4 << 31 << 5100 << 3600;
    QTest::newRow("64x32 destination column 8") << 4 << 32 << 5900 << 1500;
    // In "64 x 32" the upper block also has four rows, and slot 32 opens column 8. Slot 40 is two
    // columns further on, at 5900 + 2 × 700 = 7300, in row 0.
    QTest::newRow("64x32 slot 40") << 4 << 40 << 7300 << 1500;
    QTest::newRow("64x32 last of the upper block") << 4 << 63 << 10800 << 3600;
    QTest::newRow("64x32 lower block first") << 4 << 64 << 200 << 4400;
    // The lower block starts with slot 64 at (200, 4400). Slot 70 is offset 6, which is column 1,
    // row 2, so it sits at (900, 5800).
    QTest::newRow("64x32 slot 70") << 4 << 70 << 900 << 5800;
    QTest::newRow("64x32 lower block last") << 4 << 95 << 5100 << 6500;
}

void PanelEditorLayoutTest::buttonPlacements() {
    QFETCH(int, type);
    QFETCH(int, slot);
    QFETCH(int, left);
    QFETCH(int, top);
    EditorFixture f;
    f.open();
    EditorFixture::choose(f.type(), type);
    // Each button is a 650-twip square, which leaves 50 twips between neighbours at the usual
    // 700-twip pitch.
    QCOMPARE(f.editor->slotRect(slot), (TwipsRect{left, top, 650, 650}));
    QCOMPARE(f.button(slot)->geometry(), PxRect({left, top, 650, 650}));
    QVERIFY(Shown(f.button(slot)));
    QVERIFY(f.button(slot)->isEnabled());
}

void PanelEditorLayoutTest::everyTypeShowsItsOwnButtonsInsideTheWindow_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("sources");
    QTest::addColumn<int>("destinations");
    QTest::newRow("32 x 1") << 0 << 32 << 1;
    QTest::newRow("48 x 1") << 1 << 48 << 1;
    QTest::newRow("16 x 16") << 2 << 16 << 16;
    QTest::newRow("32 x 32") << 3 << 32 << 32;
    QTest::newRow("64 x 32") << 4 << 64 << 32;
}

void PanelEditorLayoutTest::everyTypeShowsItsOwnButtonsInsideTheWindow() {
    QFETCH(int, type);
    QFETCH(int, sources);
    QFETCH(int, destinations);
    EditorFixture f;
    f.open();
    // start from the type with every button, so that hiding is seen too
    EditorFixture::choose(f.type(), 4);
    EditorFixture::choose(f.type(), type);
    const TwipsSize window = f.editor->windowSizeTwips();
    int shownSources = 0;
    int shownDestinations = 0;
    QList<QRect> placed;
    for (int slot = 0; slot < kPanelSlots; ++slot) {
        WrapButton* b = f.button(slot);
        // A slot is shown exactly when it is enabled, so a hidden button can never be clicked.
        QCOMPARE(Shown(b), b->isEnabled());
        if (!Shown(b))
            continue;
        (RoleOfSlot(type, slot) == SlotRole::Source ? shownSources : shownDestinations)++;
        const TwipsRect r = f.editor->slotRect(slot);
        // The slot number in the failure message names the button that failed.
        QVERIFY2(r.left >= 200 && r.top >= 1500, qPrintable(QString::number(slot)));
        // A 200-twip right margin must remain. The last column at 10800 ends at about 11450,
        // inside 11700 - 200.
        QVERIFY(r.right() + 200 <= window.width);
        // Below each button 600 twips must remain. For example, the "32 x 1" destination at 3000
        // needs 3000 + 650 + 600 = 4250 of the 4300-twip height.
        QVERIFY(r.top + 650 + 600 <= window.height);
        // Each shown button is checked against every earlier shown one, so no two visible buttons
        // overlap.
        for (const QRect& other : placed)
            QVERIFY2(!other.intersects(b->geometry()), qPrintable(QString::number(slot)));
        placed.append(b->geometry());
    }
    QCOMPARE(shownSources, sources);
    QCOMPARE(shownDestinations, destinations);
}

void PanelEditorLayoutTest::switchingTheTypeKeepsTheAssignments() {
    EditorFixture f;
    f.open();
    f.editor->show();
    EditorFixture::choose(f.type(), 3);
    // The "32 x 32" size and every caption are recorded first, so that the round trip through "32
    // x 1" can be compared.
    const QSize size32x32 = f.editor->size();
    QStringList before;
    for (int slot = 0; slot < kPanelSlots; ++slot)
        before << f.button(slot)->text();
    EditorFixture::choose(f.type(), 0);
    QVERIFY(Shown(f.button(64)));
    // "32 x 1" has one destination, slot 64, so slot 65 next to it is hidden.
    QVERIFY(!Shown(f.button(65)));
    QVERIFY(f.editor->size() != size32x32);
    EditorFixture::choose(f.type(), 3);
    // Changing the type rewrites no map entry, so the captions come back because PanelData was
    // left unchanged.
    QCOMPARE(f.panel.PanelData, DefaultMap());
    for (int slot = 0; slot < kPanelSlots; ++slot)
        QCOMPARE(f.button(slot)->text(), before[slot]);
    QVERIFY(Shown(f.button(65)));
    QCOMPARE(f.editor->size(), size32x32);
}

void PanelEditorLayoutTest::captionsFollowTheRolesOfTheType() {
    EditorFixture f;
    f.open();
    // A caption joins the type's role prefix with the slot's map value. In "32 x 32", slot 69 is a
    // destination with value 5. In "64 x 32", slot 40 turns from source to destination but keeps
    // its value 40.
    EditorFixture::choose(f.type(), 3);
    QCOMPARE(f.button(5)->text(), QStringLiteral("src 5"));
    QCOMPARE(f.button(69)->text(), QStringLiteral("dst 5"));
    QCOMPARE(f.button(40)->text(), QStringLiteral("src 40"));
    EditorFixture::choose(f.type(), 4);
    QCOMPARE(f.button(40)->text(), QStringLiteral("dst 40")); // a destination of "64 x 32"
    QCOMPARE(f.button(70)->text(), QStringLiteral("src 6"));
    QCOMPARE(f.button(5)->text(), QStringLiteral("src 5"));
}

void PanelEditorLayoutTest::f1OpensTheHelp() {
    EditorFixture f;
    f.open();
    // Key events need the editor shown and active, and this is confirmed before any key is sent.
    QVERIFY(f.showActive());
    // F1 on a child slot button and F1 on the window itself each add one help request to helps.
    QTest::keyClick(f.button(3), Qt::Key_F1);
    QCOMPARE(f.helps, 1);
    QTest::keyClick(f.editor, Qt::Key_F1);
    QCOMPARE(f.helps, 2);
    QVERIFY(f.editor->isVisible()); // the editor stays open
    // Other function keys leave the help count unchanged.
    QTest::keyClick(f.editor, Qt::Key_F2);
    QCOMPARE(f.helps, 2);
}

void PanelEditorLayoutTest::escapeClosesUnlessAWriteRuns_data() {
    QTest::addColumn<QString>("where"); // "window", "slot" or "selector"
    QTest::addColumn<bool>("writing");
    QTest::addColumn<bool>("closes");
    QTest::newRow("on the window") << QStringLiteral("window") << false << true;
    QTest::newRow("on a slot button") << QStringLiteral("slot") << false << true;
    QTest::newRow("while a write runs") << QStringLiteral("window") << true << false;
    QTest::newRow("on a slot while a write runs") << QStringLiteral("slot") << true << false;
    // In the selector, Escape closes only the list, and the editor stays open.
    QTest::newRow("in the selector: only the selector")
        << QStringLiteral("selector") << false << false;
}

void PanelEditorLayoutTest::escapeClosesUnlessAWriteRuns() {
    QFETCH(QString, where);
    QFETCH(bool, writing);
    QFETCH(bool, closes);
    EditorFixture f;
    f.open();
    QVERIFY(f.showActive());
    QWidget* target = f.editor;
    // The target decides which widget receives Escape. For the selector case, the list is first
    // opened by clicking slot 3.
    if (where == QLatin1String("slot")) {
        target = f.button(3);
    } else if (where == QLatin1String("selector")) {
        QTest::mouseClick(f.button(3), Qt::LeftButton);
        QVERIFY(Shown(f.selector()));
        target = f.selector();
    }
    // The write flag is set after the selector opens, because a slot click during a write opens no
    // selector.
    f.panel.PanelWriteActive = writing;
    QTest::keyClick(target, Qt::Key_Escape);
    // After closing, the editor may already be destroyed, so a null pointer counts as closed. The
    // polling waits for deferred close handling.
    QTRY_COMPARE(!f.editor || !f.editor->isVisible(), closes);
    if (closes) {
        QVERIFY(!f.panel.PanelEditorOpen);
        QCOMPARE(f.mainEnabled.last(), true);
    } else {
        QVERIFY(f.panel.PanelEditorOpen);
        // Escape must not cancel a running write, and in every case that leaves the editor open
        // the selector ends up hidden.
        QCOMPARE(f.panel.PanelWriteActive, writing); // a running write goes on
        QVERIFY(!Shown(f.selector()));
    }
}

// QTEST_MAIN supplies main(), which creates the application object the widgets need and runs every
// private slot.
QTEST_MAIN(PanelEditorLayoutTest)
#include "tst_panel_editor_layout.moc"
