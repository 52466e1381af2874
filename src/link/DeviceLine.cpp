/*
 * Presents a serial port and a TCP line as one line: both pass their readiness and loss to this
 * object's handlers, and each open chooses which of them carries the calls.
 */
#include "link/DeviceLine.h"

namespace rove {

DeviceLine::DeviceLine() {
    for (SerialLine* line : {static_cast<SerialLine*>(&serial_), static_cast<SerialLine*>(&tcp_)}) {
        line->onReadyRead = [this] {
            if (onReadyRead)
                onReadyRead();
        };
        line->onLost = [this](const QString& reason) {
            if (onLost)
                onLost(reason);
        };
    }
}

// A close, or an open of a line already open, goes to the current line; only a fresh open reads
// the device text again.
bool DeviceLine::setOpen(bool open) {
    if (!open || current_->isOpen())
        return current_->setOpen(open);
    // closed: the device text says which line the open uses
    current_ = IsTcpDevice(device_) ? static_cast<SerialLine*>(&tcp_) : &serial_;
    current_->setDevice(device_);
    return current_->setOpen(true);
}

} // namespace rove
