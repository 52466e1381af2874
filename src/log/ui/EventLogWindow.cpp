#include "log/ui/EventLogWindow.h"

#include "log/EventLog.h"

#include <QAction>
#include <QFontDatabase>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace rove {

namespace {

// Owns the log window for the main window: the log window is a window of its own, not a child,
// so that a dialog that disables the main window leaves the log readable.
class EventLogWindowHolder final : public QObject {
public:
    using QObject::QObject;
    ~EventLogWindowHolder() override { delete window_.data(); }

    void show() {
        if (!window_)
            window_ = new EventLogWindow(EventLog::instance());
        window_->show();
        window_->raise();
        window_->activateWindow();
    }

private:
    QPointer<EventLogWindow> window_;
};

} // namespace

EventLogWindow::EventLogWindow(EventLog& log, QWidget* parent)
    : QWidget(parent, Qt::Window), text_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("frmEventLog"));
    setWindowTitle(QStringLiteral("Event Log"));
    text_->setObjectName(QStringLiteral("txtEventLog"));
    text_->setReadOnly(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setMaximumBlockCount(EventLog::kKeptLines);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    resize(720, 360);

    append(log.lines());
    connect(&log, &EventLog::linesAdded, this, &EventLogWindow::append);
}

void EventLogWindow::append(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    QScrollBar* bar = text_->verticalScrollBar();
    // follows new lines unless the operator scrolled up to read an older one
    const bool atBottom = bar->value() == bar->maximum();
    const int kept = bar->value();
    for (const QString& line : lines)
        text_->appendPlainText(line);
    bar->setValue(atBottom ? bar->maximum() : kept);
}

void AddEventLogMenuEntry(QWidget& mainWindow) {
    auto* options = mainWindow.findChild<QMenu*>(QStringLiteral("mnuOptions"));
    if (!options)
        return;
    auto* holder = new EventLogWindowHolder(&mainWindow);
    QAction* entry = options->addAction(QStringLiteral("Event Log"));
    entry->setObjectName(QStringLiteral("mnuEventLog"));
    QObject::connect(entry, &QAction::triggered, holder, &EventLogWindowHolder::show);
}

} // namespace rove
