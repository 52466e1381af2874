#pragma once
// The main window shown and connected to a scripted router, with helpers to choose a pair and
// to reach the "Make Connection" dialog.

#include "WindowFixture.h"
#include "matrix/ConnectionDialog.h"
#include "matrix/MatrixTile.h"

#include <QPushButton>

namespace rove::test {

// Destination 10 takes every layer from source 10: its markers lie on its own tile.
inline QByteArray OwnColumnFrame() {
    RowBytes video{}, audio1{}, audio2{};
    video[9] = 9;
    audio1[9] = 9;
    audio2[9] = 9;
    return StatusFrameOf(video, audio1, audio2);
}

// Every destination on source 1, destination `destination` locked.
inline QByteArray FrameLocking(int destination) {
    RowFlags locked{};
    locked[static_cast<std::size_t>(destination)] = true;
    return StatusFrameOf({}, {}, {}, locked);
}

// Rows of a column "name" with names that look like markup, to be shown as typed.
inline void AddMarkupNameRows() {
    QTest::addColumn<QString>("name");
    QTest::newRow("less than") << QStringLiteral("A<B");
    QTest::newRow("ampersand") << QStringLiteral("R&D &amp; more");
    QTest::newRow("image") << QStringLiteral("<img src=\"/dev/zero\">");
    QTest::newRow("bold") << QStringLiteral("<b>loud</b>");
}

struct RoutingFixture : WindowFixture {
    // Shown, exposed and connected to a router in this state.
    FormMainWindow& startConnected(const QByteArray& status = ZeroStatusFrame()) {
        FormMainWindow& w = start();
        w.show();
        [&] { QVERIFY(QTest::qWaitForWindowExposed(&w)); }();
        connectTo(status);
        return w;
    }
    MatrixTile* sourceTile(int row) const {
        return find<MatrixTile>(QStringLiteral("LabelSource_%1").arg(row));
    }
    MatrixTile* destinationTile(int row) const {
        return find<MatrixTile>(QStringLiteral("LabelDestination_%1").arg(row));
    }
    QWidget* element(const char* name, int row) const {
        return find(QLatin1String(name) + QLatin1Char('_') + QString::number(row));
    }
    // The pair chosen as the operator does: a click on the source tile, then the pointer over
    // the destination tile (its move reported in window twips, as the tile reports it).
    void choose(int source, int destination) {
        QTest::mouseClick(sourceTile(source), Qt::LeftButton);
        const QPointF at = Centre(destination);
        window->TrackPointer(at.x(), at.y());
    }
    // The centre of a destination tile in window twips.
    QPointF Centre(int destination) const {
        const QRect r = destinationTile(destination)->geometry();
        return QPointF(r.center()) * kTwipsPerPixel;
    }
    // No request and no pending flag differs from `before`.
    void verifyNoNewRequests(const CrosspointState& before) const {
        const CrosspointState& now = link.state;
        QCOMPARE(now.VideoRequest, before.VideoRequest);
        QCOMPARE(now.Audio1Request, before.Audio1Request);
        QCOMPARE(now.Audio2Request, before.Audio2Request);
        QCOMPARE(now.VideoPending, before.VideoPending);
        QCOMPARE(now.Audio1Pending, before.Audio1Pending);
        QCOMPARE(now.Audio2Pending, before.Audio2Pending);
    }
    QPushButton* dialogButton(const char* name) const {
        return window->linkDialog()
                   ? window->linkDialog()->findChild<QPushButton*>(QLatin1String(name))
                   : nullptr;
    }
};

} // namespace rove::test
