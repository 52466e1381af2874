#pragma once
// A device given for one run (the command line's --port): while set, it stands in for the
// device of one port number, whatever the settings map that number to. The settings are not
// changed.

#include <QString>

namespace rove {

// Sets the device that port number portNumber uses for the rest of the run; an empty device
// removes the override.
void SetPortDeviceOverride(int portNumber, const QString& device);
// The device set for portNumber, or an empty text.
QString PortDeviceOverride(int portNumber);

} // namespace rove
