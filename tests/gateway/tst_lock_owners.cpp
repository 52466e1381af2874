// Who holds each lock: the client whose toggle the router carried out, or "the router" for a
// lock no client asked for; an unlock by someone else is told as such.

#include "gateway/LockOwners.h"

#include <QTest>

using namespace rove;
using namespace rove::gateway;

namespace {

// Two requesters with the same kind but different ids and ports, so a Change's owner and by can
// differ.
const Requester kDeskA{1, QStringLiteral("desk"), QStringLiteral("127.0.0.1:1001")};
const Requester kDeskB{2, QStringLiteral("desk"), QStringLiteral("127.0.0.1:1002")};

// A lock row with only the given destinations set; Locked({}) is all unlocked.
RowFlags Locked(std::initializer_list<int> destinations) {
    RowFlags f{};
    for (int d : destinations)
        f[std::size_t(d)] = true;
    return f;
}

} // namespace

class LockOwnersTest : public QObject {
    Q_OBJECT
private slots:
    void locksSeenFromTheStartAreTheRouters();
    void theClientWhoseToggleWasCarriedOutOwnsTheLock();
    void anUnlockBySomeoneElseIsToldAsSuch();
    void aToggleGivenUpIsNobodysChange();
};

void LockOwnersTest::locksSeenFromTheStartAreTheRouters() {
    LockOwners owners;
    QVERIFY(!owners.owner(3));
    // The first report only sets the baseline. Locks already present produce no changes and are
    // owned by the router, and indexes outside 0 to 63 have no owner.
    QVERIFY(owners.reported(Locked({3, 63})).empty());
    QVERIFY(owners.owner(3) && owners.owner(3)->isRouter());
    QVERIFY(owners.owner(63) && owners.owner(63)->isRouter());
    QVERIFY(!owners.owner(4));
    QVERIFY(!owners.owner(64) && !owners.owner(-1));
}

void LockOwnersTest::theClientWhoseToggleWasCarriedOutOwnsTheLock() {
    LockOwners owners;
    // Baseline report first, all unlocked, so the next reports are compared against it.
    owners.reported(Locked({}));
    owners.toggleSent(7, kDeskA);
    // The router has not carried out the toggle yet, so there are no changes and the toggle stays
    // pending for the next report.
    QVERIFY(owners.reported(Locked({})).empty()); // not carried out yet
    const std::vector<LockOwners::Change> changes = owners.reported(Locked({7, 8}));
    QCOMPARE(changes.size(), std::size_t(2));
    QCOMPARE(changes[0].destination, 7);
    QVERIFY(changes[0].locked);
    QCOMPARE(changes[0].owner, kDeskA);
    QCOMPARE(changes[0].by, kDeskA);
    QCOMPARE(owners.owner(7), std::optional<Requester>(kDeskA));
    // 8 changed without a toggle of a client: the router's own panels
    QVERIFY(changes[1].by.isRouter());
    QVERIFY(owners.owner(8)->isRouter());
}

void LockOwnersTest::anUnlockBySomeoneElseIsToldAsSuch() {
    LockOwners owners;
    owners.reported(Locked({}));
    owners.toggleSent(7, kDeskA);
    owners.reported(Locked({7}));
    owners.toggleSent(7, kDeskB);
    const std::vector<LockOwners::Change> changes = owners.reported(Locked({}));
    QCOMPARE(changes.size(), std::size_t(1));
    QVERIFY(!changes[0].locked);
    QCOMPARE(changes[0].owner, kDeskA);
    QCOMPARE(changes[0].by, kDeskB);
    // byOwner() is false because the unlock came from kDeskB while kDeskA owned the lock.
    QVERIFY(!changes[0].byOwner());
    QVERIFY(!owners.owner(7));
}

void LockOwnersTest::aToggleGivenUpIsNobodysChange() {
    LockOwners owners;
    owners.reported(Locked({}));
    owners.toggleSent(7, kDeskA);
    // Once the toggle is given up, a later lock on 7 is no longer laid to kDeskA; it is told as
    // done by the router.
    owners.toggleGivenUp(7);
    const std::vector<LockOwners::Change> changes = owners.reported(Locked({7}));
    QCOMPARE(changes.size(), std::size_t(1));
    QVERIFY(changes[0].by.isRouter());
}

QTEST_GUILESS_MAIN(LockOwnersTest)
#include "tst_lock_owners.moc"
