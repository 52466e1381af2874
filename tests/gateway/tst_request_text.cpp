// How a request reads in the gateway's log: numbers as the operator counts them and, when the
// names are known, each name in quotes after its number, exactly as typed (a name that holds
// "%1", quotes or markup characters is not taken for anything else).

#include "gateway/Request.h"
#include "names/NameProvider.h"

#include <QTest>

using namespace rove;
using namespace rove::gateway;

namespace {

struct FixedNames final : NameProvider {
    QString source, destination;
    QString sourceName(int row) const override { return source + QString::number(row + 1); }
    QString destinationName(int row) const override {
        return destination + QString::number(row + 1);
    }
};

Request Route(int destination, int layer, int source) {
    Request r;
    r.kind = RequestKind::Route;
    r.destination = destination;
    r.layer = layer;
    r.source = source;
    return r;
}

Request Of(RequestKind kind, int destination) {
    Request r;
    r.kind = kind;
    r.destination = destination;
    return r;
}

} // namespace

Q_DECLARE_METATYPE(rove::gateway::Request)

class RequestTextTest : public QObject {
    Q_OBJECT
private slots:
    void described_data();
    void described();
};

void RequestTextTest::described_data() {
    QTest::addColumn<Request>("request");
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("text");
    QTest::newRow("route") << Route(9, 1, 5) << false
                           << "route source 6 to destination 10 on layer 2";
    QTest::newRow("route, named") << Route(9, 1, 5) << true
                                  << "route source 6 \"Cam %1 <6\" to destination 10 "
                                     "\"\"Studio\" & 10\" on layer 2";
    QTest::newRow("lock, named") << Of(RequestKind::LockToggle, 63) << true
                                 << "lock toggle of destination 64 \"\"Studio\" & 64\"";
    QTest::newRow("undo") << Of(RequestKind::Undo, 0) << false << "undo of destination 1";
}

void RequestTextTest::described() {
    QFETCH(Request, request);
    QFETCH(bool, named);
    QFETCH(QString, text);
    FixedNames names;
    names.source = QStringLiteral("Cam %1 <");
    names.destination = QStringLiteral("\"Studio\" & ");
    QCOMPARE(Describe(request, named ? &names : nullptr), text);
}

QTEST_APPLESS_MAIN(RequestTextTest)
#include "tst_request_text.moc"
