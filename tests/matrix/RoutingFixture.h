#pragma once
// The main window shown and connected to a scripted router, with helpers to choose a pair and
// to reach the "Make Connection" dialog.

#include "WindowFixture.h"
#include "matrix/ConnectionDialog.h"
#include "matrix/MatrixTile.h"

#include <QPushButton>

namespace rove::test {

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
    QPushButton* dialogButton(const char* name) const {
        return window->linkDialog()
                   ? window->linkDialog()->findChild<QPushButton*>(QLatin1String(name))
                   : nullptr;
    }
};

} // namespace rove::test
