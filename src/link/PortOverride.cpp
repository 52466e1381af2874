/*
 * Holds one process-wide override, a port number with its device; each set replaces the earlier
 * one, and a lookup for any other number gives an empty text.
 */
#include "link/PortOverride.h"

namespace rove {

namespace {

struct Override {
    int portNumber = 0;
    QString device;
};

Override& TheOverride() {
    static Override override;
    return override;
}

} // namespace

void SetPortDeviceOverride(int portNumber, const QString& device) {
    TheOverride() = Override{portNumber, device};
}

QString PortDeviceOverride(int portNumber) {
    const Override& override = TheOverride();
    return override.portNumber == portNumber ? override.device : QString();
}

} // namespace rove
