// The gateway's session on a faked link: requests of several clients go into the command frames
// that answer the router, are settled by the router's reports, and the lock owners and the panel
// part follow. Nothing is told before the router reports it.

#include "LoadedLink.h"
#include "gateway/GatewaySession.h"
#include "link/CommandDecoder.h"
#include "link/StatusEncoder.h"
#include "names/NameBook.h"
#include "settings/SettingsStore.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace rove;
using namespace rove::gateway;
using namespace rove::test;

namespace {

// Builds a route request for destination d on the given layer. The kind field is left at Request's
// default, and the tests below rely on the session treating that as a route: its answers carry the
// source as a crosspoint.
Request Route(int d, int layer, int source) {
    Request r;
    r.destination = d;
    r.layer = layer;
    r.source = source;
    return r;
}

// Builds a code request (lock toggle, lock, unlock or undo) for destination d. The layers argument
// goes into undoLayers and is 7 unless given; the undo tests pass 2 and 1 and check that the same
// value comes back in the frame.
Request Code(RequestKind kind, int d, std::uint8_t layers = 7) {
    Request r;
    r.kind = kind;
    r.destination = d;
    r.undoLayers = layers;
    return r;
}

// The gateway on a faked link, connected to a router whose crosspoints are all source 0.
struct Gateway : LoadedLink {
    // Base classes are built before members, so the LoadedLink part, and its link, already exists
    // when the session is constructed on it.
    GatewaySession session{link};
    // Default-constructed, then changed in place by the tests before each report(). Layers and
    // destinations index sources[layer][destination] and locked[destination].
    RouterReport router; // what the faked router reports

    // Connects at construction, so every test using Gateway starts with routerConnected() true.
    // requestsAreRefusedWhileTheRouterIsNotConnected uses a bare LoadedLink to see the unconnected
    // state.
    Gateway() { connect(); }
    // Encodes the router's state and hands it, minus its first byte, to the faked link as one
    // received frame. thePictureIsToldOncePerChange feeds frames the same way. Each call is one
    // frame period: the session replies with one command frame, which answer() then decodes.
    void report() { frame(EncodeStatusFrame(router).mid(1)); }
    // The request part of the gateway's last answer.
    CommandContent answer() const {
        // Reads the last bytes written to the line, which is the reply to the latest report().
        const std::optional<CommandContent> c = DecodeCommandFrame(line.written.last());
        // An undecodable frame yields a default-constructed CommandContent instead of an empty
        // optional.
        return c.value_or(CommandContent{});
    }
};

} // namespace

class GatewaySessionTest : public QObject {
    Q_OBJECT
private slots:
    void aRouteGoesOutAndIsDoneWhenTheRouterReportsIt();
    void aLaterRouteForTheSamePlaceSupersedesTheFirst();
    void requestsAreRefusedWhileTheRouterIsNotConnected();
    void lockOwnersFollowTheRoutersReports();
    void anUndoIsCarriedByFiveFramesWithItsLayers();
    void undosOfOtherLayersWaitForTheRunningOnes();
    void thePanelPartIsTheHoldersOrTheGatewaysOwn();
    void aLostRouterGivesUpWhatWasAsked();
    void everyReportIsPassedOnAsAStatusFrame();
    void aLockOrUnlockLeavesTheLockAsAsked_data();
    void aLockOrUnlockLeavesTheLockAsAsked();
    void aRouteTheLockHoldsOffIsRefusedNotKept();
    void thePictureIsToldOncePerChange();
    void aClientsRenameIsStoredAndPictured();
};

// Traces one route from ask to Done. ask() only queues it, so one request waits. The first
// report() puts it in the answer with the second field true, and it stays in flight. It settles
// only when the router itself reports source 5 on layer 1 of destination 9. After that the answer
// still names source 5, but with the flag false.
void GatewaySessionTest::aRouteGoesOutAndIsDoneWhenTheRouterReportsIt() {
    Gateway g;
    QSignalSpy settled(&g.session, &GatewaySession::requestSettled);
    const ClientId a = g.session.addClient("desk", "127.0.0.1:1");
    QVERIFY(g.session.ask(a, Route(9, 1, 5)));
    QCOMPARE(g.session.queue().waiting(), 1);
    g.report(); // the router still reports 0: the answer asks for 5, pending
    QCOMPARE(g.answer().destinations[9].layers[1], (AskedCrosspoint{5, true}));
    QCOMPARE(g.session.inFlight(), 1);
    QCOMPARE(settled.size(), 0);
    // sources is indexed [layer][destination], so this reports layer 1, destination 9 at source 5,
    // matching Route(9, 1, 5).
    g.router.sources[1][9] = 5;
    g.report();
    QCOMPARE(settled.size(), 1);
    QCOMPARE(settled[0][0].value<Request>().client, a);
    QCOMPARE(settled[0][1].value<RequestOutcome>(), RequestOutcome::Done);
    QCOMPARE(g.answer().destinations[9].layers[1], (AskedCrosspoint{5, false}));
    QCOMPARE(g.session.inFlight(), 0);
}

void GatewaySessionTest::aLaterRouteForTheSamePlaceSupersedesTheFirst() {
    Gateway g;
    QSignalSpy settled(&g.session, &GatewaySession::requestSettled);
    const ClientId a = g.session.addClient("desk", "127.0.0.1:1");
    const ClientId b = g.session.addClient("desk", "127.0.0.1:2");
    // Both requests are for destination 3, layer 0. The queue sends one request per place per
    // frame, in arrival order, so the first frame carries a's source 1.
    QVERIFY(g.session.ask(a, Route(3, 0, 1)));
    QVERIFY(g.session.ask(b, Route(3, 0, 2)));
    g.report();
    QCOMPARE(g.answer().destinations[3].layers[0], (AskedCrosspoint{1, true}));
    g.report(); // the router has not carried out the first yet: the second replaces it
    QCOMPARE(g.answer().destinations[3].layers[0], (AskedCrosspoint{2, true}));
    QCOMPARE(settled.size(), 1);
    QCOMPARE(settled[0][0].value<Request>().client, a);
    // a's request is settled as Superseded before the router ever reported it, and b's is not
    // settled yet.
    QCOMPARE(settled[0][1].value<RequestOutcome>(), RequestOutcome::Superseded);
    g.router.sources[0][3] = 2;
    g.report();
    QCOMPARE(settled.size(), 2);
    QCOMPARE(settled[1][0].value<Request>().client, b);
    QCOMPARE(settled[1][1].value<RequestOutcome>(), RequestOutcome::Done);
}

void GatewaySessionTest::requestsAreRefusedWhileTheRouterIsNotConnected() {
    // A bare LoadedLink whose connect() has not been called, unlike Gateway, so the session starts
    // with no router.
    LoadedLink l;
    GatewaySession session(l.link);
    const ClientId a = session.addClient("desk", "127.0.0.1:1");
    QVERIFY(!session.routerConnected());
    QVERIFY(!session.ask(a, Route(0, 0, 1)));
    // A refused request is not queued at all.
    QCOMPARE(session.queue().waiting(), 0);
    QSignalSpy connected(&session, &GatewaySession::routerConnectedChanged);
    l.connect();
    // connect() makes the session emit routerConnectedChanged exactly once.
    QCOMPARE(connected.size(), 1);
    QVERIFY(session.ask(a, Route(0, 0, 1)));
    // and a client past its bound is refused
    for (int i = 1; i < RequestQueue::kClientLimit; ++i)
        QVERIFY(session.ask(a, Route(i % 64, i / 64 % 3, 1)));
    // Together with the ask at the top of this part, a now has kClientLimit requests on distinct
    // places: the destination is i % 64 and the layer is i / 64 % 3, so i = 70 is destination 6,
    // layer 1. One more request from a is refused.
    QVERIFY(!session.ask(a, Route(1, 0, 2)));
}

void GatewaySessionTest::lockOwnersFollowTheRoutersReports() {
    Gateway g;
    QSignalSpy changes(&g.session, &GatewaySession::lockChanged);
    const ClientId a = g.session.addClient("desk", "127.0.0.1:1");
    const ClientId b = g.session.addClient("desk", "127.0.0.1:2");
    QVERIFY(g.session.ask(a, Code(RequestKind::LockToggle, 4)));
    // Both toggles are for destination 4's layer-1 code, a single place, so b's toggle waits in
    // the queue behind a's.
    QVERIFY(g.session.ask(b, Code(RequestKind::LockToggle, 4))); // waits for the first
    g.report();
    QCOMPARE(g.answer().destinations[4].code, LayerOneCode::LockToggle);
    g.report(); // not carried out yet: the toggle is repeated, the second still waits
    QCOMPARE(g.answer().destinations[4].code, LayerOneCode::LockToggle);
    QCOMPARE(g.session.queue().waiting(b), 1);
    // Destination 4's lock comes after a's toggle went out, so a owns it. Destination 5's lock was
    // asked for by no client, so it is owned by the router. That gives two lockChanged signals.
    g.router.locked[4] = true;
    g.router.locked[5] = true; // the router's own panel
    g.report();
    QCOMPARE(g.session.lockOwners().owner(4)->client, a);
    QVERIFY(g.session.lockOwners().owner(5)->isRouter());
    QCOMPARE(changes.size(), 2);
    // Once a's toggle is settled, the very next frame carries the plain Crosspoint code. b's
    // toggle goes out only in the frame after that, so the router sees a frame between two
    // toggles.
    QCOMPARE(g.answer().destinations[4].code, LayerOneCode::Crosspoint); // a frame between
    g.report(); // now b's toggle: an unlock of a's lock, allowed
    QCOMPARE(g.answer().destinations[4].code, LayerOneCode::LockToggle);
    g.router.locked[4] = false;
    g.report();
    QCOMPARE(changes.size(), 3);
    // The unlock's Change keeps the old owner (a) and who did it (b). The lock has no owner
    // afterwards.
    const auto unlock = changes[2][0].value<LockOwners::Change>();
    QVERIFY(!unlock.locked);
    QCOMPARE(unlock.owner.client, a);
    QCOMPARE(unlock.by.client, b);
    QVERIFY(!g.session.lockOwners().owner(4));
}

void GatewaySessionTest::anUndoIsCarriedByFiveFramesWithItsLayers() {
    Gateway g;
    QSignalSpy settled(&g.session, &GatewaySession::requestSettled);
    const ClientId a = g.session.addClient("desk", "127.0.0.1:1");
    // The undo has layers 2 and no router report ever changes. Frames one to five carry the Undo
    // code with those layers. The sixth frame is back to Crosspoint, and only then is the undo
    // told as Done.
    QVERIFY(g.session.ask(a, Code(RequestKind::Undo, 7, 2)));
    for (int n = 0; n < 5; ++n) {
        g.report();
        QCOMPARE(g.answer().destinations[7].code, LayerOneCode::Undo);
        QCOMPARE(g.answer().destinations[7].undoLayers, std::uint8_t(2));
    }
    QCOMPARE(settled.size(), 0);
    g.report();
    QCOMPARE(g.answer().destinations[7].code, LayerOneCode::Crosspoint);
    QCOMPARE(settled.size(), 1);
    QCOMPARE(settled[0][1].value<RequestOutcome>(), RequestOutcome::Done);
}

void GatewaySessionTest::undosOfOtherLayersWaitForTheRunningOnes() {
    Gateway g;
    const ClientId a = g.session.addClient("desk", "127.0.0.1:1");
    const ClientId b = g.session.addClient("desk", "127.0.0.1:2");
    QVERIFY(g.session.ask(a, Code(RequestKind::Undo, 1, 7)));
    // b's undo is on a different destination and a different layer mask, yet it does not go out
    // while a's undo is running.
    QVERIFY(g.session.ask(b, Code(RequestKind::Undo, 2, 1))); // video only
    g.report();
    QCOMPARE(g.answer().destinations[1].code, LayerOneCode::Undo);
    QCOMPARE(g.answer().destinations[2].code, LayerOneCode::Crosspoint);
    // The first report plus these four make the five frames of a's undo. The report on the next
    // line is the sixth frame, the first one that carries b's undo with its layer mask 1.
    for (int n = 0; n < 4; ++n)
        g.report();
    g.report();
    QCOMPARE(g.answer().destinations[2].code, LayerOneCode::Undo);
    QCOMPARE(g.answer().destinations[2].undoLayers, std::uint8_t(1));
}

void GatewaySessionTest::thePanelPartIsTheHoldersOrTheGatewaysOwn() {
    Gateway g;
    g.report();
    // Expected idle panel part: address 0, no write, and data set by ResetDefaultMap.
    AskedPanel idle;
    ResetDefaultMap(idle.data);
    QCOMPARE(g.answer().panel, idle); // address 0, no write, the default map
    AskedPanel writing;
    writing.address = 31;
    writing.writeActive = true;
    writing.data.fill(63);
    // While a panel part is set, it is sent as given. Setting std::nullopt restores the gateway's
    // own idle part.
    g.session.setPanelPart(writing);
    g.report();
    QCOMPARE(g.answer().panel, writing);
    g.session.setPanelPart(std::nullopt);
    g.report();
    QCOMPARE(g.answer().panel, idle);
}

void GatewaySessionTest::aLostRouterGivesUpWhatWasAsked() {
    Gateway g;
    QSignalSpy settled(&g.session, &GatewaySession::requestSettled);
    const ClientId a = g.session.addClient("desk", "127.0.0.1:1");
    QVERIFY(g.session.ask(a, Route(0, 0, 1)));
    // Same place as the first request, so it waits in the queue while the first goes out on the
    // next report().
    QVERIFY(g.session.ask(a, Route(0, 0, 2))); // waits for the next frame
    g.report();
    // Firing the timer stands for the router going silent. The one in-flight request is told as
    // Lost, the waiting one is cleared with no requestSettled signal, and the stored status frame
    // is emptied.
    g.system.fire(); // 500 ms without a frame
    QVERIFY(!g.session.routerConnected());
    QCOMPARE(g.session.inFlight(), 0);
    QCOMPARE(g.session.queue().waiting(), 0);
    QCOMPARE(settled.size(), 1);
    QCOMPARE(settled[0][1].value<RequestOutcome>(), RequestOutcome::Lost);
    QVERIFY(g.session.lastStatusFrame().isEmpty());
}

void GatewaySessionTest::everyReportIsPassedOnAsAStatusFrame() {
    Gateway g;
    QSignalSpy frames(&g.session, &GatewaySession::routerFrame);
    // Extreme indexes (layer 2, destination 63, source 63, lock 0) and non-default panel fields,
    // so a wrong offset in re-encoding would show.
    g.router.sources[2][63] = 63;
    g.router.locked[0] = true;
    g.router.panel.address = 2;
    g.router.panel.type = 3;
    g.router.panel.map.fill(9);
    g.report();
    QCOMPARE(frames.size(), 1);
    // report() fed the frame without its first byte, yet the signal and lastStatusFrame hold the
    // whole encoded frame, leading byte included.
    QCOMPARE(frames[0][0].toByteArray(), EncodeStatusFrame(g.router));
    QCOMPARE(g.session.lastStatusFrame(), EncodeStatusFrame(g.router));
}

void GatewaySessionTest::aLockOrUnlockLeavesTheLockAsAsked_data() {
    // The four rows cover lock and unlock from each starting state; lock true means
    // RequestKind::Lock.
    QTest::addColumn<bool>("lockedBefore");
    QTest::addColumn<bool>("lock"); // Lock, or Unlock
    QTest::newRow("lock an unlocked one") << false << true;
    QTest::newRow("lock a locked one") << true << true;
    QTest::newRow("unlock a locked one") << true << false;
    QTest::newRow("unlock an unlocked one") << false << false;
}

void GatewaySessionTest::aLockOrUnlockLeavesTheLockAsAsked() {
    QFETCH(bool, lockedBefore);
    QFETCH(bool, lock);
    Gateway g;
    g.router.locked[7] = lockedBefore;
    g.report();
    g.report();
    QSignalSpy settled(&g.session, &GatewaySession::requestSettled);
    const ClientId a = g.session.addClient("swp08", "127.0.0.1:1");
    QVERIFY(g.session.ask(a, Code(lock ? RequestKind::Lock : RequestKind::Unlock, 7)));
    g.report();
    // Only rows 1 and 3 toggle. In the others the answer keeps Crosspoint, and the request is Done
    // on the first frame with no router change.
    const bool toggles = lockedBefore != lock;
    // a toggle goes out only when the lock is not as asked: two clients asking for a lock
    // never undo each other
    QCOMPARE(g.answer().destinations[7].code,
             toggles ? LayerOneCode::LockToggle : LayerOneCode::Crosspoint);
    if (toggles) {
        QCOMPARE(settled.size(), 0);
        g.router.locked[7] = lock;
        g.report();
    }
    QCOMPARE(settled.size(), 1);
    QCOMPARE(settled[0][1].value<RequestOutcome>(), RequestOutcome::Done);
    QCOMPARE(g.session.picture().locked[7], lock);
    // The owner is checked only when this client's toggle made the lock. In "lock a locked one",
    // the lock predates the client's ask.
    if (lock && toggles)
        QCOMPARE(g.session.picture().lockOwner[7].client, a);
}

void GatewaySessionTest::aRouteTheLockHoldsOffIsRefusedNotKept() {
    Gateway g;
    // Destination 2 is locked before any request, in the router's first report.
    g.router.locked[2] = true;
    g.report();
    QSignalSpy settled(&g.session, &GatewaySession::requestSettled);
    const ClientId a = g.session.addClient("desk", "127.0.0.1:1");
    QVERIFY(g.session.ask(a, Route(2, 0, 9)));
    g.report(); // it goes out; the router holds it off
    QCOMPARE(g.answer().destinations[2].layers[0], (AskedCrosspoint{9, true}));
    // The route went out in the previous frame and the router still reports source 0. After these
    // two more frames the request settles as Refused.
    g.report();
    g.report();
    QCOMPARE(settled.size(), 1);
    QCOMPARE(settled[0][1].value<RequestOutcome>(), RequestOutcome::Refused);
    // no longer asked for: unlocking later changes nothing by surprise
    QCOMPARE(g.answer().destinations[2].layers[0], (AskedCrosspoint{0, false}));
}

void GatewaySessionTest::thePictureIsToldOncePerChange() {
    LoadedLink l;
    GatewaySession session(l.link);
    QSignalSpy pictures(&session, &GatewaySession::pictureChanged);
    // Before connect() the picture shows the router as unconnected.
    QVERIFY(!session.picture().connected);
    l.connect();
    QCOMPARE(pictures.size(), 1);
    QVERIFY(pictures[0][0].value<RouterPicture>().connected);
    RouterReport router;
    l.frame(EncodeStatusFrame(router).mid(1));
    l.frame(EncodeStatusFrame(router).mid(1));
    // A report that changes nothing, the first one included, emits no pictureChanged beyond the
    // one from connect().
    QCOMPARE(pictures.size(), 1); // unchanged reports tell nothing
    router.sources[2][63] = 10;
    router.locked[0] = true;
    l.frame(EncodeStatusFrame(router).mid(1));
    QCOMPARE(pictures.size(), 2);
    const auto picture = pictures[1][0].value<RouterPicture>();
    QCOMPARE(int(picture.sources[2][63]), 10);
    QVERIFY(picture.locked[0]);
    // Lock 0 appeared with no client toggle, so the picture names the router as its owner.
    QVERIFY(picture.lockOwner[0].isRouter());
    QCOMPARE(picture, session.picture());
}

void GatewaySessionTest::aClientsRenameIsStoredAndPictured() {
    QTemporaryDir dir;
    // Settings live in a temporary directory, so the stored name is read back from a fresh file
    // and no other run's names leak in.
    SettingsStore settings(dir.filePath("gateway.ini"));
    NameBook book(settings);
    Gateway g;
    g.session.setNameBook(&book);
    QCOMPARE(g.session.picture().destinationNames[0], book.destinationName(0));
    QSignalSpy pictures(&g.session, &GatewaySession::pictureChanged);
    const ClientId a = g.session.addClient("videohub", "127.0.0.1:1");
    const QString name = QStringLiteral("Studio <B> & %1");
    // Rename indexes 0 to 63 are sources and 64 to 127 are destinations: 64 + 5 lands in
    // destinationNames[5], book.rename(3) lands in sourceNames[3], and 128 gives NoSuchName. The
    // name, with markup and %1, is kept exactly as typed.
    QCOMPARE(g.session.rename(a, 64 + 5, name), NameWrite::Stored);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures[0][0].value<RouterPicture>().destinationNames[5], name);
    // A second NameBook on the same settings reads the name back, so it was written to the store
    // and not only to the session's picture.
    QCOMPARE(NameBook(settings).destinationName(5), name); // stored, as the desktop reads it
    // a rename elsewhere (a desktop's) reaches the servers too
    book.rename(3, QStringLiteral("Cam 3"));
    QCOMPARE(pictures.size(), 2);
    QCOMPARE(g.session.picture().sourceNames[3], QStringLiteral("Cam 3"));
    QCOMPARE(g.session.rename(a, 128, name), NameWrite::NoSuchName);
}

// Runs the tests under a QCoreApplication, since no GUI is needed.
QTEST_GUILESS_MAIN(GatewaySessionTest)
#include "tst_gateway_session.moc"
