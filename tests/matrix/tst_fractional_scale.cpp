// The matrix at a fractional scale factor (QT_SCALE_FACTOR=1.5): a tile's edges fall between
// device pixels, and yet every tile meets its own frame and the background beside it as at the
// designed size: its outermost device columns are its frame, in the caption and in the routing
// strip alike, and the columns next to it are background (no strip or frame sticking out, no
// stray column of another colour).

#include "RoutingFixture.h"

#include <QApplication>

using namespace rove;
using namespace rove::test;

namespace {

const QRgb kFrame = qRgb(86, 98, 114);
const QRgb kStrip = qRgb(58, 70, 88);

// Destination 21 takes video from source 8, destination 22 is locked.
QByteArray Frame() {
    RowBytes video{}, audio1{}, audio2{};
    RowFlags locked{};
    video[20] = 7;
    locked[21] = true;
    return StatusFrameOf(video, audio1, audio2, locked);
}

} // namespace

class FractionalScaleTest : public QObject {
    Q_OBJECT
private slots:
    void tilesMeetTheirFrameAndTheBackground();
};

void FractionalScaleTest::tilesMeetTheirFrameAndTheBackground() {
    RoutingFixture f;
    FormMainWindow& w = f.startConnected(Frame());
    // nothing over the tiles: no frame of a choice, no lines, no markers
    w.setSelectedSource(kLastRow + 1);
    w.setSelectedDestination(kLastRow + 1);
    QWidget* canvas = f.find(QStringLiteral("MatrixCanvas"));
    const qreal ratio = canvas->devicePixelRatioF();
    QCOMPARE(ratio, 1.5);
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);

    QStringList faults;
    for (int row = 0; row < 64; ++row) {
        if (row == 21)
            continue; // the locked tile's frame is red
        for (MatrixTile* tile : {f.sourceTile(row), f.destinationTile(row)}) {
            const QRect place = tile->geometry();
            const int left = qRound(place.x() * ratio);
            const int right = qRound((place.x() + place.width()) * ratio); // the next column
            const int bottom = qRound((place.y() + place.height()) * ratio);
            // the caption's middle and, on a destination, the strip's (6 of its 18 pixels up)
            QList<int> ys{qRound((place.y() + place.height() / 3.0) * ratio)};
            if (tile->routing().shown)
                ys << bottom - 6;
            for (int y : ys) {
                auto at = [&](int x) { return shown.pixel(x, y) & 0xffffff; };
                const QString name = tile->objectName() + QStringLiteral(" y %1: ").arg(y);
                if (QColor(at(left)).rgb() != kFrame || QColor(at(right - 1)).rgb() != kFrame)
                    faults << name + QStringLiteral("the outermost columns are not the frame");
                for (int x : {left - 1, right}) {
                    const QRgb beside = QColor(at(x)).rgb();
                    if (beside == kFrame || beside == kStrip)
                        faults << name + QStringLiteral("column %1 beside the tile is %2")
                                             .arg(x)
                                             .arg(QColor(beside).name());
                }
            }
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 8).join(QLatin1Char('\n'))));
}

int main(int argc, char** argv) {
    // the scale factor is read when the application starts
    qputenv("QT_SCALE_FACTOR", "1.5");
    QApplication app(argc, argv);
    FractionalScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fractional_scale.moc"
