// The gateway's queue of requests for the router: one per place in a frame, arrival order per
// place whichever client asked, round-robin between clients, a bound per client.

#include "gateway/RequestQueue.h"

#include <QTest>

using namespace rove::gateway;

namespace {

Request Route(ClientId client, int d, int layer, int source) {
    Request r;
    r.kind = RequestKind::Route;
    r.client = client;
    r.destination = d;
    r.layer = layer;
    r.source = source;
    return r;
}

Request Code(ClientId client, RequestKind kind, int d) {
    Request r;
    r.kind = kind;
    r.client = client;
    r.destination = d;
    return r;
}

// A frame as "client:source" of every request taken, in the order taken.
QStringList Taken(const std::vector<Request>& frame) {
    QStringList out;
    for (const Request& r : frame)
        out << QStringLiteral("%1:%2").arg(r.client).arg(r.source);
    return out;
}

} // namespace

class RequestQueueTest : public QObject {
    Q_OBJECT
private slots:
    void framesAreTakenInTurnAndInOrder_data();
    void framesAreTakenInTurnAndInOrder();
    void aFloodingClientHoldsBackNoOther();
    void eachClientIsBounded();
    void aBlockedRequestHoldsBackOnlyItsClient();
    void aClientThatLeavesLeavesNothingBehind();
};

void RequestQueueTest::framesAreTakenInTurnAndInOrder_data() {
    // each row: requests pushed in this order, then the frames as taken, "client:source"
    QTest::addColumn<std::vector<Request>>("pushed");
    QTest::addColumn<QList<QStringList>>("frames");
    QTest::newRow("two clients, other places: one frame")
        << std::vector<Request>{Route(1, 5, 0, 1), Route(2, 6, 0, 2), Route(1, 7, 2, 3)}
        << QList<QStringList>{{"1:1", "2:2", "1:3"}};
    QTest::newRow("one client, the same place twice: the later waits, and what follows it")
        << std::vector<Request>{Route(1, 5, 0, 1), Route(1, 5, 0, 2), Route(1, 6, 0, 3)}
        << QList<QStringList>{{"1:1"}, {"1:2", "1:3"}};
    QTest::newRow("the same place from two clients: arrival order")
        << std::vector<Request>{Route(2, 5, 1, 1), Route(1, 5, 1, 2)}
        << QList<QStringList>{{"2:1"}, {"1:2"}};
    QTest::newRow("same destination, other layers: one frame")
        << std::vector<Request>{Route(1, 5, 0, 1), Route(2, 5, 1, 2), Route(3, 5, 2, 3)}
        << QList<QStringList>{{"1:1", "2:2", "3:3"}};
    QTest::newRow("lock toggle and undo share the layer-1 code")
        << std::vector<Request>{Code(1, RequestKind::LockToggle, 9), Code(2, RequestKind::Undo, 9),
                                Route(2, 10, 0, 4)}
        << QList<QStringList>{{"1:0"}, {"2:0", "2:4"}};
    QTest::newRow("a code and the destination's crosspoints: one frame")
        << std::vector<Request>{Code(1, RequestKind::LockToggle, 9), Route(2, 9, 0, 7)}
        << QList<QStringList>{{"1:0", "2:7"}};
}

void RequestQueueTest::framesAreTakenInTurnAndInOrder() {
    QFETCH(std::vector<Request>, pushed);
    QFETCH(QList<QStringList>, frames);
    RequestQueue q;
    for (Request r : pushed)
        QVERIFY(q.push(r));
    for (const QStringList& expected : frames)
        QCOMPARE(Taken(q.takeFrame()), expected);
    QCOMPARE(q.waiting(), 0);
    QVERIFY(q.takeFrame().empty());
}

void RequestQueueTest::aFloodingClientHoldsBackNoOther() {
    // client 1 floods one place with 200 requests; clients 2 and 3 ask once each, later
    RequestQueue q;
    for (int i = 0; i < 200; ++i) {
        Request r = Route(1, 0, 0, i % 64);
        QVERIFY(q.push(r));
    }
    Request two = Route(2, 1, 0, 7);
    Request three = Route(3, 0, 1, 8);
    QVERIFY(q.push(two) && q.push(three));
    const std::vector<Request> first = q.takeFrame();
    QCOMPARE(first.size(), std::size_t(3));
    QCOMPARE(Taken(first).mid(1), (QStringList{"2:7", "3:8"}));
    // and the flood goes on at one request a frame, in its order
    for (int frame = 1; frame < 200; ++frame) {
        const std::vector<Request> next = q.takeFrame();
        QCOMPARE(next.size(), std::size_t(1));
        QCOMPARE(next[0].source, frame % 64);
    }
    QCOMPARE(q.waiting(), 0);
}

void RequestQueueTest::eachClientIsBounded() {
    RequestQueue q;
    for (int i = 0; i < RequestQueue::kClientLimit; ++i) {
        Request r = Route(1, i % 64, i / 64 % 3, 0);
        QVERIFY(q.push(r));
    }
    Request past = Route(1, 0, 0, 1);
    QVERIFY(!q.push(past));
    Request other = Route(2, 0, 0, 1); // another client is not affected
    QVERIFY(q.push(other));
    QCOMPARE(q.waiting(1), RequestQueue::kClientLimit);
    q.takeFrame();
    QVERIFY(q.push(past)); // room again once a frame took some
    // numbers outside the router's ranges are refused, not queued
    for (Request bad :
         {Route(3, 64, 0, 0), Route(3, 0, 3, 0), Route(3, 0, 0, 64), Route(3, -1, 0, 0)})
        QVERIFY(!q.push(bad));
    QCOMPARE(q.waiting(3), 0);
}

void RequestQueueTest::aBlockedRequestHoldsBackOnlyItsClient() {
    RequestQueue q;
    Request lock = Code(1, RequestKind::LockToggle, 3);
    Request after = Route(1, 4, 0, 1);
    Request other = Route(2, 5, 0, 2);
    QVERIFY(q.push(lock) && q.push(after) && q.push(other));
    const auto free = [](const Request& r) { return r.kind != RequestKind::LockToggle; };
    QCOMPARE(Taken(q.takeFrame(free)), (QStringList{"2:2"}));
    QCOMPARE(Taken(q.takeFrame()), (QStringList{"1:0", "1:1"}));
}

void RequestQueueTest::aClientThatLeavesLeavesNothingBehind() {
    RequestQueue q;
    Request first = Route(1, 5, 0, 1);
    Request second = Route(2, 5, 0, 2);
    QVERIFY(q.push(first) && q.push(second));
    q.removeClient(1);
    QCOMPARE(q.waiting(), 1);
    // client 2's request no longer waits behind the one that left
    QCOMPARE(Taken(q.takeFrame()), (QStringList{"2:2"}));
}

QTEST_GUILESS_MAIN(RequestQueueTest)
#include "tst_request_queue.moc"
