#pragma once
// The router mode and how the main window presents it: the stored setting, the window caption,
// the names of the layer-2 and layer-3 markers, the marker tooltips of a routed destination and
// the look of the three layer buttons.

#include <QString>

namespace rove {

class SettingsStore;

// The router mode setting and its two values.
inline constexpr const char* kRouterModeSection = "properties";
inline constexpr const char* kRouterModeKey = "Router Mode";
inline constexpr const char* kRouterModeStandard = "Standard";
inline constexpr const char* kRouterModeAvRs422 = "AV_and_RS422";

// The mode is the setting "Router Mode" of section "properties". It is "AV_and_RS422" exactly when
// the stored text equals it (case-sensitive); anything else, a missing value included, is the
// standard mode.
bool IsAvRs422Mode(const QString& storedMode);
bool ReadAvRs422Mode(const SettingsStore& settings);

// "Rove Electronics Vodev 64 x 64 Panel Maper (...)" with the suffix of the mode.
QString MainWindowCaption(bool avRs422, int sourceCount, int destinationCount);

// What the markers of layers 2 and 3 are called until a status frame labels them.
QString Audio1MarkerName(bool avRs422);
QString Audio2MarkerName(bool avRs422);

// The tooltips of a routed destination's markers: "Video from <source> To <destination>", etc.
QString VideoMarkerTooltip(const QString& source, const QString& destination);
QString Audio1MarkerTooltip(bool avRs422, const QString& source, const QString& destination);
QString Audio2MarkerTooltip(bool avRs422, const QString& source, const QString& destination);

enum class Layer { Video, Audio1, Audio2 };

// A layer button's picture file, its tooltip (the action a click takes) and its horizontal
// place in twips from the window's left edge.
struct LayerButtonLook {
    QString picture;
    QString tooltip;
    int left = 0;
};

LayerButtonLook LayerButtonLookOf(Layer layer, bool avRs422, bool layerEnabled);

} // namespace rove
