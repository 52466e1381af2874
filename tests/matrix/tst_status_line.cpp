// The status line at the main window's bottom edge: the chosen destination, its route in words
// in both router modes, its lock, the chosen source, names shown as typed and shortened before
// anything else, the device listened on while the router is silent, and the window that grew by
// the line's height.

#include "RoutingFixture.h"
#include "matrix/StatusLine.h"
#include "matrix/StatusLineLabel.h"
#include "names/ui/NameDialog.h"
#include "settings/RouterMode.h"
#include "settings/SettingsStore.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTime>
#include <QToolButton>

using namespace rove;
using namespace rove::test;

namespace {

// Destination 10 on video 1, channel 1 from 1, channel 2 from 3, locked; destination 13 on its
// own number for layer 3.
QByteArray RoutedFrame() {
    RowBytes video{}, audio1{}, audio2{};
    RowFlags locked{};
    audio2[9] = 2;
    locked[9] = true;
    video[12] = 4;
    audio1[12] = 4;
    audio2[12] = 12;
    return StatusFrameOf(video, audio1, audio2, locked);
}

QLabel* Line(const RoutingFixture& f) {
    return f.find<QLabel>(QStringLiteral("StatusLine"));
}

} // namespace

class StatusLineTest : public QObject {
    Q_OBJECT
private slots:
    void wordsForEveryCase_data();
    void wordsForEveryCase();
    void piecesDrawTheLineAsAWhole();
    void followsTheChoiceTheRouterAndTheNames();
    void namesAreShownAsTyped_data();
    void namesAreShownAsTyped();
    void namesAreShortenedFirst_data();
    void namesAreShortenedFirst();
    void waitingForTheRouterOnTheDevice();
    void atTheBottomEdgeOfTheTallerWindow();
};

void StatusLineTest::wordsForEveryCase_data() {
    QTest::addColumn<int>("destination");
    QTest::addColumn<bool>("routeKnown");
    QTest::addColumn<bool>("av");
    QTest::addColumn<int>("audio2");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("lockRequested");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("text");
    const QString dest = QStringLiteral("Destination 10 \"Studio B\": ");
    const QString chosen = QStringLiteral(" \u2014 source 6 \"Cam 6\" chosen");
    QTest::newRow("standard, locked") << 9 << true << false << 2 << true << false << 64
                                      << dest + "video SRC 1, audio ch 1 SRC 1, audio ch 2 "
                                                "SRC 3, locked";
    QTest::newRow("data mode") << 9 << true << true << 2 << false << false << 64
                               << dest + "video SRC 1, audio SRC 1, data SRC 3";
    QTest::newRow("data on its own number")
        << 9 << true << true << 9 << false << false << 64
        << dest + "video SRC 1, audio SRC 1, data not connected";
    QTest::newRow("standard, channel 2 on its own number")
        << 9 << true << false << 9 << false << false << 64
        << dest + "video SRC 1, audio ch 1 SRC 1, audio ch 2 SRC 10";
    QTest::newRow("lock requested") << 9 << true << false << 2 << false << true << 5
                                    << dest +
                                           "video SRC 1, audio ch 1 SRC 1, audio ch 2 SRC 3, "
                                           "lock requested" +
                                           chosen;
    QTest::newRow("unlock requested")
        << 9 << true << false << 2 << true << true << 64
        << dest + "video SRC 1, audio ch 1 SRC 1, audio ch 2 SRC 3, locked, unlock requested";
    QTest::newRow("not connected")
        << 9 << false << false << 2 << false << false << 5
        << dest + "route not known, the router is not connected" + chosen;
    QTest::newRow("nothing chosen") << 64 << true << false << 2 << false << false << 200
                                    << QStringLiteral("No destination chosen");
}

void StatusLineTest::wordsForEveryCase() {
    QFETCH(int, destination);
    QFETCH(bool, routeKnown);
    QFETCH(bool, av);
    QFETCH(int, audio2);
    QFETCH(bool, locked);
    QFETCH(bool, lockRequested);
    QFETCH(int, source);
    QFETCH(QString, text);
    StatusLineFacts facts;
    facts.destination = destination;
    facts.destinationName = QStringLiteral("Studio B");
    facts.routeKnown = routeKnown;
    facts.avRs422Mode = av;
    facts.audio2 = audio2;
    facts.locked = locked;
    facts.lockRequested = lockRequested;
    facts.source = source;
    facts.sourceName = QStringLiteral("Cam 6");
    QCOMPARE(StatusLineText(facts), text);
    // the pieces the line lays out one by one make the same text
    QCOMPARE(StatusLineSegments(facts).join(QString()), text);
}

void StatusLineTest::piecesDrawTheLineAsAWhole() {
    // the line drawn piece after piece looks as the same text drawn in one piece
    StatusLineLabel pieces(nullptr);
    StatusLineLabel whole(nullptr);
    for (StatusLineLabel* line : {&pieces, &whole})
        line->resize(600, 20);
    const QStringList parts{QStringLiteral("Destination 10 "), QStringLiteral("\"Studio B\""),
                            QStringLiteral(": "), QStringLiteral("video SRC 37"),
                            QStringLiteral(", audio ch 1 SRC 62")};
    QVERIFY(pieces.showLine(parts, 580));
    QVERIFY(whole.showLine({parts.join(QString())}, 580));
    QCOMPARE(pieces.text(), whole.text());
    QCOMPARE(pieces.grab().toImage(), whole.grab().toImage());
    // a new type lays the line out again
    QFont larger = pieces.font();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    pieces.setFont(larger);
    whole.setFont(larger);
    QCOMPARE(pieces.grab().toImage(), whole.grab().toImage());
    // too long for the room: ended in an ellipsis
    QVERIFY(!pieces.showLine(parts, 60));
    QVERIFY(pieces.text().endsWith(QChar(0x2026)));
}

void StatusLineTest::followsTheChoiceTheRouterAndTheNames() {
    RoutingFixture f;
    QVERIFY(f.settings->write("Properties", "Dest  9 Name", "Studio B"));
    FormMainWindow& w = f.start();
    QLabel* line = Line(f);
    QVERIFY(line && !line->isHidden());
    QCOMPARE(line->textFormat(), Qt::PlainText);
    // at start: destination 1 and source 1 chosen, the route not known yet
    QCOMPARE(line->text(), QStringLiteral("Destination 1 \"Destination  1\": route not known, the "
                                          "router is not connected \u2014 source 1 \"SRC  1\" "
                                          "chosen"));

    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    f.connectTo(RoutedFrame());
    f.choose(5, 9);
    QCOMPARE(line->text(),
             QStringLiteral("Destination 10 \"Studio B\": video SRC 1, audio ch 1 SRC 1, audio ch "
                            "2 SRC 3, locked \u2014 source 6 \"SRC  6\" chosen"));
    QCOMPARE(w.statusLineText(), line->text());

    // the router changes the route: the next frame shows it
    RowBytes video{}, audio1{}, audio2{};
    video[9] = 7;
    audio1[9] = 7;
    audio2[9] = 7;
    f.frame(StatusFrameOf(video, audio1, audio2));
    QCOMPARE(line->text(),
             QStringLiteral("Destination 10 \"Studio B\": video SRC 8, audio ch 1 SRC 8, audio ch "
                            "2 SRC 8 \u2014 source 6 \"SRC  6\" chosen"));

    // a lock toggle asked for with the chosen tile's lock button
    QTest::mouseClick(qobject_cast<QToolButton*>(f.element("CommandDestinationLock", 9)),
                      Qt::LeftButton);
    QVERIFY(line->text().contains(QStringLiteral("SRC 8, lock requested")));

    // the router mode changes the words for the layers
    QVERIFY(f.settings->write(kRouterModeSection, kRouterModeKey, kRouterModeAvRs422));
    w.ApplyRouterMode();
    QVERIFY(f.link.state.AvRs422Mode);
    QVERIFY2(line->text().contains(QStringLiteral("video SRC 8, audio SRC 8, data SRC 8")),
             qPrintable(line->text()));

    // a rename through the naming dialog shows at once
    w.OpenNameDialog(64 + 9);
    QVERIFY(w.nameDialog());
    w.nameDialog()->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText("Studio C");
    w.nameDialog()->accept();
    QVERIFY(line->text().startsWith(QStringLiteral("Destination 10 \"Studio C\": ")));

    // another destination under the pointer; the router silent: the route is not known
    const QPointF at = f.Centre(12);
    w.TrackPointer(at.x(), at.y());
    QVERIFY(line->text().startsWith(QStringLiteral("Destination 13 ")));
    f.silence();
    f.frame(RoutedFrame());
    QVERIFY(line->text().contains(QStringLiteral("route not known")));
}

void StatusLineTest::namesAreShownAsTyped_data() {
    AddMarkupNameRows();
}

void StatusLineTest::namesAreShownAsTyped() {
    QFETCH(QString, name);
    RoutingFixture f;
    QVERIFY(f.settings->write("Properties", "Dest  2 Name", name));
    QVERIFY(f.settings->write("Properties", "Src  4 Name", name));
    FormMainWindow& w = f.startConnected();
    f.choose(4, 2);
    QLabel* line = Line(f);
    QCOMPARE(line->textFormat(), Qt::PlainText);
    QVERIFY2(line->text().startsWith(QStringLiteral("Destination 3 \"") + name + "\": video "),
             qPrintable(line->text()));
    QVERIFY(line->text().endsWith(QStringLiteral("source 5 \"") + name + "\" chosen"));
    Q_UNUSED(w);
}

void StatusLineTest::namesAreShortenedFirst_data() {
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("source");
    const QString longName = QString(300, QLatin1Char('W'));
    QTest::newRow("long destination name") << longName << QStringLiteral("Camera 6");
    QTest::newRow("long source name") << QStringLiteral("Studio B") << longName;
    QTest::newRow("both long") << longName << QString(200, QLatin1Char('M'));
}

void StatusLineTest::namesAreShortenedFirst() {
    QFETCH(QString, destination);
    QFETCH(QString, source);
    RoutingFixture f;
    QVERIFY(f.settings->write("Properties", "Dest  2 Name", destination));
    QVERIFY(f.settings->write("Properties", "Src  4 Name", source));
    FormMainWindow& w = f.startConnected();
    f.choose(4, 2);
    QLabel* line = Line(f);
    const QString text = line->text();
    QVERIFY(line->fontMetrics().horizontalAdvance(text) <= line->contentsRect().width());
    // the route and the chosen source stay whole; a long name ends in an ellipsis, a short one
    // stays whole
    QVERIFY2(text.startsWith(QStringLiteral("Destination 3 \"")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("\": video SRC 1, audio ch 1 SRC 1, audio ch 2 SRC 1 "
                                          "\u2014 source 5 \"")),
             qPrintable(text));
    QVERIFY(text.endsWith(QStringLiteral("\" chosen")));
    for (const QString& name : {destination, source}) {
        if (name.size() > 100)
            QVERIFY2(text.contains(name.left(3)) && text.contains(QStringLiteral("\u2026\"")) &&
                         !text.contains(name),
                     qPrintable(text));
        else
            QVERIFY(text.contains(QLatin1Char('"') + name + QLatin1Char('"')));
    }
    // the whole text in the tooltip, the long names whole
    for (const QString& name : {destination, source})
        QVERIFY(name.size() < 100 || line->toolTip().contains(name));
    QVERIFY(w.statusLineText().contains(destination) && w.statusLineText().contains(source));
}

void StatusLineTest::waitingForTheRouterOnTheDevice() {
    RoutingFixture f;
    const QTime opened = QTime::currentTime().addMSecs(-1000);
    FormMainWindow& w = f.start();
    QLabel* line = Line(f);
    const QString device = f.link.line.device();
    QVERIFY(!device.isEmpty() && f.link.line.isOpen());
    // nothing comes from the router: the line says where it listens, and since when
    const QRegularExpression waiting(QStringLiteral("^Waiting for the router on (.+) since "
                                                    "(\\d\\d:\\d\\d:\\d\\d) \u2014 "
                                                    "destination 1 \"Destination  1\" \u2014 "
                                                    "source 1 \"SRC  1\" chosen$"));
    QTRY_VERIFY_WITH_TIMEOUT(waiting.match(line->text()).hasMatch(), 4000);
    const QRegularExpressionMatch match = waiting.match(line->text());
    QCOMPARE(match.captured(1), device);
    const QTime since = QTime::fromString(match.captured(2), QStringLiteral("HH:mm:ss"));
    QVERIFY2(since >= opened.addMSecs(-opened.msec()) && since <= QTime::currentTime(),
             qPrintable(match.captured(2)));
    QCOMPARE(w.statusLineText(), line->text());

    // frames arrive: the line goes back to the chosen pair
    f.connectTo();
    QVERIFY(line->text().startsWith(QStringLiteral("Destination 1 ")));
    // the port closed: nothing is listened to
    f.silence();
    QVERIFY(f.link.link.togglePort());
    QVERIFY(!f.link.line.isOpen());
    QTest::qWait(FormMainWindow::kSilenceMs + 600);
    QVERIFY2(line->text().startsWith(QStringLiteral("Destination 1 ")), qPrintable(line->text()));
    // open again and silent: waiting from the new opening on
    QVERIFY(f.link.link.togglePort());
    QVERIFY(f.link.line.isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(waiting.match(line->text()).hasMatch(), 4000);
}

void StatusLineTest::atTheBottomEdgeOfTheTallerWindow() {
    RoutingFixture f;
    FormMainWindow& w = f.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const int hTb = w.toolbarHeight();
    // the window is taller than the matrix needs by the line's height
    QCOMPARE(w.height(), Px(2 * hTb + 7100 + kStatusLineHeight));
    QLabel* line = Line(f);
    const QRect inWindow(line->mapTo(&w, QPoint(0, 0)), line->size());
    QCOMPARE(inWindow.bottom(), w.height() - 1);
    QCOMPARE(inWindow.left(), 0);
    QCOMPARE(inWindow.width(), w.width());
    QCOMPARE(line->height(), Px(kStatusLineHeight));
    // the lowest destination tiles stay clear of it
    const QRect lowest(f.destinationTile(63)->mapTo(&w, QPoint(0, 0)),
                       f.destinationTile(63)->size());
    QVERIFY(lowest.bottom() < inWindow.top());
}

QTEST_MAIN(StatusLineTest)
#include "tst_status_line.moc"
