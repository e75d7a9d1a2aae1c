#ifndef KBARS_H
#define KBARS_H

#include "kbarbase.h"

// A bar that grows along x, with its scale above or below it.
class KHorizontalBar : public KBarBase
{
    Q_OBJECT
    Q_PROPERTY(TickPositionEnum tickPosition READ tickPosition WRITE setTickPosition)

public:
    enum TickPositionEnum { Up = 0, Bottom = 1 };
    Q_ENUM(TickPositionEnum)

    explicit KHorizontalBar(QWidget *parent = nullptr);

    TickPositionEnum tickPosition() const { return m_tickPosition; }
    void setTickPosition(TickPositionEnum position);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    Qt::Orientation orientation() const override { return Qt::Horizontal; }
    int tickPositionValue() const override { return m_tickPosition; }
    void setTickPositionValue(int position) override { setTickPosition(TickPositionEnum(position ? Bottom : Up)); }
    void adjustChildPartsRect() override;

private:
    TickPositionEnum m_tickPosition = Up;
};

// A bar that grows along y, with its scale at its left or right.
class KVerticalBar : public KBarBase
{
    Q_OBJECT
    Q_PROPERTY(TickPositionEnum tickPosition READ tickPosition WRITE setTickPosition)

public:
    enum TickPositionEnum { Left = 0, Right = 1 };
    Q_ENUM(TickPositionEnum)

    explicit KVerticalBar(QWidget *parent = nullptr);

    TickPositionEnum tickPosition() const { return m_tickPosition; }
    void setTickPosition(TickPositionEnum position);
    // The label column follows the texts of the limits.
    void setMaxValue(int value) override;
    void setMinValue(int value) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    Qt::Orientation orientation() const override { return Qt::Vertical; }
    int tickPositionValue() const override { return m_tickPosition; }
    void setTickPositionValue(int position) override { setTickPosition(TickPositionEnum(position ? Right : Left)); }
    void adjustChildPartsRect() override;

private:
    TickPositionEnum m_tickPosition = Left;
};

#endif // KBARS_H
