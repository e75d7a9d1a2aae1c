/*
 * Lays out a bar and its scale for both orientations by computing rectangles for ticks, labels and
 * bar, kept in inherited members. Each orientation measures the parts across the bar, has
 * stackingOf put them in order, and turns the offsets from scalemath::stack into rectangles.
 * Setters that affect the parts run this layout again before they repaint or return.
 */
#include "kbars.h"

#include "scalemath.h"

namespace {

// Parts of a bar in stacking order across the bar: the scale's two rows
// (labels first or ticks first) on the scale's side, the bar on the other.
struct Stacking
{
    QVector<int> extents;
    int tickIndex;
    int labelIndex;
    int barIndex;
};

// The indices tell where each part landed in `extents`. With the bar first and ticks before
// labels, extents is {bar, tick, label}, so bar is 0, tick 1 and label 2.
Stacking stackingOf(bool scaleFirst, bool labelsBeforeTicks, int tick, int label, int bar)
{
    QVector<int> scale = labelsBeforeTicks ? QVector<int>{label, tick} : QVector<int>{tick, label};
    const int scaleOffset = scaleFirst ? 0 : 1;
    Stacking stacking;
    stacking.extents = scaleFirst ? scale + QVector<int>{bar} : QVector<int>{bar} + scale;
    stacking.barIndex = scaleFirst ? 2 : 0;
    stacking.labelIndex = scaleOffset + (labelsBeforeTicks ? 0 : 1);
    stacking.tickIndex = scaleOffset + (labelsBeforeTicks ? 1 : 0);
    return stacking;
}

} // namespace

KHorizontalBar::KHorizontalBar(QWidget *parent)
    : KBarBase(parent)
{
    // A virtual call made by the base constructor cannot reach this override, so the first layout
    // runs here.
    adjustChildPartsRect();
}

void KHorizontalBar::setTickPosition(TickPositionEnum position)
{
    m_tickPosition = position;
    adjustChildPartsRect();
    repaint();
}

QSize KHorizontalBar::sizeHint() const
{
    // With ticks on, the layout takes 10, the font height and 16 from this height, which leaves a
    // 50 pixel bar; the minimum hint leaves 30.
    return QSize(80, fontMetrics().height() + 76);
}

QSize KHorizontalBar::minimumSizeHint() const
{
    return QSize(80, fontMetrics().height() + 56);
}

void KHorizontalBar::adjustChildPartsRect()
{
    const int usable = width() - 20;
    const int tick = useTick() ? 10 : 0;
    const int label = useTick() ? fontMetrics().height() : 0;
    // Without ticks both scale rows are 0 and the bar gets their room. Height 100 with a 15 pixel
    // font gives 100 - 10 - 15 - 16 = 59.
    const int bar = qMax(0, height() - tick - label - 16);
    const Stacking s = stackingOf(m_tickPosition == Up, labelsBeforeTicks(), tick, label, bar);
    const QVector<int> tops = scalemath::stack(4, s.extents);
    m_tickRect = QRect(10, tops[s.tickIndex], useTick() ? usable : 0, tick);
    m_labelRect = QRect(10, tops[s.labelIndex], useTick() ? usable : 0, label);
    m_barRect = QRect(10, tops[s.barIndex], usable, bar);
}

KVerticalBar::KVerticalBar(QWidget *parent)
    : KBarBase(parent)
{
    adjustChildPartsRect();
}

void KVerticalBar::setTickPosition(TickPositionEnum position)
{
    m_tickPosition = position;
    adjustChildPartsRect();
    repaint();
}

void KVerticalBar::setMaxValue(int value)
{
    // The base takes the limit first, because the layout then measures the tick texts.
    KBarBase::setMaxValue(value);
    adjustChildPartsRect();
}

void KVerticalBar::setMinValue(int value)
{
    KBarBase::setMinValue(value);
    adjustChildPartsRect();
}

QSize KVerticalBar::sizeHint() const
{
    return QSize(fontMetrics().height() + 76, 80);
}

QSize KVerticalBar::minimumSizeHint() const
{
    return QSize(fontMetrics().height() + 56, 80);
}

void KVerticalBar::adjustChildPartsRect()
{
    const int usable = height() - 20;
    const int tick = useTick() ? 10 : 0;
    // Texts lie across a vertical bar, so the widest one counts here, not the font height.
    const int label = useTick() ? maxWidthOfTickText() : 0;
    const int bar = qMax(0, width() - tick - label - 16);
    const Stacking s = stackingOf(m_tickPosition == Left, labelsBeforeTicks(), tick, label, bar);
    const QVector<int> lefts = scalemath::stack(4, s.extents);
    m_tickRect = QRect(lefts[s.tickIndex], 10, tick, useTick() ? usable : 0);
    m_labelRect = QRect(lefts[s.labelIndex], 10, label, useTick() ? usable : 0);
    m_barRect = QRect(lefts[s.barIndex], 10, bar, usable);
}
