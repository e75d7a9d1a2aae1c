#include "startingapplicationaniationbutton.h"

#include "clock.h"

#include <QPainter>

StartingApplicationAniationButton::StartingApplicationAniationButton(QWidget *parent)
    : QWidget(parent)
    , m_timer(new ClockTimer(this))
{
    connect(m_timer, &ClockTimer::timeout, this, &StartingApplicationAniationButton::tick);
    init();
}

void StartingApplicationAniationButton::init()
{
    QFont bold = font();
    bold.setPixelSize(40);
    bold.setWeight(QFont::Bold);
    setFont(bold);
    m_colours = {Qt::red, Qt::magenta, Qt::yellow, Qt::green, Qt::blue, Qt::white};
}

bool StartingApplicationAniationButton::isCounting() const
{
    return m_timer->isActive();
}

void StartingApplicationAniationButton::setPressed(bool pressed)
{
    if (m_pressed == pressed)
        return;
    m_pressed = pressed;
    update();
}

void StartingApplicationAniationButton::showEvent(QShowEvent *event)
{
    m_count = 5;
    m_timer->start(TickMs);
    QWidget::showEvent(event);
}

void StartingApplicationAniationButton::tick()
{
    --m_count;
    update();
    if (m_count <= -1) {
        emit countDownToZero();
        return;
    }
    m_timer->start(TickMs);
}

void StartingApplicationAniationButton::mousePressEvent(QMouseEvent *event)
{
    setPressed(true);
    QWidget::mousePressEvent(event);
}

void StartingApplicationAniationButton::mouseReleaseEvent(QMouseEvent *event)
{
    setPressed(false);
    m_timer->stop();
    emit buttonClicked();
    QWidget::mouseReleaseEvent(event);
}

void StartingApplicationAniationButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, Qt::black);
    if (!m_pressed) {
        drawShadow(painter, r);
        drawBarShadow(painter, r);
        drawLinearGradient(painter, r);
        drawHighlight(painter, r);
    }
    drawCircle(painter, r);
    drawText(painter, r);
}

void StartingApplicationAniationButton::drawCircle(QPainter &painter, const QRect &)
{
    painter.save();
    const QColor colour = m_count >= 0 && m_count < m_colours.size() ? m_colours.at(m_count) : QColor();
    painter.setPen(QPen(colour, 10, Qt::DotLine));
    const QSize text = fontMetrics().size(Qt::TextSingleLine, QString::number(m_count));
    const qreal m = qMax(text.width(), text.height());
    painter.drawEllipse(QRectF(width() / 2.0 - m, height() / 2.0 - m, 2 * m, 2 * m));
    painter.restore();
}

void StartingApplicationAniationButton::drawText(QPainter &painter, const QRect &r)
{
    painter.save();
    painter.setPen(Qt::white);
    painter.drawText(r, Qt::AlignCenter, QString::number(m_count));
    painter.restore();
}
