#pragma once
// The pictures of the application, drawn with QPainter: the window's own (markers, lock and undo
// faces, wait panel, toolbar images, icon) and the layer button pictures, which the picture tool
// writes as files beside the executable at build time. QtGui only; text needs a
// QGuiApplication.

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace rove::pictures {

// Colours shared by the pictures and the window.
inline const QColor kVideoColour{232, 81, 47};
inline const QColor kAudio1Colour{47, 168, 79};
inline const QColor kAudio2Colour{47, 127, 232};

QImage ApplicationIcon(int size);
QImage VideoMarker();
QImage Audio1Marker();
QImage Audio2Marker();
QImage LockButton();
QImage LockRedButton();
QImage UndoButton();
QImage WaitPanel();
// The toolbar's image list entries 5 (properties), 9 (open), 10 (save), 11 (lock panel) and
// 14 (control panel); an empty image for other entries.
QImage ToolbarImage(int entry);

// Layer button picture "Rove Vodev <number>[Y].slk": numbers 3 (video), 8 (audio), 9 (data),
// 11 (audio channel 1), 12 (audio channel 2); Y = the layer is enabled.
QImage LayerButtonPicture(int number, bool enabled);
QString LayerButtonFileName(int number, bool enabled);

struct PictureFile {
    QString name;
    QImage image;
};
// Every picture file the application loads by name.
QList<PictureFile> LayerButtonPictureFiles();

} // namespace rove::pictures
