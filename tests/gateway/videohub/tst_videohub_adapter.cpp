// What a Videohub client is shown of the router and what its blocks ask for: the prelude byte
// for byte (with the router and without it), the level in the device's names, every request
// with its ACK or NAK and what goes to the session, lock views per address, and the lines a
// change of the router's picture alters on each level.

#include "gateway/videohub/VideohubAdapter.h"

#include <QFile>
#include <QTest>

using namespace rove;
using namespace rove::gateway;
using namespace rove::gateway::videohub;

namespace {

// Installation text that feeds both LevelConfig and UniqueId, so IDs the adapter writes can be
// rebuilt from it in the test.
const QByteArray kInstallation = "machine\n/etc/rove-vodev/gateway.ini";

Requester From(const QString& address) {
    return Requester{7, QStringLiteral("videohub"), address};
}

// Inputs "Cam N", outputs "Out N", output d on input (d * 5) % 64 on every layer, output 3
// locked from 127.0.0.1, output 5 by the router, output 9 from 127.0.0.2.
RouterPicture Picture() {
    RouterPicture p;
    p.connected = true;
    // Indices run 0..63 as on the wire, names 1-based: index 1 is "Cam 2"/"Out 2" and routed from
    // input 5 on every layer.
    for (int i = 0; i < 64; ++i) {
        p.sourceNames[i] = QStringLiteral("Cam %1").arg(i + 1);
        p.destinationNames[i] = QStringLiteral("Out %1").arg(i + 1);
        for (auto& layer : p.sources)
            layer[i] = std::uint8_t((i * 5) % 64);
    }
    // Output 5 keeps a default Requester as owner, which the views show as 'L' to any address;
    // outputs 3 and 9 get the owners below.
    p.locked[3] = p.locked[5] = p.locked[9] = true;
    p.lockOwner[3] = From(QStringLiteral("127.0.0.1:40000"));
    p.lockOwner[9] = From(QStringLiteral("127.0.0.2:40000"));
    return p;
}

// An empty name makes the friendly name fall back to the model name, as the device-name rows show.
LevelConfig Level(int level = 0, const QString& name = QString()) {
    return LevelConfig{level, name, kInstallation};
}

// Only the last whole block the bytes produce is kept; if they end none, a default Block comes
// back.
Block Parse(const QByteArray& text) {
    Block block;
    BlockParser parser;
    parser.feed(text, [&block](const Block& b) { block = b; });
    return block;
}

// Descriptions joined with "; ", so no requests gives "" and the rows can list what each block
// asked for in order.
QString Requests(const std::vector<Request>& requests) {
    QStringList texts;
    for (const Request& r : requests)
        texts.append(Describe(r));
    return texts.join(QStringLiteral("; "));
}

} // namespace

class VideohubAdapterTest : public QObject {
    Q_OBJECT
private slots:
    void thePreludeIsByteForByteTheProtocols();
    void withoutTheRouterThePreludeSaysNoDevice();
    void theDeviceNamesSayTheLevel_data();
    void theDeviceNamesSayTheLevel();
    void requests_data();
    void requests();
    void labelsAreRenamedCutAndOnlyWhenChanged();
    void routeChangesAreToldOnTheirLevelOnly();
    void renamesAreToldOnEveryLevel();
    void lockChangesAreToldInEachAddresssView();
    void theDataModeRenamesTheThirdLevel();
};

// The golden file holds @ID@ in place of the level-0 unique ID, which is filled in here from the
// same installation.
void VideohubAdapterTest::thePreludeIsByteForByteTheProtocols() {
    QFile golden(QFINDTESTDATA("prelude-video.golden"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll().replace("@ID@", UniqueId(kInstallation, 0));
    const QByteArray prelude =
        PreludeText(Level(0, QStringLiteral("Studio A")), Picture(), QStringLiteral("127.0.0.1"));
    QCOMPARE(prelude, expected);
}

void VideohubAdapterTest::withoutTheRouterThePreludeSaysNoDevice() {
    // A default RouterPicture gets no labels, locks, routes or configuration: just the preamble,
    // an absent device and the end.
    QCOMPARE(PreludeText(Level(), RouterPicture(), QStringLiteral("127.0.0.1")),
             QByteArray("PROTOCOL PREAMBLE:\nVersion: 2.8\n\n"
                        "VIDEOHUB DEVICE:\nDevice present: false\n\n"
                        "END PRELUDE:\n\n"));
}

// Level 2 reads "data" only with dataMode on; on level 1 dataMode changes nothing. A set name
// replaces only the friendly name, keeping the level's suffix.
void VideohubAdapterTest::theDeviceNamesSayTheLevel_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("dataMode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("model");
    QTest::addColumn<QByteArray>("friendly");
    QTest::newRow("video") << 0 << false << QString() << QByteArray("Rove Vodev 64x64 (video)")
                           << QByteArray("Rove Vodev 64x64 (video)");
    QTest::newRow("audio 1") << 1 << true << QString() << QByteArray("Rove Vodev 64x64 (audio 1)")
                             << QByteArray("Rove Vodev 64x64 (audio 1)");
    QTest::newRow("audio 2") << 2 << false << QStringLiteral("Studio A")
                             << QByteArray("Rove Vodev 64x64 (audio 2)")
                             << QByteArray("Studio A (audio 2)");
    QTest::newRow("data") << 2 << true << QStringLiteral("Studio A")
                          << QByteArray("Rove Vodev 64x64 (data)") << QByteArray("Studio A (data)");
}

// Only the presence of the three lines is checked, not their order or the block's other lines.
void VideohubAdapterTest::theDeviceNamesSayTheLevel() {
    QFETCH(int, level);
    QFETCH(bool, dataMode);
    QFETCH(QString, name);
    QFETCH(QByteArray, model);
    QFETCH(QByteArray, friendly);
    RouterPicture p = Picture();
    p.dataMode = dataMode;
    const Block device = Parse(DeviceText(Level(level, name), p));
    QCOMPARE(device.header, QByteArray("VIDEOHUB DEVICE:"));
    QVERIFY(device.lines.contains("Model name: " + model));
    QVERIFY(device.lines.contains("Friendly name: " + friendly));
    QVERIFY(device.lines.contains("Unique ID: " + UniqueId(kInstallation, level)));
}

void VideohubAdapterTest::requests_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QByteArray>("reply"); // its start
    QTest::addColumn<QString>("asked");
    // outputs 3 (own), 5 and 9 (others') are locked for a client from 127.0.0.1
    QTest::newRow("a take of two routes")
        << 1 << true << QByteArray("VIDEO OUTPUT ROUTING:\n0 5\n63 0\n\n") << QByteArray("ACK\n\n")
        << "route source 6 to destination 1 on layer 2; route source 1 to destination 64 on "
           "layer 2";
    // One refused line refuses the whole block: "0 5" alone would pass, but output 3 is locked, so
    // nothing is asked.
    QTest::newRow("a route to an output locked by the client itself")
        << 0 << true << QByteArray("VIDEO OUTPUT ROUTING:\n0 5\n3 1\n\n") << QByteArray("NAK\n\n")
        << "";
    QTest::newRow("a route to an output locked by another")
        << 0 << true << QByteArray("VIDEO OUTPUT ROUTING:\n9 1\n\n") << QByteArray("NAK\n\n") << "";
    // Both indices must lie in 0..63, so 64 as input or output is refused.
    QTest::newRow("a route from input 64")
        << 0 << true << QByteArray("VIDEO OUTPUT ROUTING:\n0 64\n\n") << QByteArray("NAK\n\n")
        << "";
    QTest::newRow("a route to output 64")
        << 0 << true << QByteArray("VIDEO OUTPUT ROUTING:\n64 1\n\n") << QByteArray("NAK\n\n")
        << "";
    // With the router not connected, routes are refused even when they would be valid.
    QTest::newRow("a route with no router")
        << 0 << false << QByteArray("VIDEO OUTPUT ROUTING:\n0 5\n\n") << QByteArray("NAK\n\n")
        << "";
    QTest::newRow("lock a free output") << 0 << true << QByteArray("VIDEO OUTPUT LOCKS:\n0 O\n\n")
                                        << QByteArray("ACK\n\n") << "lock of destination 1";
    // A lock the client already holds is acknowledged but asks nothing; the same holds below for
    // unlocking a free output.
    QTest::newRow("lock an own lock again")
        << 0 << true << QByteArray("VIDEO OUTPUT LOCKS:\n3 O\n\n") << QByteArray("ACK\n\n") << "";
    QTest::newRow("lock another's lock")
        << 0 << true << QByteArray("VIDEO OUTPUT LOCKS:\n9 O\n\n") << QByteArray("NAK\n\n") << "";
    // Unlocking an own lock on level 2 still asks by destination (3 becomes 4); locks carry no
    // layer.
    QTest::newRow("unlock own") << 2 << true << QByteArray("VIDEO OUTPUT LOCKS:\n3 U\n\n")
                                << QByteArray("ACK\n\n") << "unlock of destination 4";
    QTest::newRow("unlock another's")
        << 0 << true << QByteArray("VIDEO OUTPUT LOCKS:\n5 U\n\n") << QByteArray("NAK\n\n") << "";
    QTest::newRow("unlock a free output")
        << 0 << true << QByteArray("VIDEO OUTPUT LOCKS:\n0 U\n\n") << QByteArray("ACK\n\n") << "";
    // 'F' clears any lock, the router's and another client's alike, and CRLF endings are read as
    // LF.
    QTest::newRow("force unlock the router's and another's")
        << 0 << true << QByteArray("VIDEO OUTPUT LOCKS:\r\n5 F\r\n9 F\r\n\r\n")
        << QByteArray("ACK\n\n") << "unlock of destination 6; unlock of destination 10";
    QTest::newRow("a lock state that is none")
        << 0 << true << QByteArray("VIDEO OUTPUT LOCKS:\n0 X\n\n") << QByteArray("NAK\n\n") << "";
    QTest::newRow("ping") << 0 << true << QByteArray("PING:\n\n") << QByteArray("ACK\n\n") << "";
    // A ping is acknowledged even with no router.
    QTest::newRow("ping with no router")
        << 0 << false << QByteArray("PING:\r\n\r\n") << QByteArray("ACK\n\n") << "";
    // An empty block asks for the current state: ACK followed by the whole block, here output 1 on
    // (1 * 5) % 64 = 5.
    QTest::newRow("routes again") << 1 << true << QByteArray("VIDEO OUTPUT ROUTING:\n\n")
                                  << QByteArray("ACK\n\nVIDEO OUTPUT ROUTING:\n0 0\n1 5\n") << "";
    QTest::newRow("locks again in the own view")
        << 0 << true << QByteArray("VIDEO OUTPUT LOCKS:\n\n")
        << QByteArray("ACK\n\nVIDEO OUTPUT LOCKS:\n0 U\n1 U\n2 U\n3 O\n4 U\n5 L\n") << "";
    // The device block can be asked for without a router, while labels with no router are refused.
    QTest::newRow("the device again with no router")
        << 0 << false << QByteArray("VIDEOHUB DEVICE:\n\n")
        << QByteArray("ACK\n\nVIDEOHUB DEVICE:\nDevice present: false\n\n") << "";
    QTest::newRow("labels again with no router")
        << 0 << false << QByteArray("INPUT LABELS:\n\n") << QByteArray("NAK\n\n") << "";
    // Only take mode off is accepted; asking for it on is refused.
    QTest::newRow("take mode stays off")
        << 0 << true << QByteArray("CONFIGURATION:\nTake Mode: false\n\n") << QByteArray("ACK\n\n")
        << "";
    QTest::newRow("take mode on") << 0 << true << QByteArray("CONFIGURATION:\nTake Mode: true\n\n")
                                  << QByteArray("NAK\n\n") << "";
    // The device block is accepted only empty; with a line in it, it is refused.
    QTest::newRow("the device block is not the client's")
        << 0 << true << QByteArray("VIDEOHUB DEVICE:\n1 x\n\n") << QByteArray("NAK\n\n") << "";
    // A block the adapter does not know gets no reply at all, not even a NAK, yet counts as
    // understood.
    QTest::newRow("an unknown block is ignored")
        << 0 << true << QByteArray("SERIAL PORT ROUTING:\n0 1\n\n") << QByteArray() << "";
    QTest::newRow("a line that is no header")
        << 0 << true << QByteArray("hello\n\n") << QByteArray("NAK\n\n") << "";
    // An item line needs an index and a value; "0" alone is refused.
    QTest::newRow("a line that is no item")
        << 0 << true << QByteArray("VIDEO OUTPUT ROUTING:\n0\n\n") << QByteArray("NAK\n\n") << "";
}

void VideohubAdapterTest::requests() {
    QFETCH(int, level);
    QFETCH(bool, connected);
    QFETCH(QByteArray, block);
    QFETCH(QByteArray, reply);
    QFETCH(QString, asked);
    RouterPicture p = Picture();
    p.connected = connected;
    const Answer answer = Handle(Parse(block), Level(level), p, QStringLiteral("127.0.0.1"));
    // startsWith is true for every reply when the expected start is empty, hence the emptiness
    // check on the next line.
    QVERIFY2(answer.reply.startsWith(reply), answer.reply.left(200).constData());
    QCOMPARE(reply.isEmpty(), answer.reply.isEmpty());
    QCOMPARE(Requests(answer.requests), asked);
    // understood is false exactly for NAKs, so the ignored unknown block counts as understood.
    QCOMPARE(answer.understood, !reply.startsWith("NAK"));
    for (const Request& r : answer.requests)
        QVERIFY(IsValid(r));
    QVERIFY(answer.renames.isEmpty());
}

void VideohubAdapterTest::labelsAreRenamedCutAndOnlyWhenChanged() {
    // 254 bytes of 'x' plus a 2-byte character make 256 bytes; the character crosses the 255-byte
    // cap and is dropped whole.
    const QByteArray longName = QByteArray(254, 'x') + "\xc3\xa9";
    const Answer inputs =
        Handle(Parse("INPUT LABELS:\n0 Cam 1\n1  Cam  two \n2 " + longName + "\n\n"), Level(),
               Picture(), QStringLiteral("127.0.0.1"));
    QCOMPARE(inputs.reply, AckText());
    // Index 0 is already "Cam 1", so it gives no rename; index 1 keeps its blanks after the one
    // separating space.
    QCOMPARE(inputs.renames, (QList<std::pair<int, QString>>{{1, QStringLiteral(" Cam  two ")},
                                                             {2, QString(254, 'x')}}));
    const Answer outputs = Handle(Parse("OUTPUT LABELS:\r\n63 Studio B\r\n\r\n"), Level(2),
                                  Picture(), QStringLiteral("127.0.0.1"));
    // The output label for index 63 asked on level 2 comes back as rename 127.
    QCOMPARE(outputs.renames, (QList<std::pair<int, QString>>{{127, QStringLiteral("Studio B")}}));
    const Answer wrong = Handle(Parse("OUTPUT LABELS:\n1 a\n64 b\n\n"), Level(), Picture(),
                                QStringLiteral("127.0.0.1"));
    // Index 64 refuses the block, so the valid "1 a" before it is not renamed either.
    QCOMPARE(wrong.reply, NakText());
    QVERIFY(wrong.renames.isEmpty()); // nothing of a block that is refused
}

void VideohubAdapterTest::routeChangesAreToldOnTheirLevelOnly() {
    const RouterPicture before = Picture();
    RouterPicture after = before;
    // Layer 1 is level 1's routes only: two changed outputs give two lines on level 1 and nothing
    // on levels 0 and 2.
    after.sources[1][0] = 40;
    after.sources[1][63] = 2;
    QCOMPARE(SharedChanges(Level(1), before, after),
             QByteArray("VIDEO OUTPUT ROUTING:\n0 40\n63 2\n\n"));
    QCOMPARE(SharedChanges(Level(0), before, after), QByteArray());
    QCOMPARE(SharedChanges(Level(2), before, after), QByteArray());
    // A route change alters no lock, so no lock lines follow.
    QCOMPARE(LockChanges(before, after, QStringLiteral("127.0.0.1")), QByteArray());
}

void VideohubAdapterTest::renamesAreToldOnEveryLevel() {
    const RouterPicture before = Picture();
    RouterPicture after = before;
    after.sourceNames[4] = QStringLiteral("Cam five");
    // The newline in a name becomes a blank in the label, so the item stays on one line.
    after.destinationNames[0] = QStringLiteral("Line\nout");
    // Labels are shared by all levels, so each level gets the same input and output lines.
    for (const int level : {0, 1, 2})
        QCOMPARE(SharedChanges(Level(level), before, after),
                 QByteArray("INPUT LABELS:\n4 Cam five\n\nOUTPUT LABELS:\n0 Line out\n\n"));
}

void VideohubAdapterTest::lockChangesAreToldInEachAddresssView() {
    const RouterPicture before = Picture();
    RouterPicture after = before;
    after.locked[0] = true; // taken from 127.0.0.2
    after.lockOwner[0] = From(QStringLiteral("127.0.0.2:50000"));
    // A released lock reads 'U' in every view.
    after.locked[3] = false; // 127.0.0.1's lock released
    after.lockOwner[3] = Requester();
    after.lockOwner[9] = From(QStringLiteral("127.0.0.1:40001")); // changed hands
    QCOMPARE(LockChanges(before, after, QStringLiteral("127.0.0.1")),
             QByteArray("VIDEO OUTPUT LOCKS:\n0 L\n3 U\n9 O\n\n"));
    QCOMPARE(LockChanges(before, after, QStringLiteral("127.0.0.2")),
             QByteArray("VIDEO OUTPUT LOCKS:\n0 O\n3 U\n9 L\n\n"));
    QCOMPARE(LockChanges(before, after, QStringLiteral("127.0.0.3")),
             QByteArray("VIDEO OUTPUT LOCKS:\n0 L\n3 U\n\n"));
    // With no address, a lock with a default owner still reads 'L'.
    QCOMPARE(LockView(after, 5, QString()), 'L'); // the router's own lock is nobody's here
}

void VideohubAdapterTest::theDataModeRenamesTheThirdLevel() {
    const RouterPicture before = Picture();
    RouterPicture after = before;
    after.dataMode = true;
    // Turning dataMode on resends the device block on level 2 under the data model name; level 0
    // stays silent.
    QVERIFY(SharedChanges(Level(2), before, after).contains("Model name: Rove Vodev 64x64 (data)"));
    QCOMPARE(SharedChanges(Level(0), before, after), QByteArray());
}

QTEST_GUILESS_MAIN(VideohubAdapterTest)
#include "tst_videohub_adapter.moc"
