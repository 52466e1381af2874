// The main window is a view of the name book: a rename that another view makes through the book
// (as the gateway's clients will), not through the naming dialog, shows at once on the tile, in
// its tooltips (shown literally) and in the status line, and in the marker tooltips at the next
// frame; a reset or a fresh read of the book shows on every tile.

#include "RoutingFixture.h"
#include "matrix/ToolTips.h"
#include "names/NameBook.h"

#include <QLabel>
#include <QSignalSpy>

using namespace rove;
using namespace rove::test;

namespace {

// Destination 10 takes video, audio ch 1 and audio ch 2 from source 5.
QByteArray Frame() {
    RowBytes video{}, audio1{}, audio2{};
    video[9] = audio1[9] = audio2[9] = 4;
    return StatusFrameOf(video, audio1, audio2);
}

QString Tip(const RoutingFixture& f, const char* element, int row) {
    return f.element(element, row)->toolTip();
}

QString Line(const RoutingFixture& f) {
    return f.find<QLabel>(QStringLiteral("StatusLine"))->text();
}

} // namespace

class NamesFromBookTest : public QObject {
    Q_OBJECT
private slots:
    void aRenameShowsAtOnce_data();
    void aRenameShowsAtOnce();
    void everyNameShowsAfterAResetOrARead();
};

void NamesFromBookTest::aRenameShowsAtOnce_data() {
    QTest::addColumn<bool>("destination");
    QTest::addColumn<QString>("name");
    QTest::newRow("destination") << true << QStringLiteral("Program");
    QTest::newRow("destination, markup") << true << QStringLiteral("<b>PGM</b> & <i>out</i>");
    QTest::newRow("destination, empty") << true << QString();
    QTest::newRow("source") << false << QStringLiteral("Camera 5");
    QTest::newRow("source, blanks around") << false << QStringLiteral("  Cam <5>  ");
}

void NamesFromBookTest::aRenameShowsAtOnce() {
    QFETCH(bool, destination);
    QFETCH(QString, name);
    RoutingFixture f;
    FormMainWindow& w = f.startConnected(Frame());
    f.choose(4, 9);
    QSignalSpy shown(&w, &FormMainWindow::namesChanged);

    QCOMPARE(f.names->rename(destination ? 64 + 9 : 4, name), NameWrite::Stored);

    // at once, without a frame: the tile, its tooltip, the lock buttons' and the status line
    QCOMPARE(shown.size(), 1);
    const QString other =
        destination ? QStringLiteral("SRC  5") : QStringLiteral("Destination  10");
    const QString source = destination ? other : name;
    const QString target = destination ? name : other;
    QCOMPARE(f.sourceTile(4)->text(), source);
    QCOMPARE(f.destinationTile(9)->text(), target);
    QCOMPARE(w.sourceName(4), source);
    QCOMPARE(w.destinationName(9), target);
    QCOMPARE(Tip(f, "LabelSource", 4), PlainToolTip(QStringLiteral("[#5] ") + source));
    QCOMPARE(Tip(f, "LabelDestination", 9), PlainToolTip(QStringLiteral("[#10] ") + target));
    QCOMPARE(Tip(f, "CommandDestinationLock", 9), PlainToolTip(QStringLiteral("Lock ") + target));
    QCOMPARE(Tip(f, "CommandDestinationLockRed", 9),
             PlainToolTip(QStringLiteral("UnLock ") + target));
    QVERIFY2(Line(f).startsWith(QStringLiteral("Destination 10 \"") + target + "\": "),
             qPrintable(Line(f)));
    QVERIFY2(Line(f).endsWith(QStringLiteral("source 5 \"") + source + "\" chosen"),
             qPrintable(Line(f)));
    // the neighbours keep their names
    QCOMPARE(f.sourceTile(5)->text(), QStringLiteral("SRC  6"));
    QCOMPARE(f.destinationTile(8)->text(), QStringLiteral("Destination  9"));

    // the markers take the name with the next frame
    f.frame(Frame());
    QCOMPARE(Tip(f, "ImageVideo", 9), PlainToolTip(QStringLiteral("Video from ") + source +
                                                   QStringLiteral(" To ") + target));
    QCOMPARE(Tip(f, "ImageAudio2", 9), PlainToolTip(QStringLiteral("Audio Ch2 from ") + source +
                                                    QStringLiteral(" To ") + target));
    QVERIFY(f.messages.warnings.isEmpty());
}

void NamesFromBookTest::everyNameShowsAfterAResetOrARead() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected(Frame());
    f.choose(4, 9);
    QSignalSpy shown(&w, &FormMainWindow::namesChanged);

    QCOMPARE(f.names->reset(), NameWrite::Stored);
    QCOMPARE(shown.size(), 1);
    for (int row : {0, 4, 9, 63}) {
        const QString n = QString::number(row + 1);
        QCOMPARE(f.sourceTile(row)->text(), QStringLiteral("Src ") + n);
        QCOMPARE(f.destinationTile(row)->text(), QStringLiteral("Dest ") + n);
        QCOMPARE(Tip(f, "LabelSource", row), PlainToolTip(QStringLiteral("[#") + n + "] Src " + n));
        QCOMPARE(Tip(f, "CommandDestinationLockRed", row),
                 PlainToolTip(QStringLiteral("UnLock Dest ") + n));
    }
    QVERIFY(Line(f).startsWith(QStringLiteral("Destination 10 \"Dest 10\": ")));

    // a name stored by another program, read into the book again
    QVERIFY(f.settings->write("Properties", "Dest  9 Name", "Studio B"));
    f.names->load();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(f.destinationTile(9)->text(), QStringLiteral("Studio B"));
    QCOMPARE(Tip(f, "CommandDestinationLock", 9), PlainToolTip(QStringLiteral("Lock Studio B")));
    QVERIFY(Line(f).startsWith(QStringLiteral("Destination 10 \"Studio B\": ")));
    f.frame(Frame());
    QCOMPARE(Tip(f, "ImageVideo", 9), PlainToolTip(QStringLiteral("Video from Src 5 To Studio B")));
}

QTEST_MAIN(NamesFromBookTest)
#include "tst_names_from_book.moc"
