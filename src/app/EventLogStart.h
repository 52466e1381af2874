#pragma once
// The event log at start-up: its file, and the first lines of a run (the version, the settings
// file, and where the manual and the layer button pictures were found).

namespace rove {

class SettingsStore;

void StartEventLog(const SettingsStore& settings);

} // namespace rove
