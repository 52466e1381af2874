// The main window as the link's view: the refresh after every status decoding, the "Connected"
// indicator, the port's check mark and errors; and the chosen destination whose markers and
// lines the connected view shows.
//
// The link calls the refresh after the answer to the frame has been written, but the refresh
// still keeps to the widgets whose values change, so that a frame that changes nothing puts no
// work on the screen: positions and visibility are compared with what is on screen, a tile is
// repainted only when its routing mark changes, tooltips are rebuilt only when a row's sources
// or the names changed and set only when their text changes, the chosen destination's buttons
// are restacked only when something covers them, and only the chosen destination's markers and
// lines are ever shown.

#include "link/RouterLink.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MatrixCanvas.h"
#include "matrix/MatrixGeometry.h"
#include "matrix/MatrixLine.h"
#include "matrix/MatrixTile.h"
#include "matrix/MessageSink.h"
#include "matrix/Stacking.h"
#include "matrix/ToolTips.h"
#include "names/NameBook.h"
#include "settings/RouterMode.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace rove {

namespace {
// Most of a frame's hide requests find the widget hidden already; asking first is much cheaper
// than a hide, which looks its attributes up in the widget's extra data.
void HideShown(QWidget* widget) {
    if (!widget->isHidden())
        widget->hide();
}
void ShowHidden(QWidget* widget) {
    if (widget->isHidden())
        widget->show();
}
} // namespace

void FormMainWindow::statusRefresh(const StatusRefresh& refresh, const CrosspointState& state) {
    HideShown(pleaseWait_);
    refreshConnected_ = refresh.connected;
    if (refresh.connected)
        refreshConnected(refresh, state);
    else
        refreshWaiting();
    refreshStatusLine(); // sets its text only when what it shows changed
}

void FormMainWindow::refreshWaiting() {
    refreshedInputs_.reset();
    QList<QRect> repaint;
    for (std::size_t i = 0; i < 64; ++i) {
        HideRowMarkers(rows_[i]);
        applyRowMarkers(static_cast<int>(i));
        HideShown(undoButtons_[i]);
        HideShown(lockButtons_[i]);
        HideShown(lockRedButtons_[i]);
        repaint.append(destinationTiles_[i]->setRouting({}));
    }
    canvas_->repaintAreas(repaint);
    showChosenLines();
    setConnectedCommandsEnabled(false);
    cpDefineButton_->setVisible(true);
}

void FormMainWindow::refreshConnected(const StatusRefresh& refresh, const CrosspointState& state) {
    RefreshInputs inputs;
    inputs.rows = rows_;
    inputs.video = state.VideoSource;
    inputs.audio1 = state.Audio1Source;
    inputs.audio2 = state.Audio2Source;
    inputs.previousAudio1 = refresh.previousAudio1Source;
    inputs.previousAudio2 = refresh.previousAudio2Source;
    inputs.locked = state.DestinationLocked;
    inputs.lockRequested = state.LockRequest;
    inputs.videoEnabled = state.VideoEnabled;
    inputs.audio1Enabled = state.Audio1Enabled;
    inputs.audio2Enabled = state.Audio2Enabled;
    inputs.avRs422Mode = state.AvRs422Mode;
    inputs.connectedShown = link_.connectedShown();
    inputs.chosenDestination = selectedDestination_;
    inputs.toolbarHeight = toolbarHeight();
    inputs.labelVersion = labelVersion_;
    // the same frame as the last one, and nothing else changed: every widget already shows it
    if (refreshedInputs_ == inputs)
        return;
    refreshedInputs_ = inputs;

    // the commands that need a router follow the "Connected" indicator
    setConnectedCommandsEnabled(inputs.connectedShown);
    cpDefineButton_->setVisible(true);

    const MarkerReferences refs{toolbarHeight()};
    QList<QRect> repaint;
    repaint.reserve(64);
    for (int d = 0; d < 64; ++d) {
        const auto i = static_cast<std::size_t>(d);
        const bool chosen = d == selectedDestination_;
        if (!chosen) // the chosen destination's buttons are set after the loop
            HideShown(undoButtons_[i]);
        PlaceRowMarkers(rows_[i], d, refresh, state, refs, chosen);
        if (!state.LockRequest[i] && !chosen) { // while a toggle is requested the faces stay
            HideShown(lockButtons_[i]);
            HideShown(lockRedButtons_[i]);
        }
        applyRowMarkers(d);
        labelRowMarkers(d, state);

        MatrixTile::Routing routing;
        routing.shown = true;
        routing.layer1Source = state.VideoSource[i];
        routing.otherLayersDiffer = OtherLayersDiffer(state, d);
        routing.locked = state.DestinationLocked[i];
        repaint.append(destinationTiles_[i]->setRouting(routing));
    }
    canvas_->repaintAreas(repaint);
    showChosenLines();
    showChosenButtons(-1);
}

void FormMainWindow::applyRowMarkers(int row) {
    const auto i = static_cast<std::size_t>(row);
    const RowMarkers& wanted = rows_[i];
    RowMarkers& shown = shownRows_[i];
    const MatrixZoom& zoom = canvas_->zoom();
    auto apply = [&zoom](QLabel* marker, const MarkerPlace& place, bool visible, MarkerPlace& at,
                         bool& isVisible) {
        // a position is written only when it changes, and a hidden marker is moved when it is
        // shown
        if (place != at && (visible || isVisible)) {
            marker->move(zoom.at(place.left, place.top));
            at = place;
        }
        if (visible != isVisible) {
            marker->setVisible(visible);
            isVisible = visible;
        }
    };
    apply(videoMarkers_[i], wanted.video, wanted.videoShown, shown.video, shown.videoShown);
    apply(audio1Markers_[i], wanted.audio1, wanted.audio1Shown, shown.audio1, shown.audio1Shown);
    apply(audio2Markers_[i], wanted.audio2, wanted.audio2Shown, shown.audio2, shown.audio2Shown);
}

void FormMainWindow::labelRowMarkers(int row, const CrosspointState& state) {
    const auto i = static_cast<std::size_t>(row);
    RowLabels& labels = labels_[i];
    const int video = state.VideoSource[i];
    const int audio1 = state.Audio1Source[i];
    const int audio2 = state.Audio2Source[i];
    const bool renamed = labels.version != labelVersion_;
    if (!renamed && labels.video == video && labels.audio1 == audio1 && labels.audio2 == audio2)
        return;
    if (markerNamesVersion_ != labelVersion_) {
        // the names as the book has them, read once for all the rows after a change
        for (int k = 0; k < 64; ++k) {
            markerSourceNames_[static_cast<std::size_t>(k)] = names_.sourceName(k);
            markerDestinationNames_[static_cast<std::size_t>(k)] = names_.destinationName(k);
        }
        markerNamesVersion_ = labelVersion_;
    }
    const QString& destination = markerDestinationNames_[i];
    const bool av = state.AvRs422Mode;
    // After a change of names or mode each tooltip is compared with what it shows; otherwise
    // only a marker whose source changed gets a new one, and only when the new source's name
    // differs from the old one's. Tooltips show the names literally.
    auto label = [&](QLabel* marker, int before, int now, auto tooltip) {
        const QString& name = markerSourceNames_[static_cast<std::size_t>(now)];
        if (renamed || before < 0) {
            SetPlainToolTip(marker, tooltip(name));
        } else if (before != now && markerSourceNames_[static_cast<std::size_t>(before)] != name) {
            marker->setToolTip(PlainToolTip(tooltip(name)));
        }
    };
    label(videoMarkers_[i], labels.video, video,
          [&](const QString& name) { return VideoMarkerTooltip(name, destination); });
    label(audio1Markers_[i], labels.audio1, audio1,
          [&](const QString& name) { return Audio1MarkerTooltip(av, name, destination); });
    label(audio2Markers_[i], labels.audio2, audio2,
          [&](const QString& name) { return Audio2MarkerTooltip(av, name, destination); });
    labels = {video, audio1, audio2, labelVersion_};
}

void FormMainWindow::showChosenLines() {
    QList<int> wanted;
    const int d = selectedDestination_;
    if (refreshConnected_ && d >= 0 && d <= kLastRow) {
        const auto i = static_cast<std::size_t>(d);
        const RowMarkers& row = rows_[i];
        if (row.videoShown)
            wanted.append(64 + state_.VideoSource[i]);
        if (row.audio1Shown)
            wanted.append(64 + state_.Audio1Source[i]);
        if (row.audio2Shown)
            wanted.append(64 + state_.Audio2Source[i]);
        if (!wanted.isEmpty())
            wanted.append(d);
    }
    for (int k : std::as_const(shownLines_)) {
        if (!wanted.contains(k))
            HideShown(lines_[static_cast<std::size_t>(k)]);
    }
    for (int k : std::as_const(wanted))
        ShowHidden(lines_[static_cast<std::size_t>(k)]);
    shownLines_ = wanted;
}

void FormMainWindow::raiseChosenButtons(int destination) {
    const auto i = static_cast<std::size_t>(destination);
    // above the markers and lines on the tile, restacked only when something covers them: every
    // frame sets the chosen destination's buttons, and a raise repaints even when nothing moves
    RaiseInOrder({lockButtons_[i], lockRedButtons_[i], undoButtons_[i]});
}

void FormMainWindow::setConnectedCommandsEnabled(bool enabled) {
    // called at every frame: a button is touched only when its own setting changes (not
    // isEnabled(), which is also false while a dialog disables the whole window)
    for (QToolButton* button : layerButtons_) {
        if (button->testAttribute(Qt::WA_ForceDisabled) == enabled)
            button->setEnabled(enabled);
    }
    openFileButton_->setEnabled(enabled);
    saveFileAsButton_->setEnabled(enabled);
    lockPanelButton_->setEnabled(enabled);
}

void FormMainWindow::offerChosenRow(int previous) {
    if (previous >= 0 && previous <= kLastRow) {
        HideRowMarkers(rows_[static_cast<std::size_t>(previous)]);
        applyRowMarkers(previous);
    }
    const int d = selectedDestination_;
    if (d >= 0 && d <= kLastRow) {
        // the newly chosen row is placed as a steady frame would place it: nothing changed
        // since the last frame, and the visibility the rules read is already the row's own
        StatusRefresh steady;
        steady.connected = true;
        steady.previousAudio1Source = state_.Audio1Source;
        steady.previousAudio2Source = state_.Audio2Source;
        const MarkerReferences refs{toolbarHeight()};
        RowMarkers& row = rows_[static_cast<std::size_t>(d)];
        PlaceRowMarkers(row, d, steady, state_, refs, true);
        PlaceRowMarkers(row, d, steady, state_, refs, true);
        applyRowMarkers(d);
    }
    showChosenLines();
}

QLabel* FormMainWindow::markerAt(const QPoint& windowPixels) const {
    for (std::size_t i = 0; i < 64; ++i) {
        const RowMarkers& row = shownRows_[i];
        // the layer-3 marker lies on top of the others
        if (row.audio2Shown && audio2Markers_[i]->geometry().contains(windowPixels))
            return audio2Markers_[i];
        if (row.audio1Shown && audio1Markers_[i]->geometry().contains(windowPixels))
            return audio1Markers_[i];
        if (row.videoShown && videoMarkers_[i]->geometry().contains(windowPixels))
            return videoMarkers_[i];
    }
    return nullptr;
}

const RowMarkers& FormMainWindow::rowMarkers(int destination) const {
    return rows_[static_cast<std::size_t>(destination)];
}

void FormMainWindow::setSelectedSource(int source) {
    if (source == selectedSource_)
        return;
    selectedSource_ = source;
    placeSourceMark();
    emit selectionChanged();
}

void FormMainWindow::setSelectedDestination(int destination) {
    if (destination == selectedDestination_)
        return;
    const int previous = selectedDestination_;
    selectedDestination_ = destination;
    if (refreshConnected_)
        offerChosenRow(previous);
    placeDestinationMark();
    showChosenButtons(previous);
    emit selectionChanged();
}

void FormMainWindow::TrackPointer(double x, double y) {
    emit pointerMoved(QPointF(x, y));
    const int hTb = toolbarHeight();
    if (y < DestinationTileRect(0, hTb).top || y >= Bottom(DestinationTileRect(63, hTb)))
        return;
    for (int d = 0; d < 64; ++d) {
        const TwipsRect tile = DestinationTileRect(d, hTb);
        if (x >= tile.left && x < tile.right() && y >= tile.top && y < Bottom(tile)) {
            setSelectedDestination(d);
            return;
        }
    }
}

void FormMainWindow::connectedChanged(bool connected) {
    labelPCEnable_->setVisible(connected);
    showLayerButtons();
}

void FormMainWindow::portOpenChanged(bool open) {
    mnuOpen_->setChecked(open);
    listenFrom(open);
}

void FormMainWindow::portError(const QString& text) {
    messages_.warning(this, text);
}

void FormMainWindow::panelRefresh() {
    emit panelEditorRefreshDue();
}

} // namespace rove
