// The router mode presentation and the layer buttons of the main window.

#include "link/RouterLink.h"
#include "matrix/FormMainWindow.h"
#include "matrix/MatrixGeometry.h"
#include "settings/DataFiles.h"
#include "settings/RouterMode.h"

#include <QImageReader>
#include <QLabel>
#include <QToolButton>

namespace rove {

namespace {

// A picture file by name, whatever its extension says: the format is taken from the content.
QPixmap LoadPicture(const QString& path) {
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return QPixmap::fromImage(reader.read());
}

// What a button shows when its picture cannot be found.
QString FallbackText(Layer layer, bool avRs422) {
    switch (layer) {
    case Layer::Video:
        return QStringLiteral("V");
    case Layer::Audio1:
        return avRs422 ? QStringLiteral("A") : QStringLiteral("A1");
    case Layer::Audio2:
        return avRs422 ? QStringLiteral("D") : QStringLiteral("A2");
    }
    return {};
}

} // namespace

void FormMainWindow::ApplyRouterMode() {
    const bool av = ReadAvRs422Mode(settings_);
    state_.AvRs422Mode = av;
    setWindowTitle(MainWindowCaption(av, state_.SourceCount, state_.DestinationCount));
    const QString audio1 = Audio1MarkerName(av);
    const QString audio2 = Audio2MarkerName(av);
    for (std::size_t i = 0; i < 64; ++i) {
        audio1Markers_[i]->setToolTip(audio1);
        audio2Markers_[i]->setToolTip(audio2);
    }
    ++labelVersion_; // the next connected frame labels every marker again
    refreshStatusLine();
    RefreshLayerButtons();
}

void FormMainWindow::RefreshLayerButtons() {
    const bool av = state_.AvRs422Mode;
    struct Entry {
        Layer layer;
        QToolButton* button;
        bool enabled;
    };
    // in this order: layer 2, layer 3, layer 1
    const Entry entries[] = {
        {Layer::Audio1, layerButtons_[1], state_.Audio1Enabled},
        {Layer::Audio2, layerButtons_[2], state_.Audio2Enabled},
        {Layer::Video, layerButtons_[0], state_.VideoEnabled},
    };
    for (const Entry& entry : entries) {
        const LayerButtonLook look = LayerButtonLookOf(entry.layer, av, entry.enabled);
        const QString path = FindDataFile(look.picture);
        const QPixmap picture = LoadPicture(path);
        // a picture that cannot be found leaves a lettered button; nothing else is skipped
        entry.button->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
        entry.button->setText(picture.isNull() ? FallbackText(entry.layer, av) : QString());
        entry.button->setToolButtonStyle(picture.isNull() ? Qt::ToolButtonTextOnly
                                                          : Qt::ToolButtonIconOnly);
        entry.button->setProperty("pictureFile", look.picture);
        entry.button->setProperty("picturePath", picture.isNull() ? QString() : path);
        entry.button->setToolTip(look.tooltip);
    }
    for (std::size_t layer = 0; layer < 3; ++layer) {
        const Entry& entry = entries[(layer + 2) % 3]; // video, audio 1, audio 2
        layerButtonLefts_[layer] = LayerButtonLookOf(entry.layer, av, entry.enabled).left;
    }
    placeLayerButtons();
    showLayerButtons();
}

void FormMainWindow::showLayerButtons() {
    // on screen while the link is connected; hidden while it waits
    const bool shown = link_.connectedShown();
    for (QToolButton* button : layerButtons_)
        button->setVisible(shown);
}

void FormMainWindow::toggleLayer(int layer) {
    switch (layer) {
    case 0:
        state_.VideoEnabled = !state_.VideoEnabled;
        break;
    case 1:
        state_.Audio1Enabled = !state_.Audio1Enabled;
        break;
    default:
        state_.Audio2Enabled = !state_.Audio2Enabled;
        break;
    }
    RefreshLayerButtons();
}

} // namespace rove
