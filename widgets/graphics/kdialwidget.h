#ifndef KDIALWIDGET_H
#define KDIALWIDGET_H

#include "communicatorcommand.h"
#include "singletagobserver.h"
#include "kcontrolbaseobject.h"
#include "kstaticwidgetinterface.h"

#include <QQueue>
#include <QTimer>

class TagSystem;

// The compiled record of a dial. Everything the face needs travels in its
// static image; the record holds what changes at run time.
struct armKDialWidgetData
{
    int tagId = -1;
    int shape = 0;
    int minimum = 0;
    int maximum = 180;
    int currentValue = 90;
    int labelStyle = 0;
    int knobSize = 2;  // percent of the dial's width
    int labelX = 50;   // percent
    int labelY = 75;
    armI18nString text;
    int staticImage = -1;  // pool byte array
    bool dragAndClick = false;
    bool useText = true;
    char padding[2] = {0, 0};
    double span = 240;
    double startAngle = 240;
    int decimalShift = 0;
    armKControlBaseObject common;
    int removedDigits = 0;
};
static_assert(sizeof(armKDialWidgetData) == 688, "dial record size");
static_assert(offsetof(armKDialWidgetData, staticImage) == 552 && offsetof(armKDialWidgetData, span) == 560
                  && offsetof(armKDialWidgetData, common) == 580 && offsetof(armKDialWidgetData, removedDigits) == 684,
              "dial record layout");

// A dial meter of one tag. Angles are degrees clockwise from 12 o'clock.
// At run time it paints its face from the pre-rendered static image and
// draws the value label, the needle and the knob over it. The needle can
// travel toward queued angles, overshoot after a fast move and follow the
// operator's finger; none of it writes the tag.
class KDialWidget : public KControlBaseObject, public KStaticWidgetInterface, public SingleTagObserver
{
    Q_OBJECT
    Q_PROPERTY(int tagID READ tagID WRITE setTag)
    Q_PROPERTY(int minValue READ minValue WRITE setValueStart)
    Q_PROPERTY(int maxValue READ maxValue WRITE setValueEnd)
    Q_PROPERTY(int currentValue READ getCurrentValue WRITE setCurrentValue)
    Q_PROPERTY(KDialWidgetShape DialShape READ dialShape WRITE setShape)
    Q_PROPERTY(double FanShapeRange READ span WRITE setMaxRange)
    Q_PROPERTY(double StartAngle READ startAngle WRITE setRangeMin)
    Q_PROPERTY(int UsedSegments READ usedSegments WRITE setUsedSegments)
    Q_PROPERTY(QString SegmentProperty READ getSegmentProperty WRITE setSegmentProperty)
    Q_PROPERTY(int LabelX READ labelX)
    Q_PROPERTY(int LabelY READ labelY)
    Q_PROPERTY(bool AllowRunTimeDragAndClick MEMBER m_dragAndClick)
    Q_PROPERTY(bool Simulate READ simulate WRITE setAutoSim STORED false)
    Q_PROPERTY(LabelStyle textType READ labelStyle WRITE setLabelStyle)
    Q_PROPERTY(bool useText READ useText WRITE setUseText)
    Q_PROPERTY(int decimalShift READ getDecimalShift WRITE setDecimalShift)
    Q_PROPERTY(int removeDigitAfterDecimal READ removeDigitAfterDecimal WRITE setRemoveDigitAfterDecimal)
    Q_PROPERTY(int StaticImageId MEMBER staticImageIndex)

public:
    enum KDialWidgetShape {
        FullCircle = 0, HalfCircle, QuarterCircle, FullSquare, HalfSquare, HalfCircleLower,
        QuarterCircleUpperLeft, QuarterCircleLowerLeft, QuarterCircleLowerRight, HalfSquareLower,
        QuarterUpperRight, QuarterUpperLeft, QuarterLowerRight, QuarterLowerLeft
    };
    Q_ENUM(KDialWidgetShape)
    enum LabelStyle { Value = 0, Percent = 1, Text = 2, Angle = 3, NoLabel = 4 };
    Q_ENUM(LabelStyle)

    explicit KDialWidget(QWidget *parent = nullptr);

    void setTag(int id);
    int minValue() const { return m_minimum; }
    void setValueStart(int value);
    int maxValue() const { return m_maximum; }
    void setValueEnd(int value);
    double span() const { return m_span; }
    double startAngle() const { return m_start; }
    int getShape() const { return m_shape; }
    KDialWidgetShape dialShape() const { return KDialWidgetShape(m_shape); }
    // Presets the label, the arc and the needle for the shape and, once the
    // widget has settled after its construction, fits its size.
    void setShape(int shape);
    static bool isLargeSize(int shape);
    bool isShapeFit() const;
    bool isSettled() const { return m_settled; }
    // Start angle and span, limited by the shape.
    void setRangeMin(double angle);
    void setMaxRange(double span);
    int labelX() const { return m_labelX; }
    int labelY() const { return m_labelY; }
    int usedSegments() const { return m_usedSegments; }
    void setUsedSegments(int count);
    QString getSegmentProperty() const;
    void setSegmentProperty(const QString &text);
    // Value clamped to the range; the needle jumps there.
    void setCurrentValue(int value, bool repaintNow = true);
    int getCurrentValue() const { return angleToValue(m_angle); }
    double needleAngle() const { return m_angle; }
    bool simulate() const { return m_simulate; }
    void setAutoSim(bool);
    LabelStyle labelStyle() const { return m_labelStyle; }
    void setLabelStyle(LabelStyle style);
    bool useText() const { return m_useText; }
    void setUseText(bool on);
    int getDecimalShift() const { return m_decimalShift; }
    void setDecimalShift(int shift);
    int removeDigitAfterDecimal() const { return m_removedDigits; }
    void setRemoveDigitAfterDecimal(int digits);
    // 16 to 1000 ms per needle tick.
    void setNeedleTurnRate(int ms);

    static double adjustAngle(double angle);
    double valueToAngle(int value) const;
    int angleToValue(double angle) const;
    bool isValidAngle(double angle) const;
    double getAngle(const QPointF &point) const;
    QRectF boundingRect() const;
    QString labelText() const;

    bool isNeedleMoving() const { return m_moving; }
    void moveNeedle();
    void stopNeedle();
    int queuedTargets() const { return m_targets.size(); }

    QList<int> getTags() override;
    void setTags(QList<int> &tags) override;
    QList<int> getUsedTagId(int kind);

    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    using QWidget::update;

    void connectkActions(QObject *, const char *) override {}
    void widgetStreamExport(KDataStream &) override {}
    void widgetStreamImport(KDataStream &) override {}
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

    // The face: background, range arc and scale.
    void startPaint(QPainter *painter) override;

    // The entries of the scale in drawing order, from the minimum.
    struct ScaleTick
    {
        enum Kind { Main, Sub, EndMain, EndSub, EndMark };
        int value;
        Kind kind;
    };
    QVector<ScaleTick> scaleTicks() const;
    void setStep(int main, int sub);

public slots:
    bool setNewValue(int value);
    bool setNewAngle(double angle);

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private slots:
    void timerout();

private:
    void showValue(int value);
    void queueSimulationTarget();
    void processVibration();
    void applyPreset(int shape, int labelX, int labelY, double start, double span);
    bool acceptsArc(double start, double end, bool startChanges) const;
    void arcChanged();
    void spreadSegments();
    void drawRangeArc(QPainter &painter, const QRectF &square);
    void drawScale(QPainter &painter, const QRectF &square);
    void drawLabel(QPainter &painter, const QRectF &square);
    void drawNeedle(QPainter &painter, const QPointF &centre, int length);
    void drawKnob(QPainter &painter, const QRectF &square);

    int m_minimum = 0;
    int m_maximum = 180;
    double m_start = 240;
    double m_span = 240;
    double m_angle = 0;
    int m_mainStep = 30;
    int m_subStep = 10;
    int m_shape = FullCircle;
    bool m_settled = false;
    struct Segment
    {
        int start;
        int end;
    };
    Segment m_segments[8];
    QColor m_segmentColors[8];
    int m_usedSegments = 8;
    LabelStyle m_labelStyle = Value;
    bool m_useText = true;
    int m_labelX = 50;
    int m_labelY = 75;
    double m_knobPortion = 0.025;
    int m_decimalShift = 0;
    int m_removedDigits = 0;
    armI18nString m_text;
    bool m_dragAndClick = false;
    bool m_dragged = false;
    bool m_simulate = false;
    QQueue<double> m_targets;
    QTimer m_needleTimer;
    int m_turnRate = 250;
    bool m_moving = false;
    double m_goal = 0;
    double m_step = 0;
    double m_lastStep = 0;
    double m_vibrationReference = 0;
};

#endif // KDIALWIDGET_H
