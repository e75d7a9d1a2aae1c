/*
 * Gives the scroll bar its own style object and a width hint independent of that style, then
 * paints over the style's result.
 */
#include "myscrollbar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

MyScrollBar::MyScrollBar(QWidget *parent)
    : QScrollBar(parent)
    , m_style(QStyleFactory::create(QStringLiteral("Windows")))
{
    // create() returns null for an unknown style key; the widget then keeps its current style.
    // setStyle() takes no ownership, so m_style keeps the object alive.
    if (m_style)
        setStyle(m_style.get());
}

// The style must outlive its use by the widget.
MyScrollBar::~MyScrollBar()
{
    setStyle(nullptr);
}

void MyScrollBar::setPreferredWidth(int width)
{
    if (width == m_preferredWidth)
        return;
    m_preferredWidth = width;
    setMinimumWidth(width);
}

QSize MyScrollBar::sizeHint() const
{
    QSize hint = QScrollBar::sizeHint();
    hint.setWidth(m_preferredWidth);
    return hint;
}

void MyScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    QStyleOptionSlider option;
    initStyleOption(&option);
    QPainter painter(this);
    // Filled after the base class has painted, since the style would otherwise cover the white;
    // the slider and arrows lie outside both rectangles.
    for (QStyle::SubControl page : {QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarAddPage})
        painter.fillRect(style()->subControlRect(QStyle::CC_ScrollBar, &option, page, this), Qt::white);
}
