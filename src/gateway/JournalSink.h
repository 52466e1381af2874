#pragma once
// The gateway's event log: every line to the standard error in the style journald reads (a
// priority in angle brackets first: <3> for errors, <6> for the rest), and to a file.

#include "log/EventLogFile.h"

#include <memory>

namespace rove::gateway {

// The gateway's log file: $STATE_DIRECTORY/gateway.log when it runs as a service with a state
// directory (/var/lib/rove-vodev/), otherwise beside the desktop's in $XDG_STATE_HOME/rove-vodev/.
QString GatewayLogPath();

class JournalSink final : public EventLogSink {
public:
    explicit JournalSink(std::unique_ptr<EventLogSink> file) : file_(std::move(file)) {}
    void append(const QByteArray& lines) override;

private:
    std::unique_ptr<EventLogSink> file_;
};

} // namespace rove::gateway
