#pragma once
// What the desktop tests ask of the X display: real pointer clicks and keys (xdotool), window
// properties and the window manager's stacking order (xprop), and whether a caption fits the
// widget that shows it with the platform's font.

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QWidget>

namespace rove::test {

// Runs xdotool with the arguments; true when it succeeded.
inline bool Xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// A real click of the left button at a point of a widget.
inline bool RealClick(const QWidget* widget, const QPoint& at) {
    const QPoint global = widget->mapToGlobal(at);
    const bool done =
        Xdotool({QStringLiteral("mousemove"), QString::number(global.x()),
                 QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
    QTest::qWait(50);
    return done;
}

// The window is active and the keys typed from now on reach it.
inline bool HasTheKeyboard(QWidget* window) {
    if (!QTest::qWaitForWindowActive(window))
        return false;
    QTest::qWait(200); // the window manager hands the keyboard over after the activation
    return QGuiApplication::focusWindow() == window->windowHandle();
}

// Real keys, as xdotool names them ("F4", "alt+Down", "Return").
inline bool RealKeys(const QStringList& keys) {
    const bool done = Xdotool(QStringList{QStringLiteral("key")} + keys);
    QTest::qWait(50);
    return done;
}

// The output of xprop with the arguments.
inline QString Xprop(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xprop"), arguments);
    p.waitForFinished(5000);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// The client windows from bottom to top, as the window manager stacks them.
inline QList<quint64> Stacking() {
    const QString line =
        Xprop({QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<quint64> ids;
    const qsizetype hash = line.indexOf(QLatin1Char('#'));
    for (const QString& part : line.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids.append(part.trimmed().toULongLong(nullptr, 16));
    return ids;
}

// Why a widget's caption does not show whole with its font, or an empty text when it does.
inline QString CaptionCut(const QWidget* w) {
    const QFontMetrics fm(w->font());
    const QString name = w->objectName();
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        const QRect area = label->contentsRect();
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        const QRect needed = fm.boundingRect(area, flags, label->text());
        if (needed.width() > area.width() || needed.height() > area.height())
            return QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                .arg(name, label->text())
                .arg(needed.width())
                .arg(needed.height())
                .arg(area.width())
                .arg(area.height());
        return {};
    }
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        if (combo->isEditable())
            return {}; // a text field scrolls
        QStyleOptionComboBox option;
        option.initFrom(combo);
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        for (int i = 0; i < combo->count(); ++i)
            if (fm.horizontalAdvance(combo->itemText(i)) > field.width())
                return QStringLiteral("%1: item \"%2\" needs %3, has %4")
                    .arg(name, combo->itemText(i))
                    .arg(fm.horizontalAdvance(combo->itemText(i)))
                    .arg(field.width());
        return {};
    }
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
        const int needed = qobject_cast<const QRadioButton*>(w)
                               ? button->sizeHint().width()
                               : fm.horizontalAdvance(button->text());
        if (needed > button->width())
            return QStringLiteral("%1: \"%2\" needs %3, has %4")
                .arg(name, button->text())
                .arg(needed)
                .arg(button->width());
    }
    return {};
}

} // namespace rove::test
