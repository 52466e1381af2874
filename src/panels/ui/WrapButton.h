#pragma once
// A push button whose caption is fitted into it like the main window's tiles: a smaller type
// first, then wrapped at the blanks, and only when even the smallest type cannot show a word
// whole, wrapped anywhere. The panel editor's buttons are small squares that carry names and
// two- or three-word texts; a caption is never clipped. Its background is the palette's Button
// colour. The caption is plain text, never markup.

#include <QColor>
#include <QFont>
#include <QPushButton>

namespace rove {

class WrapButton : public QPushButton {
    Q_OBJECT
public:
    explicit WrapButton(const QString& text, QWidget* parent = nullptr);

    // The caption as plain text: an "&" is shown as it is and makes no keyboard shortcut.
    void setPlainText(const QString& caption);

    void setBackground(const QColor& colour);
    QColor background() const;

    // How the caption is drawn: the font, the text flags and the area it is drawn in.
    struct CaptionFit {
        QFont font;
        int flags = 0;
        QRect area;
    };
    CaptionFit captionFit() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // the last fit, reused while the caption, the font and the area stay the same
    mutable QString fitText_;
    mutable QRect fitArea_;
    mutable QFont fitBase_;
    mutable CaptionFit fit_;
};

} // namespace rove
