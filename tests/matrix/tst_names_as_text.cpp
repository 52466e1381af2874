// Names are text, never markup: a source or destination name that looks like markup shows
// literally on its tile, in the tile's tooltip, in the marker tooltips and in the lock buttons'
// tooltips, and a name such as <img src="..."> never makes anything load a picture.

#include "WindowFixture.h"
#include "names/Names.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QToolTip>

using namespace rove;
using namespace rove::test;

namespace {

// What a tooltip shows: Qt takes a text that looks like markup as rich text. Fails the test when
// the rich text would show a picture.
QString ShownText(const QString& tip) {
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                QTest::qFail("the tooltip shows a picture", __FILE__, __LINE__);
        }
    }
    return document.toPlainText();
}

QLabel* ShownToolTipLabel() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible())
            return qobject_cast<QLabel*>(top);
    }
    return nullptr;
}

} // namespace

class NamesAsTextTest : public QObject {
    Q_OBJECT
private slots:
    void namesShowLiterally_data();
    void namesShowLiterally();
};

void NamesAsTextTest::namesShowLiterally_data() {
    QTest::addColumn<QString>("name"); // PICTURE stands for the path of a 400 x 300 picture
    QTest::newRow("picture") << "<img src=\"PICTURE\">";
    QTest::newRow("bold") << "<b>x</b>";
    QTest::newRow("ampersand") << "a & b";
    QTest::newRow("entity") << "a &lt; b";
    QTest::newRow("tag after text") << "Cam  1 <i>left</i>";
}

void NamesAsTextTest::namesShowLiterally() {
    QFETCH(QString, name);
    WindowFixture f;
    const QString picture = f.folder.filePath(QStringLiteral("big.png"));
    QImage big(400, 300, QImage::Format_RGB32);
    big.fill(Qt::red);
    QVERIFY(big.save(picture));
    name.replace(QLatin1String("PICTURE"), picture);
    const QString destination = name + QStringLiteral(" out");
    QVERIFY(f.settings->write(QStringLiteral("Properties"), SourceNameKey(4), name));
    QVERIFY(f.settings->write(QStringLiteral("Properties"), DestinationNameKey(8), destination));

    FormMainWindow& w = f.start();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    RowBytes video{}, audio1{}, audio2{};
    video[8] = audio1[8] = audio2[8] = 4;
    f.connectTo(StatusFrameOf(video, audio1, audio2));

    // the tiles: the caption is the name as typed, laid out as one line of text
    auto* source = f.find<QLabel>(QStringLiteral("LabelSource_4"));
    QCOMPARE(source->text(), name);
    QCOMPARE(w.sourceName(4), name);
    QVERIFY2(source->sizeHint().height() < 100, "the tile lays out a picture");
    QVERIFY(f.find<QLabel>(QStringLiteral("LabelDestination_8"))->sizeHint().height() < 100);

    // every tooltip that carries a name
    QCOMPARE(ShownText(source->toolTip()), QStringLiteral("[#5] ") + name);
    QCOMPARE(ShownText(f.find(QStringLiteral("LabelDestination_8"))->toolTip()),
             QStringLiteral("[#9] ") + destination);
    QCOMPARE(ShownText(f.find(QStringLiteral("ImageVideo_8"))->toolTip()),
             QStringLiteral("Video from ") + name + QStringLiteral(" To ") + destination);
    QCOMPARE(ShownText(f.find(QStringLiteral("ImageAudio1_8"))->toolTip()),
             QStringLiteral("Audio Ch1 from ") + name + QStringLiteral(" To ") + destination);
    QCOMPARE(ShownText(f.find(QStringLiteral("ImageAudio2_8"))->toolTip()),
             QStringLiteral("Audio Ch2 from ") + name + QStringLiteral(" To ") + destination);
    QCOMPARE(ShownText(f.find(QStringLiteral("CommandDestinationLock_8"))->toolTip()),
             QStringLiteral("Lock ") + destination);
    QCOMPARE(ShownText(f.find(QStringLiteral("CommandDestinationLockRed_8"))->toolTip()),
             QStringLiteral("UnLock ") + destination);

    // the tooltip on screen, as the pointer resting on the tile brings it up
    const QPoint at(5, 5);
    QHelpEvent help(QEvent::ToolTip, at, source->mapToGlobal(at));
    QApplication::sendEvent(source, &help);
    QTRY_VERIFY(ShownToolTipLabel());
    QCOMPARE(QToolTip::text(), source->toolTip());
    QVERIFY2(ShownToolTipLabel()->sizeHint().height() < 100, "the tooltip shows a picture");
    QToolTip::hideText();
}

QTEST_MAIN(NamesAsTextTest)
#include "tst_names_as_text.moc"
