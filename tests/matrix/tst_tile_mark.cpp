// The destination tile's mark "another layer comes from another source": every layer that
// differs from the video source, in both router modes. Only the layer-3 marker leaves out a
// source that is the destination's own number.

#include "WindowFixture.h"
#include "matrix/MatrixTile.h"
#include "settings/RouterMode.h"

using namespace rove;
using namespace rove::test;

class TileMarkTest : public QObject {
    Q_OBJECT
private slots:
    void everyDifferingLayer_data();
    void everyDifferingLayer();
};

void TileMarkTest::everyDifferingLayer_data() {
    QTest::addColumn<bool>("av");
    QTest::addColumn<int>("destination"); // 0-based
    QTest::addColumn<int>("video");
    QTest::addColumn<int>("audio1");
    QTest::addColumn<int>("audio2");
    QTest::addColumn<bool>("marked");
    for (const bool av : {false, true}) {
        const char* mode = av ? "data mode: " : "standard: ";
        auto row = [&](const char* name) {
            return &QTest::newRow((QByteArray(mode) + name).constData());
        };
        // destination 12 on 5 / 5 / 12 and destination 16 on 5 / 5 / 7, in operator's numbers
        *row("layer 3 on its own number") << av << 11 << 4 << 4 << 11 << true;
        *row("layer 3 from another") << av << 15 << 4 << 4 << 6 << true;
        *row("layer 2 from another") << av << 3 << 4 << 9 << 4 << true;
        *row("all from one") << av << 3 << 4 << 4 << 4 << false;
        *row("all on its own number") << av << 6 << 6 << 6 << 6 << false;
    }
}

void TileMarkTest::everyDifferingLayer() {
    QFETCH(bool, av);
    QFETCH(int, destination);
    QFETCH(int, video);
    QFETCH(int, audio1);
    QFETCH(int, audio2);
    QFETCH(bool, marked);
    WindowFixture f;
    if (av)
        QVERIFY(f.settings->write(kRouterModeSection, kRouterModeKey, kRouterModeAvRs422));
    f.start();
    RowBytes videoRow{}, audio1Row{}, audio2Row{};
    const auto d = static_cast<std::size_t>(destination);
    videoRow[d] = static_cast<std::uint8_t>(video);
    audio1Row[d] = static_cast<std::uint8_t>(audio1);
    audio2Row[d] = static_cast<std::uint8_t>(audio2);
    f.connectTo(StatusFrameOf(videoRow, audio1Row, audio2Row));
    QCOMPARE(f.link.state.AvRs422Mode, av);
    const auto* tile = f.find<MatrixTile>(QStringLiteral("LabelDestination_%1").arg(destination));
    QVERIFY(tile->routing().shown);
    QCOMPARE(tile->routing().otherLayersDiffer, marked);
}

QTEST_MAIN(TileMarkTest)
#include "tst_tile_mark.moc"
