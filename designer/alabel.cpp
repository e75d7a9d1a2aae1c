#include "alabel.h"

#include "kcolormanagement.h"
#include "kstandardcolortheme.h"

#include <QPainter>

ALabel::ALabel(QWidget *parent)
    : QLabel(parent)
{
}

void ALabel::setPaletteColor(const KColor &kcolor, const QColor &color)
{
    m_kcolor = kcolor;
    m_color = color;
    setStyleSheet(QLatin1String("QLabel {background: ") + color.name()
                  + QLatin1String(";} QLabel:hover {border: 2px outset rgb(249, 173, 111);}"));
    m_mode = ColorBlock;
}

void ALabel::setKQuickStyle(const KQuickStyleData &style)
{
    m_mode = QuickStyleBlock;
    m_style = style;
    repaint();
}

QRect ALabel::miniatureRect(const QSize &block, int dx, int dy)
{
    return QRect(dx, dy, block.width() - 1 - 2 * dx, block.height() - 1 - 2 * dy);
}

void ALabel::drawQuickStyle(QPainter &painter, int dx, int dy, const QBrush &brush, const QPen &pen)
{
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawRoundedRect(miniatureRect(size(), dx, dy), 5, 5, Qt::AbsoluteSize);
}

void ALabel::enterEvent(QEvent *event)
{
    m_hovered = true;
    update();
    if (m_mode == ColorBlock)
        emit enterBlock(m_kcolor);
    else
        emit enterBlock(m_style);
    QLabel::enterEvent(event);
}

void ALabel::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    emit leaveBlock();
    QLabel::leaveEvent(event);
}

void ALabel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    update();
    if (m_mode == ColorBlock)
        emit pressBlock(m_kcolor);
    else
        emit pressBlock(m_style);
    QLabel::mousePressEvent(event);
}

void ALabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor pressedOuter = m_mode == ColorBlock ? QColor(Qt::red) : QColor(165, 76, 3);
    const QColor pressedInner = m_mode == ColorBlock ? QColor(Qt::white) : QColor(250, 239, 18);
    if (m_pressed) {
        drawFrames(painter, pressedOuter, pressedInner);
        if (m_mode == QuickStyleBlock)
            drawMiniature(painter);
    } else if (m_hovered) {
        // A hovered colour block shows the style sheet's hover border.
        if (m_mode == QuickStyleBlock) {
            drawFrames(painter, pressedOuter.lighter(150), pressedInner.lighter(150));
            drawMiniature(painter);
        }
    } else if (!m_color.isValid()) {
        if (m_mode == QuickStyleBlock)
            drawMiniature(painter);
    } else {
        fillWithColour();
    }
}

void ALabel::drawFrames(QPainter &painter, const QColor &outer, const QColor &inner)
{
    painter.setBrush(Qt::transparent);
    painter.setPen(outer);
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.setPen(inner);
    painter.drawRect(1, 1, width() - 3, height() - 3);
}

void ALabel::drawMiniature(QPainter &painter)
{
    KStandardColorTheme *theme = KColorManagement::getGlobalManagement()->getColorThemes(m_style.themeIndex());
    if (!theme)
        return;
    KBrush background = m_style.backgroundBrush();
    KPen border = m_style.borderPen();
    const QBrush brush = theme->generateBrush(background, rect());
    const QPen pen = theme->generatePen(border, rect());
    drawQuickStyle(painter, 5, 5, brush, pen);
    painter.setPen(theme->getColor(m_style.fontColor()));
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Abc"));
}

void ALabel::fillWithColour()
{
    const QPalette colourPalette(m_color);
    if (palette() != colourPalette)
        setPalette(colourPalette);
    setAutoFillBackground(true);
}
