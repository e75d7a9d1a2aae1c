#ifndef KDIALWIDGET_H
#define KDIALWIDGET_H

#include "armbool.h"
#include "communicatorcommand.h"
#include "singletagobserver.h"
#include "kcontrolbaseobject.h"
#include "kstaticwidgetinterface.h"

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QQueue>
#include <QTimer>

#include <memory>

class KCompiledData;
class KDialNeedle;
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
    armBool dragAndClick = false;
    armBool useText = true;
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
    Q_PROPERTY(KDialWidgetShape DialShape READ dialShape WRITE setShape)
    Q_PROPERTY(int TagPosition READ tagPosition WRITE setTagPortion)
    Q_PROPERTY(int MainStepStartPosition READ mainStepStartPosition WRITE setMainStepStartPortion)
    Q_PROPERTY(int SubStepStartPosition READ subStepStartPosition WRITE setSubStepStartPortion)
    Q_PROPERTY(int GradientPosition READ gradientPosition WRITE setGradientPortion)
    Q_PROPERTY(bool AllowRunTimeDragAndClick MEMBER m_dragAndClick)
    Q_PROPERTY(bool ShowForegroundScale READ showScale WRITE setShowScale)
    Q_PROPERTY(bool ShowForegroundTag READ showTagText WRITE setShowTagText)
    Q_PROPERTY(QFont LabelFont READ labelFont WRITE setLabelFont)
    Q_PROPERTY(double FanShapeRange READ span WRITE setMaxRange)
    Q_PROPERTY(double StartAngle READ startAngle WRITE setRangeMin)
    Q_PROPERTY(int minValue READ minValue WRITE setValueStart)
    Q_PROPERTY(int maxValue READ maxValue WRITE setValueEnd)
    Q_PROPERTY(int currentValue READ getCurrentValue WRITE setCurrentValue)
    Q_PROPERTY(int MainStep READ mainStep WRITE setMainStep)
    Q_PROPERTY(int SubStep READ subStep WRITE setSubStep)
    Q_PROPERTY(TagLayout TagDirection READ tagLayout WRITE setTagLayout)
    Q_PROPERTY(bool useText READ useText WRITE setUseText)
    Q_PROPERTY(LabelStyle textType READ labelStyle WRITE setLabelStyle)
    Q_PROPERTY(QString text READ getLabelText WRITE setLabelText STORED false)
    Q_PROPERTY(int FrameWidth READ frameWidth WRITE setFrameWidthPortion)
    Q_PROPERTY(int KnobSize READ knobSize WRITE setKnobSizePortion)
    Q_PROPERTY(KDialGradientDrawStyle DrawStyle READ drawGradiantStyle WRITE setDrawGradiantStyle)
    Q_PROPERTY(int UsedSegments READ usedSegments WRITE setUsedSegments)
    Q_PROPERTY(QString SegmentProperty READ getSegmentProperty WRITE setSegmentProperty)
    Q_PROPERTY(int LabelX READ labelX WRITE setLabelXPortion)
    Q_PROPERTY(int LabelY READ labelY WRITE setLabelYPortion)
    Q_PROPERTY(int tagID READ tagID WRITE setTag)
    Q_PROPERTY(bool Simulate READ simulate WRITE setAutoSim STORED false)
    Q_PROPERTY(QColor ColorSegment1 READ colorSegment1 WRITE setColorSegment1)
    Q_PROPERTY(QColor ColorSegment2 READ colorSegment2 WRITE setColorSegment2)
    Q_PROPERTY(QColor ColorSegment3 READ colorSegment3 WRITE setColorSegment3)
    Q_PROPERTY(QColor ColorSegment4 READ colorSegment4 WRITE setColorSegment4)
    Q_PROPERTY(QColor ColorSegment5 READ colorSegment5 WRITE setColorSegment5)
    Q_PROPERTY(QColor ColorSegment6 READ colorSegment6 WRITE setColorSegment6)
    Q_PROPERTY(QColor ColorSegment7 READ colorSegment7 WRITE setColorSegment7)
    Q_PROPERTY(QColor ColorSegment8 READ colorSegment8 WRITE setColorSegment8)
    Q_PROPERTY(int StaticImageId MEMBER staticImageIndex)
    Q_PROPERTY(int GradiantWidth READ gradiantWidth WRITE setGradiantWidth)
    Q_PROPERTY(int decimalShift READ getDecimalShift WRITE setDecimalShift)
    Q_PROPERTY(int removeDigitAfterDecimal READ removeDigitAfterDecimal WRITE setRemoveDigitAfterDecimal)

public:
    enum KDialWidgetShape {
        FullCircle = 0, HalfCircle, QuarterCircle, FullSquare, HalfSquare, HalfCircleLower,
        QuarterCircleUpperLeft, QuarterCircleLowerLeft, QuarterCircleLowerRight, HalfSquareLower,
        QuarterUpperRight, QuarterUpperLeft, QuarterLowerRight, QuarterLowerLeft
    };
    Q_ENUM(KDialWidgetShape)
    enum LabelStyle { Value = 0, Percent = 1, Text = 2, Angle = 3, NoLabel = 4 };
    Q_ENUM(LabelStyle)
    enum TagLayout { Horizontal = 0, Tangent = 1 };
    Q_ENUM(TagLayout)
    enum KDialGradientDrawStyle { Gradient = 0, Segment = 1, None = 2 };
    Q_ENUM(KDialGradientDrawStyle)

    explicit KDialWidget(QWidget *parent = nullptr);
    ~KDialWidget() override;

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
    // Start angle then span; always true.
    bool setRange(double start, double span);
    // Both limits; false when the maximum lies below the minimum.
    bool setValueRange(int minimum, int maximum);
    bool isValidValue(int value) const { return m_minimum <= value && value <= m_maximum; }
    int labelX() const { return m_labelX; }
    int labelY() const { return m_labelY; }
    void setLabelXPortion(int percent);
    void setLabelYPortion(int percent);

    // Radii in percent of the dial's radius: tick labels, where the main
    // and sub ticks start, the range arc, its width and the frame width.
    int tagPosition() const { return int(m_tagPortion * 100); }
    void setTagPortion(int percent);
    int mainStepStartPosition() const { return int(m_mainStart * 100); }
    void setMainStepStartPortion(int percent);
    int subStepStartPosition() const { return int(m_subStart * 100); }
    void setSubStepStartPortion(int percent);
    int gradientPosition() const { return int(m_gradientPortion * 100); }
    // No smaller than half the arc's width.
    void setGradientPortion(int percent);
    int gradiantWidth() const { return int(m_gradientWidth * 100); }
    void setGradiantWidth(int percent);
    int frameWidth() const { return int(m_frameWidth * 100); }
    // 0 to 25.
    void setFrameWidthPortion(int percent);
    // Knob radius in percent of the dial's width.
    int knobSize() const { return int(m_knobPortion * 100); }
    void setKnobSizePortion(int percent, bool repaintNow = true);
    // Corner radius of the square faces, in percent of their width.
    int roundCap() const { return m_roundCap; }
    void setRoundCap(int percent);

    int mainStep() const { return m_mainStep; }
    void setMainStep(int step);
    int subStep() const { return m_subStep; }
    void setSubStep(int step);
    bool showScale() const { return m_showScale; }
    bool showTagText() const { return m_showTagText; }
    TagLayout tagLayout() const { return m_tagLayout; }
    void setTagLayout(TagLayout layout);
    KDialGradientDrawStyle drawGradiantStyle() const { return m_drawStyle; }
    void setDrawGradiantStyle(KDialGradientDrawStyle style);
    QFont labelFont() const { return m_labelFont; }
    void setLabelFont(const QFont &font) { m_labelFont = font; }
    QString getLabelText() const;
    void setLabelText(const QString &) {}

    QColor colorSegment1() const { return m_segmentColors[0]; }
    QColor colorSegment2() const { return m_segmentColors[1]; }
    QColor colorSegment3() const { return m_segmentColors[2]; }
    QColor colorSegment4() const { return m_segmentColors[3]; }
    QColor colorSegment5() const { return m_segmentColors[4]; }
    QColor colorSegment6() const { return m_segmentColors[5]; }
    QColor colorSegment7() const { return m_segmentColors[6]; }
    QColor colorSegment8() const { return m_segmentColors[7]; }
    void setColorSegment1(const QColor &color) { setSegmentColor(0, color); }
    void setColorSegment2(const QColor &color) { setSegmentColor(1, color); }
    void setColorSegment3(const QColor &color) { setSegmentColor(2, color); }
    void setColorSegment4(const QColor &color) { setSegmentColor(3, color); }
    void setColorSegment5(const QColor &color) { setSegmentColor(4, color); }
    void setColorSegment6(const QColor &color) { setSegmentColor(5, color); }
    void setColorSegment7(const QColor &color) { setSegmentColor(6, color); }
    void setColorSegment8(const QColor &color) { setSegmentColor(7, color); }

    // The colours used while the colour theme is off; the theme replaces
    // the foreground and the frame colours when it paints.
    QColor foregroundColor() const { return m_foreground; }
    void setForegroundColor(const QColor &color) { m_foreground = color; }
    void setFrameColorHead(const QColor &color) { m_frameHead = color; }
    void setFrameColorTail(const QColor &color) { m_frameTail = color; }
    QColor frameColorHead() const { return m_frameHead; }
    QColor frameColorTail() const { return m_frameTail; }
    void setBackgroundColor(const QColor &color);
    void setUseBackgroundTexture(bool use);
    bool setBackgroundTexture(const QString &path);
    QBrush backgroundBrush() const { return m_backgroundBrush; }
    bool useColorTheme() const { return colorTheme(); }
    void setUseColorTheme(bool use);

    // The dial takes the needle painter over; none draws the default needle.
    bool setNeedle(KDialNeedle *needle);
    void removeNeedle();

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
    // Queues the angle and starts the needle toward it.
    void setGotoAngle(double angle);

    // The value's text with `shift` decimals, the last `removed` of them cut.
    static QString shiftedString(int value, int shift, int removed);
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

    // The face: background, range arc, scale, frame and highlight.
    void startPaint(QPainter *painter) override;
    void drawBackground(QPainter *painter);
    void drawGradient(QPainter *painter);
    void drawScale(QPainter *painter);
    void drawFrame(QPainter *painter);
    void drawReflect(QPainter *painter);

    // The outlines of the round faces inside `rect`, with corners of 0.05
    // (`corner` 0) or 0.038 (any other) times its width.
    static QPainterPath getHalfPath(const QRectF &rect, int corner);
    static QPainterPath getHalfPathLower(const QRectF &rect, int corner);
    static QPainterPath getQuarterPath(const QRectF &rect, int corner);
    static QPainterPath getQuarterPathUpperLeft(const QRectF &rect, int corner);
    static QPainterPath getQuarterPathLowerLeft(const QRectF &rect, int corner);
    static QPainterPath getQuarterPathLowerRight(const QRectF &rect, int corner);
    // The face rectangles of the square-framed half and quarter shapes
    // within the bounding square.
    static QRectF getHalfSquare(const QRectF &square);
    static QRectF getHalfSquareLower(const QRectF &square);
    QRectF getQuarterSquare(const QRectF &square) const;
    // The face rectangle of the current shape; empty for an unknown shape.
    QRectF faceRect(const QRectF &square) const;

    // The entries of the scale in drawing order, from the minimum.
    struct ScaleTick
    {
        enum Kind { Main, Sub, EndMain, EndSub, EndMark };
        int value;
        Kind kind;
    };
    QVector<ScaleTick> scaleTicks() const;
    // Main step 1 to 360, sub step 0 to 99; false when rejected.
    bool setStep(int main, int sub);

public slots:
    bool setNewValue(int value);
    bool setNewAngle(double angle);
    void setShowTagText(bool show);
    void setShowScale(bool show);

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
    void setSegmentColor(int index, const QColor &color);
    armI18nString compiledLabelText(KCompiledData *pool);
    void setBackgroundBrush();
    // The outline of the shape's face in `rect`; square faces get corners
    // of the round cap times `cornerBase` / 100.
    QPainterPath faceOutline(const QRectF &rect, int corner, double cornerBase) const;
    void drawTickLabel(QPainter &painter, const QRectF &box, int value);
    void drawLabel(QPainter &painter, const QRectF &square);
    void drawImageLabel(QPainter &painter);
    void drawNeedle(QPainter &painter, const QPointF &centre, int length);
    void drawKnob(QPainter &painter, const QRectF &square);

    int m_minimum = 0;
    int m_maximum = 180;
    double m_start = 240;
    double m_span = 240;
    double m_angle = 0;
    int m_mainStep = 30;
    int m_subStep = 10;
    double m_tagPortion = 0.7;
    double m_mainStart = 0.8;
    double m_subStart = 0.8;
    double m_gradientPortion = 0.8;
    double m_gradientWidth = 0.05;
    double m_frameWidth = 0.1;
    int m_roundCap = 2;
    bool m_showScale = true;
    bool m_showTagText = true;
    TagLayout m_tagLayout = Horizontal;
    KDialGradientDrawStyle m_drawStyle = Segment;
    QFont m_labelFont;
    QColor m_foreground = Qt::white;
    QColor m_background = Qt::black;
    QString m_texturePath;
    bool m_useTexture = false;
    QBrush m_backgroundBrush;
    QColor m_frameHead = Qt::white;
    QColor m_frameTail = Qt::black;
    std::unique_ptr<KDialNeedle> m_needle;
    QImage m_imageLabel;
    int m_imageLanguage = -1;
    int m_shape = FullCircle;
    bool m_settled = false;
    struct SegmentRange
    {
        int start;
        int end;
    };
    SegmentRange m_segments[8];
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
