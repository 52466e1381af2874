#include "matrix/TileCaption.h"

#include <QFontMetrics>
#include <QRect>
#include <QStringList>

namespace rove {

namespace {

// point sizes tried in turn until the caption fits
constexpr double kFontSizes[] = {8.0, 7.5, 7.0, 6.5, 6.0, 5.5, 5.0};
const QChar kEllipsis(0x2026);

// The last line of a shortened caption: its whole words and "…", or the line cut where even the
// first word leaves no room.
QString EndInEllipsis(const QString& line, const QString& rest, const QFontMetrics& metrics,
                      int width) {
    QString kept = line;
    while (metrics.horizontalAdvance(kept + kEllipsis) > width && kept.contains(QLatin1Char(' ')))
        kept.truncate(kept.lastIndexOf(QLatin1Char(' ')));
    if (metrics.horizontalAdvance(kept + kEllipsis) <= width)
        return kept + kEllipsis;
    return metrics.elidedText(line + QLatin1Char(' ') + rest, Qt::ElideRight, width);
}

} // namespace

TileCaption FitTileCaption(const QString& name, QFont font, const QSize& area, double zoom) {
    const QRect room(QPoint(0, 0), area);
    const int wrapped = Qt::AlignCenter | Qt::TextWordWrap;
    for (double size : kFontSizes) {
        font.setPointSizeF(size * zoom);
        const QRect needed = QFontMetrics(font).boundingRect(room, wrapped, name);
        if (needed.width() <= area.width() && needed.height() <= area.height())
            return {font, name, wrapped};
    }

    // the smallest type: line after line of whole words while the room lasts
    const QFontMetrics metrics(font);
    const int width = area.width();
    const qsizetype most = std::max(1, area.height() / std::max(1, metrics.lineSpacing()));
    const QStringList words = name.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    qsizetype next = 0;
    while (next < words.size() && lines.size() < most) {
        const QString& word = words[next];
        const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (metrics.horizontalAdvance(joined) <= width) {
            line = joined;
            ++next;
        } else if (line.isEmpty()) { // a word wider than the tile
            lines << metrics.elidedText(word, Qt::ElideRight, width);
            ++next;
        } else {
            lines << line;
            line.clear();
        }
    }
    if (!line.isEmpty())
        lines << line;
    if (next < words.size() && !lines.isEmpty()) // words left over: the last line says so
        lines.last() =
            EndInEllipsis(lines.last(), words.mid(next).join(QLatin1Char(' ')), metrics, width);
    return {font, lines.join(QLatin1Char('\n')), int(Qt::AlignCenter)};
}

} // namespace rove
