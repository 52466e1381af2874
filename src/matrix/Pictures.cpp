/*
 * Draws the application's pictures in code with QPainter: the icon, the routing markers, the lock
 * and undo button faces, the wait panel, the toolbar images and the layer buttons with their file
 * names. Most pictures start from Blank, a transparent image kScale times the logical size, and
 * Begin, which scales the painter so that all later coordinates are logical units. Shared helpers
 * draw the pill, the padlock, the button face and the layer glyphs. ApplicationIcon alone sizes
 * itself from its argument.
 */
#include "matrix/Pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <functional>

namespace rove::pictures {

namespace {

// Pictures are drawn at twice their logical size so that they stay sharp when stretched.
constexpr int kScale = 2;

// The image is width × kScale by height × kScale device pixels, so a 20 × 10 pill becomes 40 × 20,
// and it starts transparent wherever nothing is drawn.
QImage Blank(int width, int height) {
    QImage image(width * kScale, height * kScale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The scale must be set before any drawing, since every coordinate given afterwards covers two
// device pixels.
void Begin(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(kScale, kScale);
}

QFont PictureFont(double pixelSize, bool bold = true) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // The size is in logical units and the painter doubles it, so 11 gives 22-pixel type; a
    // fraction is dropped and anything below 1 becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(pixelSize))); // in the painter's scaled units
    font.setBold(bold);
    return font;
}

QImage Pill(const QColor& colour, int width, int height) {
    QImage image = Blank(width, height);
    QPainter p(&image);
    Begin(p);
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(colour);
    // The 1.2-wide pen is centred on the outline, so an inset of 0.6 keeps the stroke inside the
    // image; a radius of half the height gives round ends, 5 for the 20 × 10 markers.
    p.drawRoundedRect(QRectF(0.6, 0.6, width - 1.2, height - 1.2), height / 2.0, height / 2.0);
    return image;
}

void DrawPadlock(QPainter& p, const QRectF& r, const QColor& body, const QColor& outline) {
    const double w = r.width();
    const double h = r.height();
    // The shackle's arc is the top half of a box 0.6 of the height tall; its legs run down to 0.45
    // of the height, just below the body's top at 0.42, so the body covers their ends.
    QRectF shackle(r.left() + w * 0.28, r.top(), w * 0.44, h * 0.6);
    p.setPen(QPen(outline, std::max(1.0, w * 0.1)));
    p.setBrush(Qt::NoBrush);
    p.drawArc(shackle, 0, 180 * 16);
    p.drawLine(QPointF(shackle.left(), shackle.center().y()),
               QPointF(shackle.left(), r.top() + h * 0.45));
    p.drawLine(QPointF(shackle.right(), shackle.center().y()),
               QPointF(shackle.right(), r.top() + h * 0.45));
    p.setPen(QPen(outline, 1));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(r.left() + w * 0.15, r.top() + h * 0.42, w * 0.7, h * 0.55), 1.5, 1.5);
}

// Every face is 20 × 17 logical units with its border inset by half a unit; the glyph is drawn
// after the fill on the same scaled painter, so it lies on top.
QImage ButtonFace(const QColor& fill, const std::function<void(QPainter&)>& glyph) {
    QImage image = Blank(20, 17);
    QPainter p(&image);
    Begin(p);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, 19, 16), 3, 3);
    glyph(p);
    return image;
}

// The layer glyphs, drawn into a 24 x 24 square.
void DrawMonitor(QPainter& p, const QColor& c) {
    p.setPen(QPen(c, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4, 5, 16, 11), 1.5, 1.5);
    p.drawLine(QPointF(12, 16), QPointF(12, 19));
    p.drawLine(QPointF(8, 19.5), QPointF(16, 19.5));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath play;
    play.moveTo(10.5, 7.8);
    play.lineTo(15, 10.5);
    play.lineTo(10.5, 13.2);
    play.closeSubpath();
    p.drawPath(play);
}

void DrawSpeaker(QPainter& p, const QColor& c, const QString& label) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath body;
    body.moveTo(3, 9);
    body.lineTo(6.5, 9);
    body.lineTo(11, 5);
    body.lineTo(11, 19);
    body.lineTo(6.5, 15);
    body.lineTo(3, 15);
    body.closeSubpath();
    p.drawPath(body);
    // An empty label draws two wave arcs from −60° to +60°, in Qt's sixteenths of a degree;
    // otherwise the label's text stands where the arcs would be.
    if (label.isEmpty()) {
        p.setPen(QPen(c, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(9, 8, 6, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(9, 5, 11, 14), -60 * 16, 120 * 16);
    } else {
        p.setPen(c);
        p.setFont(PictureFont(11));
        p.drawText(QRectF(11.5, 4, 12, 16), Qt::AlignCenter, label);
    }
}

void DrawData(QPainter& p, const QColor& c) {
    p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // two ports joined by a serial line
    p.drawRect(QRectF(3, 8.5, 5, 7));
    p.drawRect(QRectF(16, 8.5, 5, 7));
    p.drawLine(QPointF(8, 10.5), QPointF(16, 10.5));
    p.drawLine(QPointF(8, 13.5), QPointF(16, 13.5));
}

} // namespace

QImage ApplicationIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The design is 64 units square and s scales it to the requested pixels, for example 0.5 for a
    // 32-pixel icon.
    const double s = size / 64.0;
    p.scale(s, s);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(38, 52, 71));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    // a 4 x 4 matrix of crosspoints with one route lit
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // Crosspoints sit 12 units apart starting at 14, so the lit one, column 2 and row 1,
            // is at (38, 26), where the two lines drawn below meet.
            const bool lit = (c == 2 && r == 1);
            p.setBrush(lit ? kVideoColour : QColor(150, 170, 195));
            const double radius = lit ? 4.5 : 2.6;
            p.drawEllipse(QPointF(14 + c * 12, 14 + r * 12), radius, radius);
        }
    }
    p.setPen(QPen(kVideoColour, 2));
    p.drawLine(QPointF(38, 8), QPointF(38, 26));
    p.drawLine(QPointF(8, 26), QPointF(38, 26));
    return image;
}

QImage VideoMarker() {
    QImage image = Blank(27, 25);
    QPainter p(&image);
    Begin(p);
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(kVideoColour);
    p.drawEllipse(QRectF(1, 1, 25, 23));
    DrawMonitor(p, Qt::white);
    return image;
}

QImage Audio1Marker() {
    return Pill(kAudio1Colour, 20, 10);
}

QImage Audio2Marker() {
    return Pill(kAudio2Colour, 20, 10);
}

// LockButton and LockRedButton draw the padlock at the same place and size; only the face and
// padlock colours differ.
QImage LockButton() {
    return ButtonFace(QColor(235, 235, 235), [](QPainter& p) {
        DrawPadlock(p, QRectF(5, 2.5, 10, 12), QColor(250, 205, 70), QColor(70, 70, 70));
    });
}

QImage LockRedButton() {
    return ButtonFace(QColor(220, 50, 40), [](QPainter& p) {
        DrawPadlock(p, QRectF(5, 2.5, 10, 12), QColor(255, 235, 235), Qt::white);
    });
}

QImage UndoButton() {
    return ButtonFace(QColor(235, 235, 235), [](QPainter& p) {
        p.setPen(QPen(QColor(40, 90, 160), 1.8, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The arc starts at the top, 90°, and runs 250° clockwise because the span is negative;
        // the arrowhead is a separate filled triangle at the upper left.
        p.drawArc(QRectF(5, 4.5, 10, 9), 90 * 16, -250 * 16);
        QPainterPath head;
        head.moveTo(3.5, 5);
        head.lineTo(9, 3);
        head.lineTo(8, 8);
        head.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 90, 160));
        p.drawPath(head);
    });
}

QImage WaitPanel() {
    QImage image = Blank(304, 154);
    QPainter p(&image);
    Begin(p);
    p.setPen(QPen(QColor(60, 70, 85), 2));
    p.setBrush(QColor(245, 247, 250));
    p.drawRoundedRect(QRectF(1, 1, 302, 152), 10, 10);
    p.setPen(QColor(40, 50, 65));
    p.setFont(PictureFont(16));
    p.drawText(QRectF(0, 30, 304, 40), Qt::AlignCenter, QStringLiteral("Please wait"));
    p.setFont(PictureFont(12, false));
    p.drawText(QRectF(0, 70, 304, 30), Qt::AlignCenter,
               QStringLiteral("Making connection to the router"));
    // Five dots 16 units apart from 120 put the middle one, i = 2, at 152, the centre of the
    // 304-wide panel, and only that one takes the video colour.
    for (int i = 0; i < 5; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(i == 2 ? kVideoColour : QColor(150, 170, 195));
        p.drawEllipse(QPointF(120 + i * 16, 118), 4, 4);
    }
    return image;
}

QImage ToolbarImage(int entry) {
    QImage image = Blank(16, 16);
    QPainter p(&image);
    Begin(p);
    switch (entry) {
    case 9: { // open: a folder
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.setBrush(QColor(245, 200, 80));
        p.drawRoundedRect(QRectF(1.5, 3.5, 6, 3), 1, 1);
        p.drawRoundedRect(QRectF(1.5, 5, 13, 9), 1, 1);
        break;
    }
    case 10: { // save: a disk
        p.setPen(QPen(QColor(30, 60, 110), 1));
        p.setBrush(QColor(70, 120, 200));
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 2, 8, 5));
        p.setBrush(QColor(30, 60, 110));
        p.drawRect(QRectF(5, 10, 6, 4));
        break;
    }
    case 5: { // properties: three sliders
        p.setPen(QPen(QColor(70, 70, 70), 1.2));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(2, 4 + i * 4), QPointF(14, 4 + i * 4));
        p.setBrush(QColor(47, 127, 232));
        p.drawRect(QRectF(9, 2.5, 3, 3));
        p.drawRect(QRectF(4, 6.5, 3, 3));
        p.drawRect(QRectF(10, 10.5, 3, 3));
        break;
    }
    case 11: // lock panel: a padlock
        DrawPadlock(p, QRectF(3, 1, 10, 14), QColor(250, 205, 70), QColor(70, 70, 70));
        break;
    case 14: { // control panel: a panel of buttons
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(80, 90, 105));
        p.drawRoundedRect(QRectF(0.5, 3.5, 15, 9), 1.5, 1.5);
        p.setPen(Qt::NoPen);
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 2; ++r) {
                p.setBrush(c == 1 && r == 0 ? kVideoColour : QColor(220, 225, 232));
                p.drawRect(QRectF(2.5 + c * 3.2, 5.5 + r * 3.2, 2.2, 2.2));
            }
        }
        break;
    }
    // Any other entry returns the blank 16 × 16 image, transparent throughout.
    default:
        break;
    }
    return image;
}

// The name is the fixed prefix, the number, then "Y.slk" when enabled or ".slk" when not, so
// number 3 ends in "3Y.slk" or "3.slk".
QString LayerButtonFileName(int number, bool enabled) {
    return QStringLiteral("Rove Vodev ") + QString::number(number) +
           (enabled ? QStringLiteral("Y.slk") : QStringLiteral(".slk"));
}

QImage LayerButtonPicture(int number, bool enabled) {
    QColor colour = kVideoColour;
    // Numbers 8 and 11 take the first audio colour, 9 and 12 the second, and any other number, 3
    // included, the video colour; a disabled button uses greys instead.
    if (number == 8 || number == 11)
        colour = kAudio1Colour;
    else if (number == 9 || number == 12)
        colour = kAudio2Colour;
    const QColor face = enabled ? colour : QColor(200, 204, 210);
    const QColor ink = enabled ? QColor(Qt::white) : QColor(120, 124, 130);

    QImage image = Blank(24, 24);
    QPainter p(&image);
    Begin(p);
    p.setPen(QPen(enabled ? colour.darker(140) : QColor(150, 154, 160), 1));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 4, 4);
    // Only 3, 8, 9, 11 and 12 get a glyph, and any other number keeps just the face.
    switch (number) {
    case 3:
        DrawMonitor(p, ink);
        break;
    case 8:
        DrawSpeaker(p, ink, QString());
        break;
    case 9:
        DrawData(p, ink);
        break;
    case 11:
        DrawSpeaker(p, ink, QStringLiteral("1"));
        break;
    case 12:
        DrawSpeaker(p, ink, QStringLiteral("2"));
        break;
    default:
        break;
    }
    // The strike runs from (4, 20) to (20, 4), bottom left to top right, and is drawn last so that
    // it crosses over the glyph.
    if (!enabled) { // a disabled layer is struck through
        p.setPen(QPen(QColor(200, 40, 30), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 20), QPointF(20, 4));
    }
    return image;
}

QList<PictureFile> LayerButtonPictureFiles() {
    QList<PictureFile> files;
    // This yields ten entries, each number disabled and then enabled, so the two states of one
    // number sit next to each other.
    for (int number : {3, 8, 9, 11, 12}) {
        for (bool enabled : {false, true})
            files.append(
                {LayerButtonFileName(number, enabled), LayerButtonPicture(number, enabled)});
    }
    return files;
}

} // namespace rove::pictures
