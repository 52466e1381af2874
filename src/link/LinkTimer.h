#pragma once
// An interval timer as the link uses it: an interval, a running flag and a tick delivered on the
// user-interface thread between other events. The application uses QTimer; tests fire ticks by
// hand and never sleep.

#include <functional>

namespace rove {

class LinkTimer {
public:
    virtual ~LinkTimer() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual int intervalMs() const = 0;

    // Stops and starts again, so that the whole interval begins anew.
    void restart() {
        stop();
        start();
    }

    std::function<void()> onTick;
};

} // namespace rove
