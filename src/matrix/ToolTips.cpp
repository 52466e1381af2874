/*
 * Makes tooltip text that Qt shows literally, and sets it only when it changes.
 */
#include "matrix/ToolTips.h"

#include <QTextDocument>
#include <QWidget>

namespace rove {

QString PlainToolTip(const QString& text) {
    // Text Qt already treats as plain passes unchanged.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

void SetPlainToolTip(QWidget* widget, const QString& text) {
    const QString tip = PlainToolTip(text);
    if (widget->toolTip() != tip)
        widget->setToolTip(tip);
}

} // namespace rove
