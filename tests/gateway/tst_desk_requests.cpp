// A desktop's command frames read as the router reads them: a request starts where the frames
// change, not at every repetition; the panel transfer is held by one desktop at a time; the
// allow-list names subnets.

#include "gateway/AllowList.h"
#include "gateway/DeskRequests.h"

#include <QTest>

using namespace rove;
using namespace rove::gateway;

namespace {

// Builds a frame in which only destination d asks for a source on one layer, with the flag marking
// that layer pending. Everything else keeps its default.
CommandContent Pending(int d, int layer, int source) {
    CommandContent c;
    c.destinations[std::size_t(d)].layers[std::size_t(layer)] = {std::uint8_t(source), true};
    return c;
}

// Sets the layer-one code of destination d on a copy, along with which layers an undo covers (7
// unless given).
CommandContent WithCode(CommandContent c, int d, LayerOneCode code, std::uint8_t layers = 7) {
    c.destinations[std::size_t(d)].code = code;
    c.destinations[std::size_t(d)].undoLayers = layers;
    return c;
}

// "route 10/2 <- 6", "lock 10", "undo 10" in the operator's numbering, one per request.
QStringList Read(DeskRequests& desk, const CommandContent& frame) {
    // Numbers are shown counting from 1. For example, destination index 9, layer 1 and source 5
    // read "route 10/2 <- 6".
    QStringList out;
    for (const Request& r : desk.next(frame)) {
        switch (r.kind) {
        case RequestKind::Route:
            out << QStringLiteral("route %1/%2 <- %3")
                       .arg(r.destination + 1)
                       .arg(r.layer + 1)
                       .arg(r.source + 1);
            break;
        case RequestKind::LockToggle:
            out << QStringLiteral("lock %1").arg(r.destination + 1);
            break;
        case RequestKind::Undo:
            out << QStringLiteral("undo %1 layers %2").arg(r.destination + 1).arg(r.undoLayers);
            break;
        case RequestKind::Lock:
        case RequestKind::Unlock: // a desktop's frames carry toggles only: a fault if seen
            out << QStringLiteral("absolute lock or unlock %1").arg(r.destination + 1);
            break;
        }
    }
    return out;
}

AskedPanel Part(int address, bool write) {
    // The editor state one desktop reports: the panel address it shows and whether it writes.
    AskedPanel p;
    p.address = address;
    p.writeActive = write;
    return p;
}

} // namespace

class DeskRequestsTest : public QObject {
    Q_OBJECT
private slots:
    void aRepeatedRequestIsOneRequest();
    void codesStartWithTheirRun();
    void thePanelTransferIsHeldByOneDesktop();
    void allowListNamesSubnets_data();
    void allowListNamesSubnets();
};

void DeskRequestsTest::aRepeatedRequestIsOneRequest() {
    DeskRequests desk;
    QCOMPARE(Read(desk, CommandContent{}), QStringList{}); // following the router: nothing
    QCOMPARE(Read(desk, Pending(9, 1, 5)), QStringList{"route 10/2 <- 6"});
    QCOMPARE(Read(desk, Pending(9, 1, 5)), QStringList{}); // repeated until carried out
    // A new source for the same destination changes the frame, so it is a new request even though
    // the route is still pending.
    QCOMPARE(Read(desk, Pending(9, 1, 7)), QStringList{"route 10/2 <- 8"}); // asked again
    QCOMPARE(Read(desk, CommandContent{}), QStringList{});                  // carried out
    // Once a frame without the request has been seen, the same request again counts as new.
    QCOMPARE(Read(desk, Pending(9, 1, 7)), QStringList{"route 10/2 <- 8"}); // the same again
    CommandContent all = Pending(63, 0, 63);
    all.destinations[63].layers[2] = {63, true};
    // Two pending layers of one destination in a single frame give two requests, in layer order.
    QCOMPARE(Read(desk, all), (QStringList{"route 64/1 <- 64", "route 64/3 <- 64"}));
}

void DeskRequestsTest::codesStartWithTheirRun() {
    DeskRequests desk;
    const CommandContent undo = WithCode(Pending(3, 0, 1), 3, LayerOneCode::Undo, 5);
    // the undo stands in for the pending layer-1 crosspoint, which is asked for once it shows
    QCOMPARE(Read(desk, undo), QStringList{"undo 4 layers 5"});
    // Repeats of the same frame, code included, ask for nothing more.
    for (int n = 0; n < 4; ++n)
        QCOMPARE(Read(desk, undo), QStringList{});
    // Switching the code from undo to lock toggle changes the frame, so it gives one lock request.
    QCOMPARE(Read(desk, WithCode(undo, 3, LayerOneCode::LockToggle)), QStringList{"lock 4"});
    QCOMPARE(Read(desk, WithCode(undo, 3, LayerOneCode::LockToggle)), QStringList{});
    // With the code gone, only the pending crosspoint remains. It is asked for now, after being
    // held back while the code stood for it.
    QCOMPARE(Read(desk, Pending(3, 0, 1)), QStringList{"route 4/1 <- 2"});
    // Built from an empty frame. A lock toggle with nothing pending, after a frame carrying no
    // code, is still a change and is asked for.
    QCOMPARE(Read(desk, WithCode({}, 3, LayerOneCode::LockToggle)), QStringList{"lock 4"});
}

void DeskRequestsTest::thePanelTransferIsHeldByOneDesktop() {
    using O = PanelTransfer::Outcome;
    PanelTransfer t;
    // Per these rows, address 0 or 127 without write means the editor is idle, and an idle update
    // leaves the transfer free.
    QCOMPARE(t.update(1, Part(0, false)), O::Idle);   // editor never opened
    QCOMPARE(t.update(2, Part(127, false)), O::Idle); // editor closed
    QVERIFY(!t.part());
    // A desktop that is only reading already takes the transfer. A second desktop, even one
    // writing, is refused while it is held.
    QCOMPARE(t.update(1, Part(3, false)), O::Taken);  // reading panel 4
    QCOMPARE(t.update(2, Part(0, true)), O::Refused); // writing panel 1
    // The holder going on to write keeps the transfer, and part() shows its newest state.
    QCOMPARE(t.update(1, Part(3, true)), O::Holding);
    QCOMPARE(t.part()->address, 3);
    QVERIFY(t.part()->writeActive);
    // Address 127 from the holder frees the transfer, and the next desktop asking takes it.
    QCOMPARE(t.update(1, Part(127, false)), O::Released);
    QCOMPARE(t.update(2, Part(0, true)), O::Taken);
    // Removing a desktop that does not hold the transfer returns false. Removing the holder
    // returns true and leaves no holder.
    QVERIFY(!t.remove(1));
    QVERIFY(t.remove(2));
    QVERIFY(!t.holder());
}

void DeskRequestsTest::allowListNamesSubnets_data() {
    QTest::addColumn<QStringList>("allow");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("allowed");
    // An empty list lets every address in.
    QTest::newRow("empty list") << QStringList{} << "10.1.2.3" << true;
    QTest::newRow("in subnet") << QStringList{"10.0.0.0/8"} << "10.1.2.3" << true;
    QTest::newRow("outside") << QStringList{"10.0.0.0/8"} << "127.0.0.1" << false;
    // A v4 address mapped into v6 is matched against v4 subnets.
    QTest::newRow("mapped v4") << QStringList{"127.0.0.0/8"} << "::ffff:127.0.0.1" << true;
    // An entry without a prefix names only that one host.
    QTest::newRow("one host") << QStringList{"127.0.0.2"} << "127.0.0.1" << false;
    // With several entries, a match on any one of them is enough.
    QTest::newRow("v6") << QStringList{"10.0.0.0/8", "::1/128"} << "::1" << true;
}

void DeskRequestsTest::allowListNamesSubnets() {
    QFETCH(QStringList, allow);
    QFETCH(QString, address);
    QFETCH(bool, allowed);
    AllowList list;
    for (const QString& cidr : allow)
        QVERIFY(list.add(cidr));
    QCOMPARE(list.allows(QHostAddress(address)), allowed);
    // Each of these entries must be refused: an empty one, a prefix past 32, a name instead of an
    // address, and a dotted address with only three parts.
    for (const char* bad : {"", "10.0.0.0/33", "host.example", "1.2.3"})
        QVERIFY2(!list.add(QString::fromLatin1(bad)), bad);
}

QTEST_GUILESS_MAIN(DeskRequestsTest)
#include "tst_desk_requests.moc"
