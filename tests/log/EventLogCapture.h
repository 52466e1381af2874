#pragma once
// The application's event log sent to memory for a test: the sink records what reaches it and
// when, and the lines a test produced are read back after the log's own flush.

#include "log/EventLog.h"

#include <QCoreApplication>
#include <QStringList>
#include <functional>
#include <memory>

namespace rove::test {

class MemorySink final : public EventLogSink {
public:
    void append(const QByteArray& lines) override {
        ++appends;
        text += lines;
        if (onAppend)
            onAppend();
    }
    int appends = 0;
    QByteArray text;
    std::function<void()> onAppend;
};

// Installs a memory sink in the application's log for its lifetime; the lines recorded before
// are flushed away first.
struct EventLogCapture {
    EventLogCapture() {
        EventLog::instance().flush();
        auto owned = std::make_unique<MemorySink>();
        sink = owned.get();
        EventLog::instance().setSink(std::move(owned));
        from = EventLog::instance().lines().size();
    }
    ~EventLogCapture() { EventLog::instance().setSink(nullptr); }
    EventLogCapture(const EventLogCapture&) = delete;
    EventLogCapture& operator=(const EventLogCapture&) = delete;

    // The lines flushed since the capture began, without their time stamps, after letting the
    // log's pending flush run.
    QStringList lines() const {
        QCoreApplication::processEvents();
        QStringList texts;
        const QStringList& all = EventLog::instance().lines();
        for (qsizetype i = from; i < all.size(); ++i)
            texts << all.at(i).mid(kStampLength);
        return texts;
    }

    // "2026-05-04 10:11:12.345 "
    static constexpr int kStampLength = 24;
    MemorySink* sink = nullptr;
    qsizetype from = 0;
};

} // namespace rove::test
