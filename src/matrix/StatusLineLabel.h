#pragma once
// The status line's label. Its text changes at most once a frame while the chosen destination's
// routes change, and laying a whole line of text out (shaping it) at every change would be the
// largest part of such a frame. The line is given in pieces (names, each layer's part, the words
// between) that recur from frame to frame: each piece is laid out once, kept, and the line is
// drawn piece after piece. A line too long for the label is laid out whole, ended in an
// ellipsis. The label's text() is what the line shows.

#include <QHash>
#include <QLabel>
#include <QStaticText>
#include <QStringList>

namespace rove {

class StatusLineLabel final : public QLabel {
    Q_OBJECT
public:
    explicit StatusLineLabel(QWidget* parent);

    // Shows the pieces joined, ended in an ellipsis when wider than `room` pixels. Returns
    // whether the whole text is shown.
    bool showLine(const QStringList& pieces, int room);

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

    QHash<QString, Piece> pieces_; // every piece laid out so far, in the label's type
    QList<Piece> shown_;           // what the line draws, left to right
    QStringList shownPieces_;      // and the pieces it was given, with the room
    int shownRoom_ = 0;
};

} // namespace rove
