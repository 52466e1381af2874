// The desk from the keyboard: the arrow keys move the chosen destination (with shift the chosen
// source) over its grid, Enter offers "Make Connection" for the chosen pair, F2 renames the
// chosen destination (shift and F2 the source), control and L toggles its lock and control and Z
// undoes it. Each is an entry of the "&Matrix" menu with its shortcut, so the menu shows the
// keys; each goes through the same step as the pointer or the button it stands for, with the
// same refusals. None acts while the window is disabled (a dialog is open).
//
// The chosen source and destination carry a frame each, so that the operator sees what the keys
// act on: the source an orange one, the destination a blue one (the red frame is a locked tile's).

#include "matrix/BlockingWindows.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MatrixCanvas.h"
#include "matrix/MatrixGeometry.h"
#include "matrix/MatrixTile.h"
#include "names/Names.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>

namespace rove {

namespace {

bool IsRow(int n) {
    return n >= 0 && n <= kLastRow;
}

constexpr int kColumns = 64 / kRowsPerColumn;

// The row of the grid (numbered down each column of four, then across) next to `row` in the
// direction (columns, rows); it stays at the grid's edge. No row chosen: the first.
int Neighbour(int row, int columns, int rows) {
    if (!IsRow(row))
        return 0;
    const int column = std::clamp(row / kRowsPerColumn + columns, 0, kColumns - 1);
    const int r = std::clamp(row % kRowsPerColumn + rows, 0, kRowsPerColumn - 1);
    return column * kRowsPerColumn + r;
}

} // namespace

void FormMainWindow::createKeyCommands() {
    destinationMark_ = new QFrame(canvas_);
    destinationMark_->setObjectName(QStringLiteral("SelectedDestinationMark"));
    destinationMark_->setAttribute(Qt::WA_TransparentForMouseEvents);

    QMenu* matrix = menuBar()->addMenu(QStringLiteral("&Matrix"));
    matrix->setObjectName(QStringLiteral("mnuMatrix"));
    // an entry of the menu, and a shortcut of the window while it is the active one
    auto add = [this](QMenu* menu, const char* name, const QString& text,
                      const QList<QKeySequence>& keys, auto command) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, command] {
            if (isEnabled() && blocking_->isFree()) // never under an open dialog
                command();
        });
        return action;
    };
    add(matrix, "mnuMakeConnection", QStringLiteral("Make &Connection..."),
        {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)}, [this] { OfferConnection(); });
    matrix->addSeparator();

    struct Step {
        const char* name;
        const char* text;
        Qt::Key key;
        int columns, rows;
    };
    static constexpr Step kSteps[] = {{"Left", "&Left", Qt::Key_Left, -1, 0},
                                      {"Right", "&Right", Qt::Key_Right, 1, 0},
                                      {"Up", "&Up", Qt::Key_Up, 0, -1},
                                      {"Down", "&Down", Qt::Key_Down, 0, 1}};
    QMenu* destination = matrix->addMenu(QStringLiteral("Choose &Destination"));
    destination->setObjectName(QStringLiteral("mnuChooseDestination"));
    QMenu* source = matrix->addMenu(QStringLiteral("Choose &Source"));
    source->setObjectName(QStringLiteral("mnuChooseSource"));
    for (const Step& step : kSteps) {
        const QString text = QLatin1String(step.text);
        add(destination, (QByteArray("mnuDestination") + step.name).constData(), text,
            {QKeySequence(step.key)}, [this, step] {
                setSelectedDestination(Neighbour(selectedDestination_, step.columns, step.rows));
            });
        add(source, (QByteArray("mnuSource") + step.name).constData(), text,
            {QKeySequence(Qt::ShiftModifier | step.key)}, [this, step] {
                setSelectedSource(Neighbour(selectedSource_, step.columns, step.rows));
            });
    }
    matrix->addSeparator();

    add(matrix, "mnuRenameDestination", QStringLiteral("&Rename Destination..."),
        {QKeySequence(Qt::Key_F2)}, [this] {
            if (IsRow(selectedDestination_))
                OpenNameDialog(kDestinationNameIndex + selectedDestination_);
        });
    add(matrix, "mnuRenameSource", QStringLiteral("Rename S&ource..."),
        {QKeySequence(Qt::ShiftModifier | Qt::Key_F2)}, [this] {
            if (IsRow(selectedSource_))
                OpenNameDialog(selectedSource_);
        });
    matrix->addSeparator();
    add(matrix, "mnuLockDestination", QStringLiteral("&Lock or Unlock Destination"),
        {QKeySequence(Qt::ControlModifier | Qt::Key_L)}, [this] { lockChosenDestination(); });
    add(matrix, "mnuUndoDestination", QStringLiteral("&Undo Destination"),
        {QKeySequence(Qt::ControlModifier | Qt::Key_Z)}, [this] { undoChosenDestination(); });
}

bool FormMainWindow::chosenButtonsOffered() const {
    // the chosen destination's lock and undo buttons are on screen in the connected view
    return refreshConnected_ && IsRow(selectedDestination_);
}

// The chords go through the buttons' own handlers, so that they are refused as a click would be
// (a silent router, a locked destination's undo) and the refusal is told in the status line.
void FormMainWindow::lockChosenDestination() {
    if (!IsRow(selectedDestination_))
        return;
    // the face on screen is the one a click would press
    const int d = selectedDestination_;
    if (state_.LockRequest[static_cast<std::size_t>(d)])
        lockRedClicked(d);
    else
        lockClicked(d);
}

void FormMainWindow::undoChosenDestination() {
    if (IsRow(selectedDestination_))
        undoClicked(selectedDestination_);
}

void FormMainWindow::placeDestinationMark() {
    const int d = selectedDestination_;
    if (!IsRow(d)) {
        destinationMark_->hide();
        return;
    }
    placeMark(destinationMark_, destinationTiles_[static_cast<std::size_t>(d)]->geometry(),
              QColor(20, 110, 230));
    // the chosen destination's buttons stay above it
    if (chosenButtonsOffered())
        raiseChosenButtons(d);
}

void FormMainWindow::pointerMovedOver(QPointF matrixTwips, QPointF global) {
    // a move at the place of the last one is the pointer standing still (the window system
    // reports one when what lies under the pointer changes): a choice made by the keys stays
    if (global == lastPointer_)
        return;
    lastPointer_ = global;
    TrackPointer(matrixTwips.x(), matrixTwips.y());
}

} // namespace rove
