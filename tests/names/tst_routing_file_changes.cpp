// What a routing file would change: the comparison with the reported state in both router
// modes, the requests an apply makes of exactly those changes, and what is found unconfirmed and
// given up afterwards; the texts with names as typed.

#include "names/NameProvider.h"
#include "names/RoutingFile.h"
#include "names/RoutingFileChanges.h"

#include <QTest>

using namespace rove;

namespace {

// A routing text: every destination on the sources of `base`, except the ones in `records`.
QByteArray RoutingText(const QMap<int, QList<int>>& records, int base = 0) {
    // Each destination record is three source bytes, one per layer in layer order, each the
    // zero-based source number offset by 97, then the lock byte. Records follow in destination
    // order, and no line end is appended.
    QByteArray text;
    for (int i = 0; i < kDestinations; ++i) {
        // Destinations missing from records take base on all three layers, so RoutingText({})
        // gives 0,0,0 for every destination.
        const QList<int> s = records.value(i, {base, base, base});
        for (int layer = 0; layer < 3; ++layer)
            text.append(char(97 + s[layer]));
        // 'U' marks the record unlocked; the rows below set locks through the state, not through
        // the text.
        text.append('U');
    }
    return text;
}

// Source names hold <, > and &, and only row 4 has a given destination name, so the texts test can
// check that names are printed unaltered and that other rows read D with the one-based row.
class Names final : public NameProvider {
public:
    QString sourceName(int row) const override { return QStringLiteral("S<%1>&").arg(row + 1); }
    QString destinationName(int row) const override {
        return row == 4 ? QStringLiteral("Studio B") : QStringLiteral("D%1").arg(row + 1);
    }
};

} // namespace

class RoutingFileChangesTest : public QObject {
    Q_OBJECT
private slots:
    void comparison_data();
    void comparison();
    void textThatCannotBeAppliedChangesNothing();
    void applyRequestsExactlyTheChanges();
    void unconfirmedChangesAreGivenUp();
    void texts();
};

// A DestinationChange is {destination, {{layer, state's source, file's source}, ...}}, all
// zero-based. Each row gives the file, the mode, the rows locked in the state, the changes
// expected to be applied and refused, and the count already matching.
void RoutingFileChangesTest::comparison_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("avRs422");
    QTest::addColumn<QList<int>>("lockedRows");
    QTest::addColumn<QList<DestinationChange>>("toApply");
    QTest::addColumn<QList<DestinationChange>>("locked");
    QTest::addColumn<int>("already");

    QTest::newRow("as the router")
        << RoutingText({}) << false << QList<int>{} << QList<DestinationChange>{}
        << QList<DestinationChange>{} << 64;
    QTest::newRow("one layer of one destination")
        << RoutingText({{4, {0, 7, 0}}}) << false << QList<int>{}
        << QList<DestinationChange>{{4, {{1, 0, 7}}}} << QList<DestinationChange>{} << 63;
    // Destination 0 differs on all three layers, and destination 63 differs on layers 0 and 2
    // only, since its layer 1 is 0 like the state; 64 − 2 = 62.
    QTest::newRow("three layers, two destinations, source 63")
        << RoutingText({{0, {63, 63, 63}}, {63, {1, 0, 2}}}) << false << QList<int>{}
        << QList<DestinationChange>{{0, {{0, 0, 63}, {1, 0, 63}, {2, 0, 63}}},
                                    {63, {{0, 0, 1}, {2, 0, 2}}}}
        << QList<DestinationChange>{} << 62;
    // Destination 3 is locked and differs, so it goes to locked rather than toApply. Destination 9
    // is locked but matches, so it still counts: 64 − 2 (destinations 3 and 8) = 62.
    QTest::newRow("locked ones are skipped, unchanged locked ones counted")
        << RoutingText({{3, {5, 5, 5}}, {8, {2, 0, 0}}}) << false << QList<int>{3, 9}
        << QList<DestinationChange>{{8, {{0, 0, 2}}}}
        << QList<DestinationChange>{{3, {{0, 0, 5}, {1, 0, 5}, {2, 0, 5}}}} << 62;
    // In this mode layer 2 is left out. Destination 2, differing only there, counts as matching,
    // and destination 6 lists only its layer 0 change, giving 63.
    QTest::newRow("AV_and_RS422: the data layer is not compared")
        << RoutingText({{2, {0, 0, 9}}, {6, {3, 0, 9}}}) << true << QList<int>{}
        << QList<DestinationChange>{{6, {{0, 0, 3}}}} << QList<DestinationChange>{} << 63;
}

void RoutingFileChangesTest::comparison() {
    QFETCH(QByteArray, file);
    QFETCH(bool, avRs422);
    QFETCH(QList<int>, lockedRows);
    QFETCH(QList<DestinationChange>, toApply);
    QFETCH(QList<DestinationChange>, locked);
    QFETCH(int, already);
    // A default state matches the all-zero text, as the first row's count of 64 shows.
    CrosspointState state;
    state.AvRs422Mode = avRs422;
    for (int row : lockedRows)
        state.DestinationLocked[std::size_t(row)] = true;
    const RoutingFileChanges changes = CompareRoutingFile(file, state);
    QCOMPARE(changes.toApply, toApply);
    QCOMPARE(changes.locked, locked);
    QCOMPARE(changes.alreadyAsInFile, already);
    // dataLayerKept mirrors the mode, and nothingToApply follows toApply alone, even when locked
    // changes exist.
    QCOMPARE(changes.dataLayerKept, avRs422);
    QCOMPARE(changes.nothingToApply(), toApply.isEmpty());
}

void RoutingFileChangesTest::textThatCannotBeAppliedChangesNothing() {
    CrosspointState state;
    QByteArray bad = RoutingText({{1, {5, 5, 5}}});
    // Records are four bytes, so index 8 is layer 0 of destination 2; 'Z' lies below 97, outside
    // the source range.
    bad[4 * 2] = 'Z';
    // The second text is cut to 200 bytes, 50 records. Neither text may yield changes or locked
    // ones.
    for (const QByteArray& text : {bad, RoutingText({{1, {5, 5, 5}}}).left(200)}) {
        const RoutingFileChanges changes = CompareRoutingFile(text, state);
        QVERIFY(changes.toApply.isEmpty() && changes.locked.isEmpty());
    }
}

void RoutingFileChangesTest::applyRequestsExactlyTheChanges() {
    CrosspointState state;
    // Every layer's source and request is 2 and the text is built on base 2, so only destinations
    // 5 (layer 1 to 9) and 7 (all layers to 4) differ.
    state.VideoSource.fill(2);
    state.VideoRequest.fill(2);
    state.Audio1Source.fill(2);
    state.Audio1Request.fill(2);
    state.Audio2Source.fill(2);
    state.Audio2Request.fill(2);
    const RoutingFileChanges changes =
        CompareRoutingFile(RoutingText({{5, {2, 9, 2}}, {7, {4, 4, 4}}}, 2), state);
    QCOMPARE(changes.toApply.size(), 2);
    state.DestinationLocked[7] = true; // locked between the preview and the apply

    // Locks are checked again here, at request time, and the destinations skipped are returned.
    const QList<int> skipped = RequestRoutingChanges(state, changes.toApply);

    QCOMPARE(skipped, QList<int>{7});
    for (std::size_t d = 0; d < kDestinations; ++d) {
        const bool five = d == 5;
        // Only destination 5's layer 1 gets a new request and a pending flag; skipped destination
        // 7 keeps request 2.
        QCOMPARE(state.Audio1Request[d], std::uint8_t(five ? 9 : 2));
        QCOMPARE(state.Audio1Pending[d], five);
        QCOMPARE(state.VideoPending[d], false); // unchanged layers are not asked for again
        QCOMPARE(state.Audio2Pending[d], false);
        QCOMPARE(state.VideoRequest[d], std::uint8_t(2));
    }
}

void RoutingFileChangesTest::unconfirmedChangesAreGivenUp() {
    CrosspointState state;
    const QList<DestinationChange> sent{
        {1, {{0, 0, 4}, {1, 0, 4}}}, {2, {{2, 0, 6}}}, {3, {{0, 0, 8}}}};
    // The state starts at zero, so each sent change becomes a pending request. The next three
    // lines then set what the router confirmed and what the operator asked for since.
    RequestRoutingChanges(state, sent);
    state.VideoSource[1] = 4;   // confirmed on video only
    state.Audio2Source[2] = 6;  // confirmed
    state.VideoRequest[3] = 11; // the operator asked for another source since

    // A layer drops out when its source equals the sent target. Destination 1 keeps only layer 1,
    // destination 2 drops out entirely, and destination 3 stays although its request has moved on.
    const QList<DestinationChange> unconfirmed = UnconfirmedChanges(sent, state);
    QCOMPARE(unconfirmed, (QList<DestinationChange>{{1, {{1, 0, 4}}}, {3, {{0, 0, 8}}}}));

    // Destination 1's layer 1 flag is cleared. Destination 3's video flag remains, its request
    // being 11 rather than the sent 8.
    GiveUpChanges(state, unconfirmed);
    QVERIFY(!state.Audio1Pending[1]);
    QVERIFY(state.VideoPending[1]); // confirmed: the link clears it at the next frame
    QVERIFY(state.VideoPending[3]); // the operator's own request stays
}

void RoutingFileChangesTest::texts() {
    const Names names;
    // Destination numbers are one-based and padded to two places: row 4 reads " 5" and row 11
    // reads "12". The name follows in double quotes.
    QCOMPARE(DestinationText(4, names), QStringLiteral("Destination  5 \"Studio B\""));
    QCOMPARE(DestinationText(11, names), QStringLiteral("Destination 12 \"D12\""));
    // Layer 2 from source 2 to 6 prints as audio 2 with one-based sources 3 and 7; the names keep
    // their <, > and & as typed.
    QCOMPARE(LayerChangeText({2, 2, 6}, false, names),
             QStringLiteral("audio 2: source  3 \"S<3>&\" to source  7 \"S<7>&\""));
    // With the mode on, layer 2 is named data.
    QCOMPARE(LayerChangeText({2, 2, 6}, true, names).left(5), QStringLiteral("data:"));
    // The destination line comes first, then one line per layer indented four spaces; in this mode
    // layer 1 reads audio.
    QCOMPARE(
        ChangeLines({4, {{0, 0, 1}, {1, 0, 1}}}, true, names),
        (QStringList{QStringLiteral("Destination  5 \"Studio B\""),
                     QStringLiteral("    video: source  1 \"S<1>&\" to source  2 \"S<2>&\""),
                     QStringLiteral("    audio: source  1 \"S<1>&\" to source  2 \"S<2>&\"")}));
}

QTEST_GUILESS_MAIN(RoutingFileChangesTest)
#include "tst_routing_file_changes.moc"
