/*
 * Builds a push button's look as style sheet text and forwards its clicks, presses, releases and
 * toggles as action settings. Setting the border kind or the style stores the value and rebuilds
 * the sheet from both, so the two can be set in either order; the constructor sets no sheet. The
 * round kind also needs paintEvent(), which fills an ellipse that its sheet leaves uncovered until
 * the button is pressed. A gradient travels as one string of colours separated by a comma, split
 * both for the sheet and for painting.
 */
#include "tbutton.h"

#include <QPainter>
#include <QPainterPath>

namespace {

void registerTypes()
{
    // The initialiser of a function's static runs once, at the first call, so later buttons skip
    // the registration. The value itself is not needed, hence Q_UNUSED below.
    static const bool registered = [] {
        qRegisterMetaType<KAction>("KAction");
        // Queued receivers and signal spies name the signals' argument.
        qRegisterMetaType<KACTION_PACKDATA>("KACTION_PACKDATA");
        qRegisterMetaType<BorderType>("BorderType");
        qRegisterMetaType<Style>("Style");
        return true;
    }();
    Q_UNUSED(registered);
}

// Holds the closing brace of the pressed rule that framedSheet() leaves open.
const char kPlainPressed[] = "background-color: #f6f7fa;}";
const char kFlatAndDefault[] = "QPushButton:flat {border: none; /* no border for a flat push button */}"
                               "QPushButton:default {border-color: navy; /* make the default button prominent */}";

// The first colour sits at the top left corner, the second at the bottom right. Swapping them for
// the pressed state turns the shading round: with red to blue at rest, a pressed button runs from
// blue to red.
QString diagonal(const QString &from, const QString &to)
{
    return QLatin1String("qlineargradient(x1: 0, y1: 0, x2: 1, y2: 1,stop: 0 ") + from + QLatin1String(", stop: 1 ")
           + to + QLatin1Char(')');
}

// The outlined and borderless sheets differ only in their border.
QString framedSheet(const QString &border, const Style &style, const QString &start, const QString &end)
{
    const QString text = style.getTextColor().name();
    if (style.isGradient()) {
        return QLatin1String("QPushButton {color: ") + text + QLatin1String("; border: ") + border
               + QLatin1String("; background-color: ") + diagonal(start, end)
               + QLatin1String(";} QPushButton:pressed {color: ") + text + QLatin1String("; border: ") + border
               + QLatin1String("; background-color: ") + diagonal(end, start) + QLatin1String(";}");
    }
    // The borderless sheet has a blank after "color:" where the outlined
    // ones have none.
    const QString separator = border.startsWith(QLatin1String("0px")) ? QStringLiteral("; ") : QStringLiteral(";");
    return QLatin1String("QPushButton {color: ") + text + separator + QLatin1String("border: ") + border
           + QLatin1String("; background:") + style.getBackgroundColor().name()
           + QLatin1String(";} QPushButton:pressed {color: ") + text + QLatin1String("; border: ") + border
           + QLatin1String("; ") + QLatin1String(kPlainPressed);
}

QString raisedSheet(const Style &style, const QString &start, const QString &end)
{
    // The border shorthand sets all four sides, so it has to come before the left and top colours
    // appended below; those replace it on two sides, and the style's border colour stays on the
    // right and bottom.
    QString sheet = QLatin1String("QPushButton {color: ") + style.getTextColor().name()
                    + QLatin1String(";border:6px double ") + style.getBorderColor().name();
    if (style.isGradient()) {
        const QString light = QStringLiteral(
            "qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1,stop: 0 #ffffdd, stop: 1 #dddddd)");
        sheet += QLatin1String(";border-left-color: ") + light + QLatin1String(";border-top-color: ") + light
                 + QLatin1String(";background-color: ") + diagonal(start, end)
                 + QLatin1String(";}QPushButton:pressed {background-color: ") + diagonal(end, start)
                 + QLatin1String(";}");
    } else {
        sheet += QLatin1String(";border-left-color: gray;border-top-color: gray;background-color: ")
                 + style.getBackgroundColor().name()
                 + QLatin1String(";}QPushButton:pressed {background-color: qlineargradient(x1: 0, y1: 0, x2: 0, "
                                 "y2: 1,stop: 0 #dadbde, stop: 1 #f6f7fa);}");
    }
    return sheet + QLatin1String(kFlatAndDefault);
}

} // namespace

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{
    registerTypes();
    connect(this, &QPushButton::clicked, this, &TButton::clickedSlot);
    connect(this, &QPushButton::pressed, this, &TButton::pressedSlot);
    connect(this, &QPushButton::released, this, &TButton::releasedSlot);
    connect(this, &QPushButton::toggled, this, &TButton::toggledSlot);
    setText(tr("TButton"));
}

void TButton::setBorderType(BorderType type)
{
    m_borderType = type;
    updateStyleSheet();
}

void TButton::setStyles(Style style)
{
    m_style = style;
    updateStyleSheet();
}

QString TButton::styleSheetFor(BorderType::BorderInfo kind, const Style &style)
{
    // split() keeps empty parts and so returns at least one, which first() and last() need. A
    // string without a comma makes both ends the same colour; with more than two parts the middle
    // ones are dropped.
    const QStringList parts = style.getGradient().split(QLatin1Char(','));
    const QString start = parts.first();
    const QString end = parts.last();
    const QString text = style.getTextColor().name();
    switch (kind) {
    case BorderType::NoBorder:
        return framedSheet(QStringLiteral("0px"), style, start, end);
    case BorderType::RaisedBase:
        return raisedSheet(style, start, end);
    case BorderType::Outlined_1:
        return framedSheet(QLatin1String("1px outset ") + style.getBorderColor().name(), style, start, end);
    case BorderType::Outlined_2:
        return framedSheet(QLatin1String("3px outset ") + style.getBorderColor().name(), style, start, end);
    case BorderType::Invisible:
        return QLatin1String("QPushButton {color: ") + text + QLatin1String("; border: 0px}");
    case BorderType::Round:
        return QLatin1String("QPushButton {color:") + text
               + QLatin1String(";border:0px ;} QPushButton:pressed {background-color: qlineargradient(x1: 0, y1: 0, "
                               "x2: 0, y2: 1, stop: 0 #dadbde, stop: 1 #f6f7fa);}");
    }
    return QString();
}

void TButton::updateStyleSheet()
{
    const QString sheet = styleSheetFor(m_borderType.getBorderInfo(), m_style);
    if (!sheet.isEmpty())
        setStyleSheet(sheet);
}

void TButton::clickedSlot()
{
    // A button without an attached action stays silent; the other three slots follow the same
    // rule.
    if (!m_clickedAction.isNone())
        emit clickedAction(m_clickedAction.getSetting());
}

void TButton::pressedSlot()
{
    if (!m_pressedAction.isNone())
        emit pressedAction(m_pressedAction.getSetting());
}

void TButton::releasedSlot()
{
    if (!m_releasedAction.isNone())
        emit releasedAction(m_releasedAction.getSetting());
}

// The checked state is ignored: switching on and switching off send the same setting.
void TButton::toggledSlot(bool)
{
    if (!m_toggledAction.isNone())
        emit toggledAction(m_toggledAction.getSetting());
}

void TButton::paintEvent(QPaintEvent *event)
{
    if (m_borderType.getBorderInfo() == BorderType::Round) {
        const int w = width();
        const int h = height();
        // The painter lives only in this block, so it has ended before the base class paints on
        // the same widget; two painters active on one device at a time are not allowed.
        QPainter painter(this);
        // One less than the size leaves room for the one pixel outline: at width 100 it covers
        // columns 0 to 99.
        painter.drawEllipse(0, 0, w - 1, h - 1);
        QBrush brush(m_style.getBackgroundColor());
        if (m_style.isGradient()) {
            const QStringList parts = m_style.getGradient().split(QLatin1Char(','));
            QLinearGradient gradient(0, 0, w - 1, h - 1);
            gradient.setColorAt(0, QColor(parts.first()));
            gradient.setColorAt(1, QColor(parts.last()));
            brush = QBrush(gradient);
        }
        QPainterPath path;
        path.addEllipse(QRectF(0, 0, w - 1, h - 1));
        painter.setPen(m_style.getBorderColor());
        painter.setBrush(brush);
        painter.drawPath(path);
    }
    QPushButton::paintEvent(event);
}
