#pragma once
// Records the events that put work on the screen for the widgets of one window: paints (with
// the region each widget painted), moves, shows and hides, changes of the stacking order and of
// tooltips. A refresh that changes nothing on screen causes none of them.

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPaintEvent>
#include <QRegion>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace rove::test {

class WidgetEvents final : public QObject {
public:
    explicit WidgetEvents(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~WidgetEvents() override { qApp->removeEventFilter(this); }
    WidgetEvents(const WidgetEvents&) = delete;
    WidgetEvents& operator=(const WidgetEvents&) = delete;

    // The kinds of events recorded.
    static constexpr QEvent::Type kKinds[] = {QEvent::Paint,        QEvent::Move,
                                              QEvent::Show,         QEvent::Hide,
                                              QEvent::ZOrderChange, QEvent::ToolTipChange};

    // The names of the widgets that had an event of this kind, sorted, each as often as it had one.
    QStringList of(QEvent::Type type) const {
        QStringList names = events_.value(type);
        names.sort();
        return names;
    }
    // Every event recorded, "Kind: name", for a failure message.
    QString all() const {
        QStringList lines;
        for (QEvent::Type type : kKinds) {
            for (const QString& name : of(type))
                lines.append(QStringLiteral("%1: %2").arg(int(type)).arg(name));
        }
        return lines.join(QLatin1Char('\n'));
    }
    // What the widget of this name painted, in its own pixels, over all its paint events.
    QRegion painted(const QString& name) const { return painted_.value(name); }
    bool isEmpty() const { return events_.isEmpty(); }
    void clear() {
        events_.clear();
        painted_.clear();
    }

    // Lets the window system deliver and paint everything that is due, until a pause of 50 ms
    // passes without any paint, and forgets what it recorded.
    void settle() {
        for (int round = 0; round < 40; ++round) {
            clear();
            QTest::qWait(50);
            if (of(QEvent::Paint).isEmpty())
                break;
        }
        clear();
    }
    // Delivers what is due now, as between two frames.
    static void deliver() { QCoreApplication::processEvents(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (!watched->isWidgetType() ||
            std::find(std::begin(kKinds), std::end(kKinds), type) == std::end(kKinds))
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != window_)
            return false;
        QString name = widget->objectName();
        if (name.isEmpty())
            name = QLatin1String(widget->metaObject()->className());
        events_[type].append(name);
        if (type == QEvent::Paint)
            painted_[name] += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QWidget* window_;
    QHash<QEvent::Type, QStringList> events_;
    QHash<QString, QRegion> painted_;
};

} // namespace rove::test
