// The control panel map, its slots and roles, and the panel step of the link.

#include "panels/PanelModel.h"

#include <QTest>

using namespace rove;

namespace {

// A status frame whose panel part reports a panel at an address with its map.
QByteArray PanelFrame(int address, int type, const PanelMap& map) {
    // The first 192 characters are filler with only the high bit set, the address lands at index
    // 192 and the type at 193, and the 96 map characters follow at 194 to 289, which makes a
    // 290-character frame.
    QByteArray f(192, char(128));
    f.append(char(address | 128));
    f.append(char(type | 128));
    for (int m = 0; m < 96; ++m)
        f.append(char(map[std::size_t((m + 32) % 96)] | 128));
    return f;
}

// The editor watches address 2 with the default map, so frames built for address 2 count towards
// presence.
PanelState OpenEditor() {
    PanelState p;
    p.PanelEditorOpen = true;
    p.PanelAddress = 2;
    ResetDefaultMap(p.PanelData);
    return p;
}

} // namespace

class PanelModelTest : public QObject {
    Q_OBJECT
private slots:
    void rolesOfSlots_data();
    void rolesOfSlots();
    void slotsShownPerType_data();
    void slotsShownPerType();
    void defaultMap();
    void presenceAfterFiveFramesAndCompareFromTheSixth();
    void anotherAddressRestartsTheCount();
    void writeEndsWhenThePanelReportsTheMap();
    void reportedMapIsRotated();
    void closedEditorKeepsTheCountAtZero();
    void readDataValidOnlyFromAComparisonOfThePresentPanel();
};

// Types 0 to 3 make slots 64 to 95 destinations and 0 to 63 not; type 4 alone has its destinations
// at 32 to 63, and each range is checked at both edges.
void PanelModelTest::rolesOfSlots_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("destination");
    for (int type = 0; type < 4; ++type) {
        QTest::addRow("type %d slot 0", type) << type << 0 << false;
        QTest::addRow("type %d slot 63", type) << type << 63 << false;
        QTest::addRow("type %d slot 64", type) << type << 64 << true;
        QTest::addRow("type %d slot 95", type) << type << 95 << true;
    }
    QTest::newRow("type 4 slot 31") << 4 << 31 << false;
    QTest::newRow("type 4 slot 32") << 4 << 32 << true;
    QTest::newRow("type 4 slot 63") << 4 << 63 << true;
    QTest::newRow("type 4 slot 64") << 4 << 64 << false;
    QTest::newRow("type 4 slot 95") << 4 << 95 << false;
}

void PanelModelTest::rolesOfSlots() {
    QFETCH(int, type);
    QFETCH(int, slot);
    QFETCH(bool, destination);
    // Only the destination role is compared, so any role other than Destination satisfies the
    // false rows.
    QCOMPARE(RoleOfSlot(type, slot) == SlotRole::Destination, destination);
}

void PanelModelTest::slotsShownPerType_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("sources");
    // count is how many slots are shown and sources how many of them have the source role; the
    // destinations follow as count minus sources, for example 33 - 32 = 1 for type 0.
    QTest::newRow("32 x 1") << 0 << "32 x 1 " << 33 << 32;
    QTest::newRow("48 x 1") << 1 << "48 x 1 " << 49 << 48;
    QTest::newRow("16 x 16") << 2 << "16 x 16" << 32 << 16;
    QTest::newRow("32 x 32") << 3 << "32 x 32" << 64 << 32;
    QTest::newRow("64 x 32") << 4 << "64 x 32" << 96 << 64;
}

void PanelModelTest::slotsShownPerType() {
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(int, sources);
    QCOMPARE(QString::fromLatin1(PanelType(type).listText), text);
    // Every list text is exactly seven characters, so the one-row types keep a trailing space.
    QCOMPARE(text.size(), 7);
    const std::vector<int> shown = SlotsShown(type);
    QCOMPARE(int(shown.size()), count);
    int sourceSlots = 0;
    for (int slot : shown)
        sourceSlots += RoleOfSlot(type, slot) == SlotRole::Source ? 1 : 0;
    QCOMPARE(sourceSlots, sources);
    // The type table's button counts must agree with what SlotsShown and RoleOfSlot give.
    QCOMPARE(PanelType(type).sourceButtons, sources);
    QCOMPARE(PanelType(type).destinationButtons, count - sources);
}

void PanelModelTest::defaultMap() {
    PanelMap map;
    // Filling with 50 first shows that ResetDefaultMap writes every slot: 0 to 63 take their own
    // index and 64 to 95 take the index minus 64, so slot 95 holds 31.
    map.fill(50);
    ResetDefaultMap(map);
    QCOMPARE(map[0], std::uint8_t(0));
    QCOMPARE(map[63], std::uint8_t(63));
    QCOMPARE(map[64], std::uint8_t(0));
    QCOMPARE(map[95], std::uint8_t(31));
    // A default-constructed state has an all-zero map and address 0, unlike the state that
    // OpenEditor returns.
    PanelState fresh;
    QCOMPARE(fresh.PanelData, PanelMap{});
    QCOMPARE(fresh.PanelAddress, 0);
}

void PanelModelTest::presenceAfterFiveFramesAndCompareFromTheSixth() {
    PanelState p = OpenEditor();
    PanelMap reported = p.PanelData;
    // One slot differs from the editor's map, so the first comparison must report a mismatch.
    reported[10] = 40;
    const QByteArray frame = PanelFrame(2, 3, reported);
    // Frames 1 to 5 only raise the presence count; PanelReadData stays all zero until the panel
    // has been seen five times in a row.
    for (int n = 1; n <= 5; ++n) {
        PanelStep(p, frame);
        QCOMPARE(p.PanelPresentCount, n);
        QCOMPARE(p.PanelReadData, PanelMap{}); // not compared yet
    }
    QVERIFY(p.present());
    // The sixth frame is the first to copy the reported map into PanelReadData and compare it with
    // PanelData.
    PanelStep(p, frame);
    QCOMPARE(p.PanelReadData, reported);
    QVERIFY(!p.PanelMatches);
    // Once the editor's map matches, the next frame's comparison succeeds, so PanelMatches follows
    // the latest frame.
    p.PanelData[10] = 40;
    PanelStep(p, frame);
    QVERIFY(p.PanelMatches);
    QCOMPARE(ReportedPanelType(frame), 3);
}

void PanelModelTest::anotherAddressRestartsTheCount() {
    PanelState p = OpenEditor();
    const QByteArray mine = PanelFrame(2, 0, p.PanelData);
    for (int n = 0; n < 3; ++n)
        PanelStep(p, mine);
    // A frame from another address resets the count to 0 and records that address, so the three
    // earlier frames no longer count.
    PanelStep(p, PanelFrame(7, 0, p.PanelData));
    QCOMPARE(p.PanelPresentCount, 0);
    QCOMPARE(p.PanelReportedAddress, 7);
    // After the reset, four frames are not enough; the fifth makes the panel present again.
    for (int n = 0; n < 4; ++n)
        PanelStep(p, mine);
    QVERIFY(!p.present());
    PanelStep(p, mine);
    QVERIFY(p.present());
}

void PanelModelTest::writeEndsWhenThePanelReportsTheMap() {
    PanelState p = OpenEditor();
    PanelMap old{};
    for (int n = 0; n < 5; ++n)
        PanelStep(p, PanelFrame(2, 4, old));
    p.PanelWriteActive = true;
    PanelStep(p, PanelFrame(2, 4, old));
    QVERIFY(p.PanelWriteActive); // the panel still holds the old map
    PanelStep(p, PanelFrame(9, 4, old));
    QVERIFY(p.PanelWriteActive); // another address: the count restarts, the write goes on
    // The address-9 frame restarted the count, so these five frames only restore presence. The
    // write ends on the sixth frame, the first compared frame whose map equals PanelData, which
    // also sets PanelMatches.
    for (int n = 0; n < 5; ++n)
        PanelStep(p, PanelFrame(2, 4, p.PanelData));
    QVERIFY(p.PanelWriteActive);
    PanelStep(p, PanelFrame(2, 4, p.PanelData));
    QVERIFY(!p.PanelWriteActive);
    QVERIFY(p.PanelMatches);
}

void PanelModelTest::reportedMapIsRotated() {
    PanelState p = OpenEditor();
    // Every character is a bare 128, so the three placed characters are the only slots set.
    QByteArray frame(290, char(128));
    // Index 192 carries address 2, the editor's address, so these frames count towards presence.
    frame[192] = char(2 | 128);
    frame[258] = char(5 | 128);  // character 259 carries slot 0
    frame[194] = char(17 | 128); // character 195 carries slot 32
    frame[289] = char(9 | 128);  // character 290 carries slot 31
    // Five frames give presence and the sixth reads the map.
    for (int n = 0; n < 6; ++n)
        PanelStep(p, frame);
    QCOMPARE(p.PanelReadData[0], std::uint8_t(5));
    QCOMPARE(p.PanelReadData[32], std::uint8_t(17));
    QCOMPARE(p.PanelReadData[31], std::uint8_t(9));
}

void PanelModelTest::closedEditorKeepsTheCountAtZero() {
    PanelState p;
    p.PanelPresentCount = 5;
    p.PanelMatches = true;
    // The editor is closed, so the step clears the count and PanelMatches, even though the frame's
    // address 0 equals the state's address.
    PanelStep(p, PanelFrame(0, 0, PanelMap{}));
    QCOMPARE(p.PanelPresentCount, 0);
    QVERIFY(!p.PanelMatches);
}

void PanelModelTest::readDataValidOnlyFromAComparisonOfThePresentPanel() {
    PanelState p = OpenEditor();
    PanelMap other{};
    other.fill(7);
    // Six frames from address 2 make the map readable and fill PanelReadData with the sevens.
    for (int n = 0; n < 6; ++n)
        PanelStep(p, PanelFrame(2, 3, other));
    QVERIFY(p.readable());
    QCOMPARE(p.PanelReadData, other);

    // the editor chooses address 9; the router still reports address 2 once, then panel 9,
    // present after five frames, but its map is not read yet
    p.PanelAddress = 9;
    p.PanelPresentCount = 0;
    // The count was cleared by hand, and one more frame from address 2 arrives while the editor
    // watches 9; the next five frames from 9 then make panel 9 present.
    PanelStep(p, PanelFrame(2, 3, other));
    for (int n = 0; n < 5; ++n)
        PanelStep(p, PanelFrame(9, 3, p.PanelData));
    QVERIFY(p.present());
    // Presence alone does not make the map readable. PanelReadData keeps the old panel's map until
    // the sixth frame from 9 is compared.
    QVERIFY(!p.readable());
    QCOMPARE(p.PanelReadData, other); // still the map of the panel at address 2
    PanelStep(p, PanelFrame(9, 3, p.PanelData));
    QVERIFY(p.readable());
    QCOMPARE(p.PanelReadData, p.PanelData);

    // A frame from another address makes the read data invalid at once.
    PanelStep(p, PanelFrame(4, 3, p.PanelData));
    QVERIFY(!p.readable());
    p.PanelEditorOpen = false;
    p.PanelReadValid = true;
    // With the editor closed, a step clears PanelReadValid even though it was set by hand and the
    // frame comes from the watched address.
    PanelStep(p, PanelFrame(9, 3, p.PanelData));
    QVERIFY(!p.PanelReadValid);
}

QTEST_GUILESS_MAIN(PanelModelTest)
#include "tst_panel_model.moc"
