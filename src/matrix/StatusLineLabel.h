#pragma once
// The status line's label. Its text changes at most once a frame while the chosen destination's
// routes change, and laying a whole line of text out (shaping it) at every change would be the
// largest part of such a frame. The line is given in pieces (names, each layer's part, the words
// between) that recur from frame to frame: each piece is laid out once, kept, and the line is
// drawn piece after piece. A line too long for the label has its names shortened, and only if
// that is not enough it is laid out whole, ended in an ellipsis. The label's text() is what the
// line shows.

#include <QHash>
#include <QLabel>
#include <QStaticText>
#include <QStringList>
#include <optional>

namespace rove {

class StatusLineLabel final : public QLabel {
    Q_OBJECT
public:
    explicit StatusLineLabel(QWidget* parent);

    // Shows the pieces joined. When they are wider than `room` pixels the pieces listed in
    // `names` are shortened first (each ends in an ellipsis, the shorter names kept whole), so
    // that the route and the chosen source stay; only if that is not enough the line itself
    // ends in an ellipsis. Returns whether the whole text is shown.
    bool showLine(const QStringList& pieces, int room, const QList<qsizetype>& names = {});

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Piece {
        QStaticText text;
        qreal advance = 0; // where the next piece starts, trailing spaces included
    };
    Piece layOut(const QString& text) const;
    Piece laid(const QString& text); // from pieces_, or laid out and kept there
    // The pieces with the names shortened to fit `room`, or none when even the shortest names
    // leave the line too long.
    std::optional<QStringList> shortenNames(const QStringList& pieces, int room,
                                            const QList<qsizetype>& names);

    QHash<QString, Piece> pieces_; // every piece laid out so far, in the label's type
    QList<Piece> shown_;           // what the line draws, left to right
    QStringList shownPieces_;      // and the pieces it was given, with the room and names
    int shownRoom_ = 0;
    QList<qsizetype> shownNames_;
};

} // namespace rove
