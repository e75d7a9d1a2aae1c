/*
 * Keeps one value per handle in m_values and has the style place and draw each handle as if it
 * were the slider's only one. A mouse press sets m_activeHandle, and both dragging and the arrow
 * keys pass their target to moveActiveHandle(), which limits it by the neighbours. That limit
 * depends on the current widget width, so handleSpan() works it out anew for each move.
 */
#include "kmultislider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>

KMultiSlider::KMultiSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
    QSlider::setRange(0, 100);
    // Handles without values would all be drawn at the minimum, on top of
    // each other; the even layout gives them their place from the start.
    layOutEvenly(false);
}

int KMultiSlider::handleValue(int index) const
{
    return index >= 0 && index < MaxHandles ? m_values[index] : 0;
}

void KMultiSlider::setRange(int min, int max)
{
    QSlider::setRange(min, max);
    update();
}

void KMultiSlider::setSegments(int segments)
{
    if (segments < 1 || segments > MaxHandles + 1)
        return;
    m_handleCount = segments - 1;
    m_activeHandle = -1;
    layOutEvenly(true);
    update();
}

void KMultiSlider::setHandleValue(int index, int value)
{
    if (index < 0 || index >= MaxHandles || value < minimum() || value > maximum())
        return;
    m_values[index] = value;
}

void KMultiSlider::layOutEvenly(bool notify)
{
    // 64 bits keep the product from overflowing on a wide range. Seven handles on 0 to 100 land on
    // 12, 25, 37, 50, 62, 75 and 87.
    const qint64 range = qint64(maximum()) - minimum();
    for (int i = 0; i < m_handleCount; ++i) {
        m_values[i] = int(minimum() + range * (i + 1) / (m_handleCount + 1));
        if (notify)
            emit valueChanged(i, m_values[i]);
    }
}

QStyleOptionSlider KMultiSlider::handleOption(int position) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The style places a handle by these two values, so the slider's own option with another
    // position stands for another handle.
    option.sliderPosition = position;
    option.sliderValue = position;
    return option;
}

QRect KMultiSlider::handleRect(int index) const
{
    const QStyleOptionSlider option = handleOption(handleValue(index));
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

int KMultiSlider::handleSpan() const
{
    // A widget not laid out yet has no width to scale by.
    if (width() <= 0)
        return 0;
    const QStyleOptionSlider option = handleOption((minimum() + maximum()) / 2);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // A handle 10 pixels wide on a widget of 200 takes 5 units of a range of 0 to 100.
    return int(double(handle.width()) * (double(maximum()) - minimum()) / width());
}

void KMultiSlider::mousePressEvent(QMouseEvent *event)
{
    m_activeHandle = -1;
    for (int i = 0; i < m_handleCount; ++i) {
        // Where handles overlap, the lowest index wins.
        if (handleRect(i).contains(event->pos())) {
            m_activeHandle = i;
            break;
        }
    }
    update();
}

void KMultiSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_activeHandle < 0 || width() <= 0)
        return;
    const double target = double(event->pos().x()) / width() * (double(maximum()) - minimum()) + minimum();
    moveActiveHandle(int(target));
}

void KMultiSlider::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    if (m_activeHandle < 0)
        return;
    if (event->key() == Qt::Key_Left)
        moveActiveHandle(m_values[m_activeHandle] - 1);
    else if (event->key() == Qt::Key_Right)
        moveActiveHandle(m_values[m_activeHandle] + 1);
}

void KMultiSlider::moveActiveHandle(int target)
{
    const int a = m_activeHandle;
    const int span = handleSpan();
    int lower = minimum();
    int upper = maximum();
    if (m_handleCount > 1) {
        if (a > 0)
            lower = m_values[a - 1] + span;
        if (a < m_handleCount - 1)
            upper = m_values[a + 1] - span;
    }
    // The upper limit is tested first because lower can exceed it: between neighbours at 40 and 44
    // with a span of 5 the limits are 45 and 39, and a target of 42 ends at 39.
    const int value = target >= upper ? upper : std::max(target, lower);
    if (value == m_values[a])
        return;
    m_values[a] = value;
    emit valueChanged(a, value);
    update();
}

void KMultiSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionSlider groove;
    initStyleOption(&groove);
    groove.subControls = QStyle::SC_SliderGroove;
    style()->drawComplexControl(QStyle::CC_Slider, &groove, &painter, this);
    for (int i = 0; i < m_handleCount; ++i) {
        QStyleOptionSlider handle = handleOption(m_values[i]);
        handle.subControls = QStyle::SC_SliderHandle;
        // The focus look marks the active handle, whether or not the widget itself has the focus.
        if (i == m_activeHandle)
            handle.state |= QStyle::State_HasFocus;
        else
            handle.state &= ~QStyle::State_HasFocus;
        style()->drawComplexControl(QStyle::CC_Slider, &handle, &painter, this);
    }
}
