// What the SW-P-08 server serves: the 62 list is exactly the set of codes the adapter acts on
// (derived here from what it does with a request of every code), and requests outside the
// router are never acted on.

#include "AdapterFixture.h"

#include <QTest>
#include <set>

using namespace rove::gateway;
using namespace rove::gateway::swp08;
using namespace rove::gateway::swp08::test;

namespace {

// Adds the code, the first byte, of every reply and every broadcast to the set. A broadcast's
// extended form is added too when it is not empty.
void Codes(const Actions& a, std::set<int>& into) {
    for (const QByteArray& m : a.reply)
        into.insert(std::uint8_t(m[0]));
    for (const Broadcast& b : a.everyone) {
        into.insert(std::uint8_t(b.standard[0]));
        if (!b.extended.isEmpty())
            into.insert(std::uint8_t(b.extended[0]));
    }
}

// A well-formed request for the router for every code the protocol's description lists, and
// a plain one for every other code.
QByteArray Sample(int code) {
    // Listed codes get requests the router can serve, so any code the adapter handles shows up as
    // acted on.
    switch (code) {
    case 0x01:
        return B({0x01, 0x00, 0x00, 5});
    case 0x02:
        return B({0x02, 0x00, 0x00, 1, 2}); // as it is: confirmed with 04
    case 0x0A:
        return B({0x0A, 0x00, 0x00, 5});
    case 0x0C:
        return B({0x0C, 0x00, 0x00, 5, 9});
    case 0x0E:
        return B({0x0E, 0x00, 0x00, 5, 9});
    case 0x11:
        return B({0x11, 0x00, 9});
    case 0x13:
        return B({0x13, 0x00, 0x00, 0x00});
    case 0x15:
        return B({0x15, 0x01});
    case 0x64:
    case 0x66:
        return B({code, 0x00, 0x01});
    case 0x65:
    case 0x67:
        return B({code, 0x00, 0x01, 0x00, 5});
    case 0x75:
        return B({0x75, 0x00, 0x00, 0x00, 0x00, 0x00, 5, 1}) + "Cam ";
    case 0x81:
        return B({0x81, 0x00, 0x00, 0x00, 5});
    case 0x82:
        return B({0x82, 0x00, 0x00, 0x00, 1, 0x00, 2});
    case 0x95:
        return B({0x95, 0x00, 0x02});
    case 0xE4:
    case 0xE6:
        return B({code, 0x00, 0x00, 0x02});
    case 0xE5:
    case 0xE7:
        return B({code, 0x00, 0x00, 0x02, 0x00, 5});
    default:
        // Every unlisted code gets this one plain request. If the adapter acts on such a code,
        // actedOn no longer matches the list.
        return B({code, 0x00, 0x00, 5, 9, 0x00, 5, 1}) + "Cam ";
    }
}

} // namespace

class Swp08ServedTest : public QObject {
    Q_OBJECT
private slots:
    void theImplementationListIsWhatIsActedOn();
    void requestsOutsideTheRouterAreNotActedOn_data();
    void requestsOutsideTheRouterAreNotActedOn();
};

void Swp08ServedTest::theImplementationListIsWhatIsActedOn() {
    Fixture f;
    // Code 61h asks for the implementation list, and the single reply is that list.
    const Actions listed = f.adapter.handle(kA, B({0x61}));
    QCOMPARE(listed.reply.size(), 1u);
    const QByteArray list = listed.reply[0];
    // The reply holds the code, the number of codes sent, the number accepted, then the sent codes
    // followed by the accepted ones. For example, 2 sent and 3 accepted make 3+2+3 = 8 bytes.
    const int sent = std::uint8_t(list[1]), accepted = std::uint8_t(list[2]);
    QCOMPARE(list.size(), 3 + sent + accepted);
    std::set<int> inList, outList;
    for (int i = 0; i < accepted; ++i)
        inList.insert(std::uint8_t(list[3 + sent + i]));
    for (int i = 0; i < sent; ++i)
        outList.insert(std::uint8_t(list[3 + i]));

    // every code that is acted on, and only those, is in the list; what it sends is too
    std::set<int> actedOn, emitted;
    for (int code = 0; code < 256; ++code) {
        // A fresh fixture per code, so no request's effects carry over to the next.
        Fixture g;
        const Actions a = g.adapter.handle(kA, Sample(code));
        if (Acted(a))
            actedOn.insert(code);
        Codes(a, emitted);
    }
    // what a change and a held-off request send
    Fixture g;
    // This request and the connect after it go to the same adapter. Whatever the held-off connect
    // sends joins the emitted codes.
    g.adapter.handle(kA, B({0x81, 0x00, 0x00, 0x00, 0x00}));
    Codes(g.adapter.handle(kA, B({0x02, 0x00, 0x00, 3, 7})), emitted); // 03: locked
    // One changed crosspoint, one lock and one renamed source, so that the codes a picture change
    // broadcasts are gathered too.
    RouterPicture changed = Picture();
    changed.sources[0][9] = 4;
    changed.locked[9] = true;
    changed.sourceNames[0] = QStringLiteral("Renamed");
    Codes(g.adapter.pictureChanged(changed), emitted);
    QCOMPARE(actedOn, inList);
    QCOMPARE(emitted, outList);
    // Guards against a hollow pass: two empty sets, or two sets missing the same codes, would
    // still compare equal.
    QVERIFY(inList.count(0x61) && inList.count(0x08) && inList.count(0xE7));
}

void Swp08ServedTest::requestsOutsideTheRouterAreNotActedOn_data() {
    QTest::addColumn<QByteArray>("message");
    // Each row asks about a matrix, level or number outside the router, is cut short, or carries
    // an unknown code. None of them may be acted on.
    QTest::newRow("another matrix") << B({0x02, 0x10, 0x00, 5, 9});
    QTest::newRow("level 3") << B({0x01, 0x03, 0x00, 5});
    QTest::newRow("destination 64") << B({0x02, 0x00, 0x00, 64, 9});
    QTest::newRow("destination 133 (multiplier)") << B({0x01, 0x00, 0x10, 5});
    QTest::newRow("source 128 (multiplier)") << B({0x02, 0x00, 0x01, 5, 0});
    QTest::newRow("extended, another matrix") << B({0x82, 0x01, 0x00, 0x00, 5, 0x00, 9});
    QTest::newRow("extended, destination 261") << B({0x81, 0x00, 0x00, 0x01, 5});
    QTest::newRow("extended tally dump, level 4") << B({0x95, 0x00, 0x04});
    QTest::newRow("tally dump, another matrix") << B({0x15, 0x20});
    QTest::newRow("name length code 05") << B({0x64, 0x00, 0x05});
    QTest::newRow("one name above 63") << B({0x65, 0x00, 0x01, 0x00, 64});
    QTest::newRow("one name in 256s") << B({0x67, 0x00, 0x01, 0x01, 0x00});
    QTest::newRow("protect, level 3") << B({0x0C, 0x03, 0x00, 5, 9});
    QTest::newRow("protect dump from 64") << B({0x13, 0x00, 0x00, 64});
    QTest::newRow("rename of type 1") << B({0x75, 0x01, 0x00, 0x00, 0x00, 0x00, 5, 1}) + "Cam ";
    QTest::newRow("rename past 63") << B({0x75, 0x00, 0x00, 0x00, 0x00, 0x00, 63, 2}) + "Cam Cam ";
    QTest::newRow("rename cut short") << B({0x75, 0x00, 0x01, 0x00, 0x00, 0x00, 5, 1}) + "Cam ";
    QTest::newRow("connect cut short") << B({0x02, 0x00, 0x00, 5});
    QTest::newRow("unknown code") << B({0x70, 0x00, 0x00, 5, 9});
}

void Swp08ServedTest::requestsOutsideTheRouterAreNotActedOn() {
    QFETCH(QByteArray, message);
    Fixture f;
    // A fresh fixture per row, so only that one request decides the outcome.
    QVERIFY(!Acted(f.adapter.handle(kA, message)));
}

QTEST_GUILESS_MAIN(Swp08ServedTest)
#include "tst_swp08_served.moc"
