/*
 * Turns the router mode into the main window's wording. IsAvRs422Mode and ReadAvRs422Mode derive
 * the flag from the stored setting, and the caption, marker name, tooltip and layer button
 * functions each choose their text or numbers from that flag.
 */
#include "settings/RouterMode.h"

#include "settings/SettingsStore.h"

#include <QStringBuilder>

namespace rove {

bool IsAvRs422Mode(const QString& storedMode) {
    return storedMode == QLatin1String(kRouterModeAvRs422);
}

bool ReadAvRs422Mode(const SettingsStore& settings) {
    return IsAvRs422Mode(
        settings.read(QLatin1String(kRouterModeSection), QLatin1String(kRouterModeKey)));
}

QString MainWindowCaption(bool avRs422, int sourceCount, int destinationCount) {
    const QString suffix =
        avRs422 ? QStringLiteral(" Panel Maper (L1-Video, L2-Audio, L3-Data)")
                : QStringLiteral(" Panel Maper (L1-Video, L2-Audio Ch #1, L3-Audio Ch #2)");
    // NumberText puts a blank before each number, so 64 and 32 give "Rove Electronics Vodev 64 x
    // 32" before the suffix.
    return QStringLiteral("Rove Electronics Vodev") + NumberText(sourceCount) +
           QStringLiteral(" x") + NumberText(destinationCount) + suffix;
}

QString Audio1MarkerName(bool avRs422) {
    return avRs422 ? QStringLiteral("Audio") : QStringLiteral("Audio Ch#1");
}

QString Audio2MarkerName(bool avRs422) {
    return avRs422 ? QStringLiteral("Data") : QStringLiteral("Audio Ch#2");
}

namespace {
// built in one allocation: the link labels the markers at every frame whose routes changed
QString FromTo(const QString& what, const QString& source, const QString& destination) {
    return what % QLatin1String(" from ") % source % QLatin1String(" To ") % destination;
}
} // namespace

QString VideoMarkerTooltip(const QString& source, const QString& destination) {
    return FromTo(QStringLiteral("Video"), source, destination);
}

// Only the word before " from " depends on the mode: "Audio" or "Data" in AV and RS422 mode,
// "Audio Ch1" or "Audio Ch2" otherwise.
QString Audio1MarkerTooltip(bool avRs422, const QString& source, const QString& destination) {
    return FromTo(avRs422 ? QStringLiteral("Audio") : QStringLiteral("Audio Ch1"), source,
                  destination);
}

QString Audio2MarkerTooltip(bool avRs422, const QString& source, const QString& destination) {
    return FromTo(avRs422 ? QStringLiteral("Data") : QStringLiteral("Audio Ch2"), source,
                  destination);
}

LayerButtonLook LayerButtonLookOf(Layer layer, bool avRs422, bool layerEnabled) {
    // picture number, what the layer is called in the tooltip, place in each mode
    struct Row {
        int picture;
        const char* name;
        int left;
    };
    Row row{};
    // Only layers 2 and 3 change with the mode; the video button keeps picture 3 at 5400 twips in
    // both.
    switch (layer) {
    case Layer::Video:
        row = {3, "Video Layer", 5400};
        break;
    case Layer::Audio1:
        row = avRs422 ? Row{8, "Audio Layer", 6600} : Row{11, "Ch#1 Audio Layer", 6900};
        break;
    case Layer::Audio2:
        row = avRs422 ? Row{9, "Data Layer", 7700} : Row{12, "Ch#2 Audio Layer", 8800};
        break;
    }
    LayerButtonLook look;
    // Audio1 in standard mode while enabled gives "Rove Vodev 11Y.slk", the tooltip "Disable Ch#1
    // Audio Layer" and left 6900. Disabled, the picture is "Rove Vodev 11.slk" and the tooltip
    // starts with "Enable ".
    look.picture = QStringLiteral("Rove Vodev ") + QString::number(row.picture) +
                   (layerEnabled ? QStringLiteral("Y.slk") : QStringLiteral(".slk"));
    // the tooltip names what a click would do
    look.tooltip = (layerEnabled ? QStringLiteral("Disable ") : QStringLiteral("Enable ")) +
                   QLatin1String(row.name);
    look.left = row.left;
    return look;
}

} // namespace rove
