/*
 * Builds the manual window: a fixed-size window sized from twips, a PDF viewer filling it, and a
 * hidden label over the viewer that reports a load problem instead. The constructor loads the
 * document once; an empty path or a failed load shows the label and leaves the viewer empty.
 * present() centres the window on the primary screen only on its first call, then shows it and
 * brings it forward.
 */
#include "matrix/ManualWindow.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QScreen>

namespace rove {

namespace {

// Designed sizes are in twips, 15 to a logical pixel.
constexpr int Px(int twips) {
    // Rounds to the nearest pixel: 14205 twips give 947, 10695 give 713.
    return qRound(twips / 15.0);
}

} // namespace

ManualWindow::ManualWindow(const QString& manualPath, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("HelpForm"));
    setWindowTitle(QStringLiteral("HELP"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Px(14205), Px(10695));

    document_ = new QPdfDocument(this);
    AcroPDF1_ = new QPdfView(this);
    AcroPDF1_->setObjectName(QStringLiteral("AcroPDF1"));
    // 14175 twips give 945 pixels, so the viewer stays two pixels narrower than the 947-pixel
    // window.
    AcroPDF1_->setGeometry(0, 0, Px(14175), Px(10695));
    AcroPDF1_->setPageMode(QPdfView::PageMode::MultiPage);
    AcroPDF1_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    AcroPDF1_->setDocument(document_);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("ManualProblem"));
    problem_->setAlignment(Qt::AlignCenter);
    problem_->setWordWrap(true);
    // The label covers exactly the viewer's area, and showLoadProblem raises it above the viewer.
    problem_->setGeometry(AcroPDF1_->geometry());
    problem_->hide();

    if (manualPath.isEmpty()) {
        showLoadProblem(
            tr("The user manual %1 was not found.").arg(QString::fromLatin1(kManualFileName)));
        return;
    }
    if (document_->load(manualPath) != QPdfDocument::Error::None) {
        showLoadProblem(
            tr("The user manual %1 could not be read.").arg(QDir::toNativeSeparators(manualPath)));
        return;
    }
    // Reached only after a successful load; the viewer opens at the first page.
    AcroPDF1_->pageNavigator()->jump(0, {});
}

void ManualWindow::showLoadProblem(const QString& text) {
    problem_->setText(text);
    problem_->show();
    problem_->raise();
}

void ManualWindow::present() {
    if (!placed_) {
        // Set before the screen lookup, so later calls never move the window again, even when no
        // primary screen was found.
        placed_ = true;
        if (!testAttribute(Qt::WA_WState_Created))
            create(); // the platform window knows the size of the frame
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            move(area.center().x() - frameGeometry().width() / 2,
                 area.center().y() - frameGeometry().height() / 2);
        }
    }
    show();
    raise();
    activateWindow();
}

void ManualWindow::keyPressEvent(QKeyEvent* event) {
    // F1 in the manual window asks for the window that is already in front.
    if (event->key() == Qt::Key_F1) {
        // Accepted and not handed to QWidget::keyPressEvent, so F1 does not propagate to the
        // parent.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace rove
