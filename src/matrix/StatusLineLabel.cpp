#include "matrix/StatusLineLabel.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace rove {

namespace {
const QColor kBackground{236, 238, 241};
const QColor kTopEdge{170, 176, 186};
const QColor kTextColour{20, 24, 30};
// Names make the pieces many over a long session; past this many they are all laid out anew.
constexpr qsizetype kMostPieces = 2048;
} // namespace

StatusLineLabel::StatusLineLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);          // names are shown as typed, never as markup
    setAttribute(Qt::WA_OpaquePaintEvent); // a new text repaints the line, not the window under it
}

StatusLineLabel::Piece StatusLineLabel::layOut(const QString& text) const {
    Piece piece;
    piece.text = QStaticText(text);
    piece.text.setTextFormat(Qt::PlainText);
    piece.text.prepare(QTransform(), font());
    piece.advance = QFontMetricsF(font()).horizontalAdvance(text);
    return piece;
}

StatusLineLabel::Piece StatusLineLabel::laid(const QString& text) {
    const auto found = pieces_.constFind(text);
    if (found != pieces_.constEnd())
        return *found;
    if (pieces_.size() >= kMostPieces)
        pieces_.clear();
    return *pieces_.insert(text, layOut(text));
}

std::optional<QStringList> StatusLineLabel::shortenNames(const QStringList& pieces, int room,
                                                         const QList<qsizetype>& names) {
    const QFontMetricsF metrics(font());
    const QString ellipsis(QChar(0x2026));
    qreal others = 0; // what the pieces other than the names take
    QList<qsizetype> order;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (names.contains(i))
            order.append(i);
        else
            others += laid(pieces[i]).advance;
    }
    // the least a name takes: its quotes around the ellipsis
    const qreal least = metrics.horizontalAdvance(QLatin1Char('"') + ellipsis + QLatin1Char('"'));
    qreal left = room - others;
    if (order.isEmpty() || left < least * qreal(order.size()))
        return std::nullopt;
    // the shorter names stay whole; the longer ones share what they leave
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return laid(pieces[a]).advance < laid(pieces[b]).advance;
    });
    QStringList fitted = pieces;
    qsizetype remaining = order.size();
    for (qsizetype i : std::as_const(order)) {
        const qreal share = left / qreal(remaining);
        --remaining;
        const qreal width = laid(pieces[i]).advance;
        if (width <= share) {
            left -= width;
            continue;
        }
        // the name between its quotes, ended in an ellipsis
        const QString inner = pieces[i].mid(1, pieces[i].size() - 2);
        const qreal quotes = metrics.horizontalAdvance(QStringLiteral("\"\""));
        QString shortened =
            metrics.elidedText(inner, Qt::ElideRight, std::max<qreal>(share - quotes, 0));
        if (!shortened.endsWith(ellipsis))
            shortened = ellipsis;
        fitted[i] = QLatin1Char('"') + shortened + QLatin1Char('"');
        left -= laid(fitted[i]).advance;
    }
    qreal width = 0;
    for (const QString& piece : std::as_const(fitted))
        width += laid(piece).advance;
    if (width > room)
        return std::nullopt;
    return fitted;
}

bool StatusLineLabel::showLine(const QStringList& pieces, int room, const QList<qsizetype>& names) {
    shownPieces_ = pieces;
    shownRoom_ = room;
    shownNames_ = names;
    QList<Piece> line;
    qreal width = 0;
    for (const QString& text : pieces) {
        line.append(laid(text));
        width += line.last().advance;
    }
    const QString whole = pieces.join(QString());
    if (width <= room) {
        shown_ = line;
        setText(whole); // repaints the line
        return true;
    }
    // too long (long names): the names shortened, if that is enough
    if (const std::optional<QStringList> fitted = shortenNames(pieces, room, names)) {
        shown_.clear();
        for (const QString& text : *fitted)
            shown_.append(laid(text));
        setText(fitted->join(QString()));
        return false;
    }
    // otherwise the whole line shortened, laid out on its own
    const QString shortened = fontMetrics().elidedText(whole, Qt::ElideRight, room);
    shown_ = {layOut(shortened)};
    setText(shortened);
    return false;
}

void StatusLineLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
    p.fillRect(QRect(0, 0, width(), 1), kTopEdge);
    const QRect area = contentsRect().adjusted(0, 1, 0, 0); // under the top edge
    p.setFont(font());
    p.setPen(kTextColour);
    const qreal top = area.top() + (area.height() - QFontMetricsF(font()).height()) / 2;
    qreal left = area.left();
    for (const Piece& piece : std::as_const(shown_)) {
        p.drawStaticText(QPointF(left, top), piece.text);
        left += piece.advance;
    }
}

void StatusLineLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        pieces_.clear(); // laid out anew in the new type
        if (!shownPieces_.isEmpty())
            showLine(shownPieces_, shownRoom_, shownNames_);
    }
}

} // namespace rove
