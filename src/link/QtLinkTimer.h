/*
 * Drives the link's ticks from a precise QTimer owned by the object; each timeout calls onTick
 * when it is set, on the thread whose event loop runs the timer.
 */
#pragma once
// LinkTimer on a QTimer of the user-interface thread.

#include "link/LinkTimer.h"

#include <QTimer>

namespace rove {

class QtLinkTimer final : public LinkTimer {
public:
    explicit QtLinkTimer(int intervalMs) {
        timer_.setInterval(intervalMs);
        timer_.setTimerType(Qt::PreciseTimer);
        // The connection captures this and ends with timer_, a member destroyed together with the
        // object.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (onTick)
                onTick();
        });
    }
    void start() override { timer_.start(); }
    void stop() override { timer_.stop(); }
    bool isRunning() const override { return timer_.isActive(); }
    int intervalMs() const override { return timer_.interval(); }

private:
    QTimer timer_;
};

} // namespace rove
