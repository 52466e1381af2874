// Between SW-P-08 messages and the session: connects and protects against the lock, device
// names, names in every length, renames, what a change of the picture tells every client in
// its form, settled requests.

#include "AdapterFixture.h"

#include <QTest>

using namespace rove::gateway;
using namespace rove::gateway::swp08;
using namespace rove::gateway::swp08::test;

class Swp08AdapterTest : public QObject {
    Q_OBJECT
private slots:
    void connect_data();
    void connect();
    void protect_data();
    void protect();
    void deviceNames_data();
    void deviceNames();
    void namesInEveryLength_data();
    void namesInEveryLength();
    void renames();
    void changesAreToldInEachClientsForm();
    void settledRequests();
};

// Each row sets whether the router is heard, sends one message from client kA and gives the single
// reply expected (empty for none) and whether a route request is asked for.
void Swp08AdapterTest::connect_data() {
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("asked");
    // Level 2, destination 9, source 12 differs from the picture, so the adapter asks for a route
    // and replies nothing yet; the values are checked field by field in connect().
    QTest::newRow("a change") << true << B({0x02, 0x02, 0x00, 9, 12}) << QByteArray() << true;
    // Picture() already has destination 1 on source 2 on every level, so no request is made and
    // the current crosspoint is answered in the 0x04 form.
    QTest::newRow("as it is") << true << B({0x02, 0x01, 0x00, 1, 2}) << B({0x04, 0x01, 0x00, 1, 2})
                              << false;
    // Destination 3 is locked by the router: the connect is refused with a 0x03 tally showing
    // source 0 and no request.
    QTest::newRow("locked by the router")
        << true << B({0x02, 0x00, 0x00, 3, 12}) << B({0x03, 0x00, 0x00, 3, 0}) << false;
    // The extended form carries two-byte numbers, so the reply comes back extended (0x83) with an
    // extra trailing byte.
    QTest::newRow("locked by a desktop, extended")
        << true << B({0x82, 0x00, 0x00, 0x00, 4, 0x00, 12})
        << B({0x83, 0x00, 0x00, 0x00, 4, 0x00, 0, 0x00}) << false;
    QTest::newRow("no router") << false << B({0x02, 0x00, 0x00, 9, 12})
                               << B({0x03, 0x00, 0x00, 9, 0}) << false;
}

// The picture is installed through pictureChanged before handling, so the connected flag decides
// the "no router" row.
void Swp08AdapterTest::connect() {
    QFETCH(bool, connected);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, reply);
    QFETCH(bool, asked);
    Fixture f;
    RouterPicture p = Picture();
    p.connected = connected;
    f.adapter.pictureChanged(p);
    const Actions a = f.adapter.handle(kA, message);
    // An empty reply column means no reply message at all, not one empty message.
    QCOMPARE(a.reply, reply.isEmpty() ? std::vector<QByteArray>{} : std::vector{reply});
    QCOMPARE(a.asks.size(), asked ? 1u : 0u);
    if (asked) {
        QCOMPARE(a.asks[0].kind, RequestKind::Route);
        QCOMPARE(a.asks[0].destination, 9);
        QCOMPARE(a.asks[0].layer, 2);
        QCOMPARE(a.asks[0].source, 12);
        QCOMPARE(a.asks[0].client, kA);
    }
    // A connect never tells other clients directly; that waits for the picture to change.
    QVERIFY(a.everyone.empty());
}

// Before each row, client kB has protected destination 6 as device 9; the told column is the one
// message every client gets, or empty for none.
void Swp08AdapterTest::protect_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("ask"); // -1 none, else the RequestKind
    QTest::addColumn<QByteArray>("told");
    // destination 6 is protected by kB as device 9 before each row
    QTest::newRow("protect") << B({0x0C, 0x01, 0x00, 10, 3}) << int(RequestKind::Lock)
                             << QByteArray();
    QTest::newRow("protect, protected already")
        << B({0x0C, 0x01, 0x00, 6, 3}) << -1 << B({0x0D, 0x01, 1, 0x00, 6, 9});
    QTest::newRow("unprotect by its device")
        << B({0x0E, 0x02, 0x00, 6, 9}) << int(RequestKind::Unlock) << QByteArray();
    QTest::newRow("unprotect by another device")
        << B({0x0E, 0x02, 0x00, 6, 3}) << -1 << B({0x0F, 0x02, 1, 0x00, 6, 9});
    // The router's own lock is told with device bytes 0x07 and 127, the same pair that deviceNames
    // answers with the router's name.
    QTest::newRow("unprotect of the router's lock")
        << B({0x0E, 0x00, 0x00, 3, 9}) << -1 << B({0x0F, 0x00, 2, 0x07, 3, 127});
    QTest::newRow("unprotect, not protected")
        << B({0x0E, 0x00, 0x00, 10, 9}) << -1 << B({0x0F, 0x00, 0, 0x00, 10, 0});
    // Device numbers take seven bits per byte: 0x02 and 44 give 2 × 128 + 44 = 300.
    QTest::newRow("device 300") << B({0x0C, 0x00, 0x02, 10, 44}) << int(RequestKind::Lock)
                                << QByteArray();
}

// The lock only counts once the picture shows it owned by kB; the actions of the protect message
// itself are discarded.
void Swp08AdapterTest::protect() {
    QFETCH(QByteArray, message);
    QFETCH(int, ask);
    QFETCH(QByteArray, told);
    Fixture f;
    f.adapter.handle(kB, B({0x0C, 0x00, 0x00, 6, 9}));
    RouterPicture p = Picture();
    p.locked[6] = true;
    p.lockOwner[6] = Requester{kB, kProtocol, QStringLiteral("10.1.2.4:4000")};
    const Actions changed = f.adapter.pictureChanged(p);
    // One message per level is told, even though the lock holds the whole destination.
    QCOMPARE(changed.everyone.size(), 3u); // every level
    QCOMPARE(changed.everyone[2].standard, B({0x0D, 0x02, 1, 0x00, 6, 9}));
    // every level reports it
    QCOMPARE(f.adapter.handle(kA, B({0x0A, 0x02, 0x00, 6})).reply,
             std::vector{B({0x0B, 0x02, 1, 0x00, 6, 9})});

    const Actions a = f.adapter.handle(kA, message);
    QCOMPARE(a.asks.size(), ask < 0 ? 0u : 1u);
    if (ask >= 0) {
        QCOMPARE(int(a.asks[0].kind), ask);
        // The byte is read unsigned so destinations above 127 are not read as negative.
        QCOMPARE(a.asks[0].destination, int(std::uint8_t(message[3])));
    }
    if (told.isEmpty()) {
        QVERIFY(a.everyone.empty());
    } else {
        QCOMPARE(a.everyone.size(), 1u);
        QCOMPARE(a.everyone[0].standard, told);
    }
}

// Each reply is the 0x12 header followed by a name padded or cut to eight characters.
void Swp08AdapterTest::deviceNames_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("reply");
    // Device 300 was protected by kA in the setup, so its name is kA's address cut to eight
    // characters.
    QTest::newRow("a client's device") << B({0x11, 0x02, 44}) << B({0x12, 0x02, 44}) + "10.1.2.3";
    QTest::newRow("the router") << B({0x11, 0x07, 127}) << B({0x12, 0x07, 127}) + "ROUTER  ";
    QTest::newRow("desktops") << B({0x11, 0x07, 126}) << B({0x12, 0x07, 126}) + "DESKTOP ";
    QTest::newRow("nobody's") << B({0x11, 0x00, 77}) << B({0x12, 0x00, 77}) + "        ";
}

void Swp08AdapterTest::deviceNames() {
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, reply);
    Fixture f;
    // The device takes its name from the client that last used it, and kB asking shows names are
    // shared by all clients.
    f.adapter.handle(kA, B({0x0C, 0x00, 0x02, 10, 44})); // device 300
    QCOMPARE(f.adapter.handle(kB, message).reply, std::vector{reply});
    // the desktop's lock shows its device
    QCOMPARE(f.adapter.handle(kB, B({0x0A, 0x00, 0x00, 4})).reply,
             std::vector{B({0x0B, 0x00, 2, 0x07, 4, 126})});
}

// Length codes 0 to 4 stand for names of 4, 8, 12, 16 and 32 characters.
void Swp08AdapterTest::namesInEveryLength_data() {
    QTest::addColumn<int>("lengthCode");
    QTest::addColumn<int>("length");
    QTest::newRow("4") << 0 << 4;
    QTest::newRow("8") << 1 << 8;
    QTest::newRow("12") << 2 << 12;
    QTest::newRow("16") << 3 << 16;
    QTest::newRow("32") << 4 << 32;
}

// For both forms, the names of all 64 destinations are gathered across messages: each message is
// at most 128 bytes, its count sits just before the names, and its first index (high byte × 256 +
// low byte) must equal the names already collected.
void Swp08AdapterTest::namesInEveryLength() {
    QFETCH(int, lengthCode);
    QFETCH(int, length);
    Fixture f;
    for (const bool extended : {false, true}) {
        const Actions a = f.adapter.handle(kA, extended ? B({0xE6, 0x00, 0x00, lengthCode})
                                                        : B({0x66, 0x00, lengthCode}));
        const int header = extended ? 7 : 6;
        QByteArray names;
        for (const QByteArray& m : a.reply) {
            QVERIFY(m.size() <= 128);
            QCOMPARE(std::uint8_t(m[0]), extended ? 0xEB : 0x6B);
            const int count = std::uint8_t(m[header - 1]);
            QCOMPARE(m.size(), header + count * length);
            QCOMPARE(std::uint8_t(m[header - 3]) * 256 + std::uint8_t(m[header - 2]),
                     names.size() / length);
            names += m.mid(header);
        }
        QCOMPARE(names.size(), 64 * length);
        // Destination 10 is index 9; leftJustified with truncation both pads short names and cuts
        // long ones to the length.
        QCOMPARE(names.mid(9 * length, length),
                 QByteArray("Dest 10").leftJustified(length, ' ', true));
    }
    // the first item in 256s
    const std::vector<QByteArray> far =
        NamesMessages(0x6A, false, 0, lengthCode, 250, std::vector<QString>(40, "x"));
    // Starting at 250, the second message's first index is the per-message count plus 250; for
    // example 260 would be written as 1 and 4.
    const int second = NamesPerMessage(lengthCode) + 250;
    QCOMPARE(far[1].mid(3, 2), B({second / 256, second % 256}));
}

// One 0x75 message renames two destinations starting at 62, each with eight bytes of name.
void Swp08AdapterTest::renames() {
    Fixture f;
    const Actions a = f.adapter.handle(kA, B({0x75, 0x02, 0x01, 0x00, 0x01, 0x00, 62, 2}) +
                                               "Studio B" + QByteArray("Café    ").left(8));
    QCOMPARE(a.renames.size(), 2u);
    // Renames come out numbered with 64 added to the destination.
    QCOMPARE(a.renames[0], std::make_pair(64 + 62, QStringLiteral("Studio B")));
    QCOMPARE(a.renames[1].first, 64 + 63);
    // told as 1E once the names changed, in runs
    RouterPicture p = Picture();
    p.destinationNames[62] = QStringLiteral("Studio B");
    p.destinationNames[63] = QStringLiteral("Other");
    p.sourceNames[0] = QStringLiteral("One");
    // Only names that differ from the last picture are told, one 0x1E message per run: sources
    // from 0 for one name, destinations from 62 for two.
    const Actions told = f.adapter.pictureChanged(p);
    QCOMPARE(told.everyone.size(), 2u);
    QCOMPARE(told.everyone[0].standard, B({0x1E, 0x00, 0x00, 0x00, 0x00, 0, 1}));
    QCOMPARE(told.everyone[1].standard, B({0x1E, 0x02, 0x00, 0x00, 0x00, 62, 2}));
}

// A client's form follows its last message: kA's extended 0x81 marks it extended while kB stays
// standard.
void Swp08AdapterTest::changesAreToldInEachClientsForm() {
    Fixture f;
    f.adapter.handle(kA, B({0x81, 0x00, 0x00, 0x00, 1}));
    QVERIFY(f.adapter.extended(kA));
    QVERIFY(!f.adapter.extended(kB));
    RouterPicture p = Picture();
    p.sources[1][20] = 33;
    const Actions a = f.adapter.pictureChanged(p);
    QCOMPARE(a.everyone.size(), 1u);
    // A single change carries both encodings, and each client gets the one of its form.
    QCOMPARE(a.everyone[0].standard, B({0x04, 0x01, 0x00, 20, 33}));
    QCOMPARE(a.everyone[0].extended, B({0x84, 0x00, 0x01, 0x00, 20, 0x00, 33, 0x00}));
    // the form last used
    f.adapter.handle(kA, B({0x15, 0x00}));
    QVERIFY(!f.adapter.extended(kA));
    // Sending the same picture again finds no difference, so nothing is told.
    QVERIFY(!Acted(f.adapter.pictureChanged(p))); // nothing changed: nothing told
}

// Settled requests are answered only to the client that asked and only when the outcome needs it.
void Swp08AdapterTest::settledRequests() {
    Fixture f;
    Request route;
    route.destination = 1;
    route.layer = 2;
    route.source = 30;
    route.client = kA;
    QCOMPARE(f.adapter.settled(route, RequestOutcome::Refused).reply,
             std::vector{B({0x03, 0x02, 0x00, 1, 2})});
    QVERIFY(!Acted(f.adapter.settled(route, RequestOutcome::Done)));
    Request lock;
    lock.kind = RequestKind::Lock;
    lock.destination = 12;
    lock.client = kB;
    // A lost lock is told to everyone on each of the three levels as not protected, device 0.
    const Actions lost = f.adapter.settled(lock, RequestOutcome::Lost);
    QCOMPARE(lost.everyone.size(), 3u);
    QCOMPARE(lost.everyone[0].standard, B({0x0D, 0x00, 0, 0x00, 12, 0}));
    // Client 99 was never added, so a settled request of its own produces no action.
    route.client = 99; // another server's client
    QVERIFY(!Acted(f.adapter.settled(route, RequestOutcome::Refused)));
}

QTEST_GUILESS_MAIN(Swp08AdapterTest)
#include "tst_swp08_adapter.moc"
