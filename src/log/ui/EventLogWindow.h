#pragma once
// The "Event Log" window: the lines of the event log of this run, newest at the bottom. It
// follows new lines while it is scrolled to the bottom; the text can be selected and copied.

#include <QWidget>

class QPlainTextEdit;

namespace rove {

class EventLog;

class EventLogWindow final : public QWidget {
    Q_OBJECT
public:
    explicit EventLogWindow(EventLog& log, QWidget* parent = nullptr);

    QPlainTextEdit* text() const { return text_; }

private:
    void append(const QStringList& lines);

    QPlainTextEdit* text_;
};

// Adds the entry "Event Log" (mnuEventLog) at the end of the window's "&Options" menu
// (mnuOptions); it shows the application's log window, made on first use and closed with the
// main window.
void AddEventLogMenuEntry(QWidget& mainWindow);

} // namespace rove
