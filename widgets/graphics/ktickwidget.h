#ifndef KTICKWIDGET_H
#define KTICKWIDGET_H

#include "kpen.h"

#include <QLabel>
#include <QVector>

class KDataStream;

// The tick scale beside a slider. Its tick positions and label rectangles
// are computed once (saveDrawTickData, when a project is compiled) and
// stored with the slider; on the panel the scale only draws them.
class KTickWidget : public QLabel
{
    Q_OBJECT

public:
    enum TickPositionEnum { PositionA = 0, PositionB = 1 };
    Q_ENUM(TickPositionEnum)
    enum TickTextPositionEnum { In = 0, Out = 1 };
    Q_ENUM(TickTextPositionEnum)
    enum SliderDirection { Rightward = 0, Leftward = 1, Upward = 2, Downward = 3 };
    Q_ENUM(SliderDirection)

    KTickWidget(const KPen &linePen, const KPen &fontPen, QWidget *parent = nullptr);

    KPen linePen() const { return m_linePen; }
    void setLinePen(const KPen &pen, bool now);
    KPen fontPen() const { return m_fontPen; }
    void setFontPen(const KPen &pen, bool now);
    void setSliderOrientation(Qt::Orientation orientation, bool now);
    void setSlideDirection(SliderDirection direction, bool now);
    void setTickPosition(TickPositionEnum position, bool now);
    void setTickTextPosition(TickTextPositionEnum position, bool now);
    void setMaxValue(int value, bool now);
    void setMinValue(int value, bool now);
    void setMainTickInterval(int interval, bool now);
    void setMinorTickInterval(int interval, bool now);
    void setUseTick(bool on, bool now);
    void setUseTickText(bool on, bool now);
    void setDecimalShift(int shift, bool now);
    void setRemoveDigitAfterDecimal(int digits, bool now);

    void adjustTickRect();
    int maxWidthOfTickText() const;
    QRect tickRect() const { return m_tickRect; }
    QRect labelRect() const { return m_labelRect; }

    // Computes the stored lists for the current size, font and settings.
    void saveDrawTickData();
    QVector<int> mainTickPositions() const { return m_mainTicks; }
    QVector<int> minorTickPositions() const { return m_minorTicks; }
    // Far label, near label, then the intermediate ones; a label left out
    // is an empty rectangle.
    QVector<QRect> labelRects() const { return m_labelRects; }
    // The texts drawn in the stored label rectangles, in the same order.
    QStringList labelTexts() const;

    // The stored lists as the compiled slider carries them.
    void writeTickData(KDataStream &stream) const;
    void readTickData(KDataStream &stream);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool labelsFirst() const;
    bool maximumFar() const;
    QString text(qint64 value) const;
    QVector<int> positions(int interval) const;
    // The value between two intermediate labels: the main interval, or a
    // multiple of it that leaves no more labels than the scale has pixels.
    qint64 labelStep() const;
    void saveHorizontalLabels(float scale);
    void saveVerticalLabels(float scale);
    void appendUnlessTouching(const QRect &label, QRect &last, const QRect &far);
    void changed(bool now);

    KPen m_linePen;
    KPen m_fontPen;
    Qt::Orientation m_orientation = Qt::Horizontal;
    SliderDirection m_direction = Rightward;
    TickPositionEnum m_tickPosition = PositionA;
    TickTextPositionEnum m_tickTextPosition = Out;
    int m_maximum = 100;
    int m_minimum = 0;
    int m_mainInterval = 10;
    int m_minorInterval = 5;
    bool m_useTick = true;
    bool m_useTickText = true;
    int m_decimalShift = 0;
    int m_removedDigits = 0;
    QRect m_tickRect;
    QRect m_labelRect;
    QVector<int> m_mainTicks;
    QVector<int> m_minorTicks;
    QVector<QRect> m_labelRects;
};

#endif // KTICKWIDGET_H
