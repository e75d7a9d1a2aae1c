/*
 * Declares the slider widget, its inner groove and handle part, and the fixed record in which a
 * slider is compiled. KSlider holds the range, direction, tick and text settings and passes
 * changes on to its two children, while the pens and the handle brush of the parts live in the
 * children alone. The record joins both sets with the geometry of the parts. Tag values enter
 * through update and operator values leave through sliderValueChanged, both meeting in m_current.
 */
#ifndef KSLIDER_H
#define KSLIDER_H

#include "armbool.h"
#include "communicatorcommand.h"
#include "singletagobserver.h"
#include "kcontrolbaseobject.h"
#include "ktickwidget.h"

#include <QSlider>

class TagSystem;

// The compiled record of a slider.
struct armKSliderData
{
    // Ids of -1 mean that no tag, pen or brush is set. The order and size of these fields form the
    // stored byte layout, so a change here needs matching data and new figures in the assertions
    // below.
    int tagId = -1;
    int textType = 0;
    int maximum = 100;
    int minimum = 0;
    int mainTickInterval = 10;
    int minorTickInterval = 5;
    int tickTextPosition = 1;
    int tickPosition = 0;
    int direction = 0;
    int tickLinePen = -1;    // pool pens and brush
    int tickFontPen = -1;
    int sliderFontPen = -1;
    int groovePen = -1;
    int handleBrush = -1;
    armI18nString text;
    armBool useTick = true;
    armBool useTickText = true;
    armBool useText = false;
    // Fills the fourth byte after three one-byte flags, so decimalShift starts at 576 without a
    // hidden gap whose bytes would be undefined in the stream.
    char padding = 0;
    int decimalShift = 0;
    int removedDigits = 0;
    armKControlBaseObject common;
    int sliderGeometry[4] = {0, 0, 0, 0};  // x, y, width, height in the widget
    int tickGeometry[4] = {0, 0, 0, 0};
};
// The sum: 14 ints make 56 bytes, the text 516 brings 572, flags and padding 576, two ints 584,
// the common part 104 gives 688, and two rectangles of 16 bytes each end at 720.
static_assert(sizeof(armKSliderData) == 720, "slider record size");
static_assert(offsetof(armKSliderData, text) == 56 && offsetof(armKSliderData, useTick) == 572
                  && offsetof(armKSliderData, common) == 584 && offsetof(armKSliderData, sliderGeometry) == 688,
              "slider record layout");

// The groove and handle part of a slider. A drag ends with dragFinished.
class SliderWidget : public QSlider
{
    Q_OBJECT

public:
    // The numbers are stored in the record as textType and checked against the range 0 to 2 on
    // loading, so existing values must keep their meaning.
    enum TextTypeEnum { NumericValue = 0, PercentValue = 1, TextValue = 2 };
    Q_ENUM(TextTypeEnum)

    explicit SliderWidget(QWidget *parent = nullptr);

    // In the setters here the value is stored in either case; now only decides whether the change
    // is painted straight away.
    void setUseText(bool on, bool now);
    void setTextType(TextTypeEnum type, bool now);
    void setDecimalShift(int shift, bool now);
    void setRemoveDigitAfterDecimal(int digits, bool now);
    void setFontPen(const KPen &pen, bool now);
    KPen fontPen() const { return m_fontPen; }
    void setHandleBrush(const KBrush &brush, bool now);
    KBrush handleBrush() const { return m_handleBrush; }
    void setGroovePen(const KPen &pen, bool now);
    KPen groovePen() const { return m_groovePen; }
    void setCompiledText(const armI18nString &text) { m_compiledText = text; }
    armI18nString compiledText() const { return m_compiledText; }

    // The value text: the number, the percentage of the range or the
    // compiled text of the current language.
    QString text() const;

signals:
    // Emitted after a mouse release with the final value, even if it did not change; KSlider
    // filters out a value equal to its current one.
    void dragFinished(int value);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void drawDraggedText(QPainter &painter, const QString &shown, int textWidth, const QRect &handle,
                         const QRect &groove);

    void changed(bool now);

    KPen m_fontPen;
    KPen m_groovePen;
    KBrush m_handleBrush;
    bool m_useText = false;
    TextTypeEnum m_textType = NumericValue;
    int m_decimalShift = 0;
    int m_removedDigits = 0;
    armI18nString m_compiledText;
};

// A slider that shows and sets one tag. A drag or the confirm key writes the
// tag once, in the tag's own type, after the security gate let the operator
// press.
class KSlider : public KControlBaseObject, public SingleTagObserver
{
    Q_OBJECT
    Q_PROPERTY(int tagID READ tagID WRITE setTagID)
    Q_PROPERTY(QString text READ text WRITE setText STORED false)
    Q_PROPERTY(SliderWidget::TextTypeEnum textType READ textType WRITE setTextType)
    Q_PROPERTY(int currentValue READ currentValue WRITE setCurrentValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int mainTickInterval READ mainTickInterval WRITE setMainTickInterval)
    Q_PROPERTY(int minorTickInterval READ minorTickInterval WRITE setMinorTickInterval)
    Q_PROPERTY(bool useTick READ useTick WRITE setUseTick)
    Q_PROPERTY(bool useTickText READ useTickText WRITE setUseTickText)
    Q_PROPERTY(bool useText READ useText WRITE setUseText)
    Q_PROPERTY(bool Simulate READ simulate WRITE setSimulate STORED false)
    Q_PROPERTY(KTickWidget::TickPositionEnum tickPosition READ tickPosition WRITE setTickPosition)
    Q_PROPERTY(KTickWidget::TickTextPositionEnum tickTextPosition READ tickTextPosition WRITE setTickTextPosition)
    Q_PROPERTY(KTickWidget::SliderDirection sliderDirection READ sliderDirection WRITE setSliderDirection)
    Q_PROPERTY(SliderPart sliderPart READ sliderPart WRITE setSliderPart STORED false)
    Q_PROPERTY(int decimalShift READ decimalShift WRITE setDecimalShift)
    Q_PROPERTY(int removeDigitAfterDecimal READ removeDigitAfterDecimal WRITE setRemoveDigitAfterDecimal)

public:
    // Chooses the part that the fill, line and font accessors of KSlider work on. It is a
    // selection for editing and is not part of the record.
    enum SliderPart { Exterior = 0, Tick = 1, Slider = 2 };
    Q_ENUM(SliderPart)

    explicit KSlider(QWidget *parent = nullptr);

    void setTagID(int id);
    QString text() const { return QString(); }
    void setText(const QString &text, bool now = true);
    SliderWidget::TextTypeEnum textType() const { return m_textType; }
    void setTextType(SliderWidget::TextTypeEnum type, bool now = true);
    // The cast loses nothing, because m_current is either clamped between two int limits or set
    // from an int.
    int currentValue() const { return int(m_current); }
    void setCurrentValue(int value);
    int maxValue() const { return m_maximum; }
    void setMaxValue(int value, bool now = true);
    int minValue() const { return m_minimum; }
    void setMinValue(int value, bool now = true);
    int mainTickInterval() const { return m_mainInterval; }
    void setMainTickInterval(int interval, bool now = true);
    int minorTickInterval() const { return m_minorInterval; }
    void setMinorTickInterval(int interval, bool now = true);
    bool useTick() const { return m_useTick; }
    void setUseTick(bool on, bool now = true);
    bool useTickText() const { return m_useTickText; }
    void setUseTickText(bool on, bool now = true);
    bool useText() const { return m_useText; }
    void setUseText(bool on, bool now = true);
    bool simulate() const { return m_simulate; }
    void setSimulate(bool);
    KTickWidget::TickPositionEnum tickPosition() const { return m_tickPosition; }
    void setTickPosition(KTickWidget::TickPositionEnum position, bool now = true);
    KTickWidget::TickTextPositionEnum tickTextPosition() const { return m_tickTextPosition; }
    void setTickTextPosition(KTickWidget::TickTextPositionEnum position, bool now = true);
    KTickWidget::SliderDirection sliderDirection() const { return m_direction; }
    void setSliderDirection(KTickWidget::SliderDirection direction, bool now = true);
    SliderPart sliderPart() const { return m_part; }
    // Changes only the routing. Nothing is repainted, and the pens and brushes already set stay
    // with their parts.
    void setSliderPart(SliderPart part) { m_part = part; }
    int decimalShift() const { return m_decimalShift; }
    void setDecimalShift(int shift, bool now = true);
    int removeDigitAfterDecimal() const { return m_removedDigits; }
    void setRemoveDigitAfterDecimal(int digits, bool now = true);

    // The children belong to this widget. Settings that KSlider also holds, such as the range,
    // should go through its own setters: the export takes them from KSlider's members, and a
    // direct change to a child would not reach the record.
    SliderWidget *sliderWidget() const { return m_slider; }
    KTickWidget *tickWidget() const { return m_tick; }

    KBrush fillBrush() const override;
    void setFillBrush(const KBrush &brush) override;
    KPen linePen() const override;
    void setLinePen(const KPen &pen) override;
    KPen fontPen() const override;
    void setFontPen(const KPen &pen) override;

    QList<int> getTags() override;
    void setTags(QList<int> &tags) override;
    QList<int> getUsedTagId(int kind);

    // Value observer of the link.
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    // Bit changes are ignored, as the slider works on a whole number. The using line that follows
    // keeps QWidget::update() callable, which the three-argument override would otherwise hide.
    void bitupdate(QObject *, const QString &, bool) override {}
    using QWidget::update;

    bool canNavigate() override { return true; }
    // The slider needs a panel of at least 480 x 272 pixels.
    bool runCompile(QStringList &errors, QStringList &warnings);
    bool needFocus() override { return true; }
    void focusIn() override {}
    // Leaving the widget without Apply puts the handle back on the current value.
    void focusOut() override;
    void doNavigationAction(NavigationAction action) override;

    // The slider has no settings stream. Its compiled record carries the
    // places of its two parts and the tick marks already worked out.
    void widgetStreamExport(KDataStream &) override {}
    void widgetStreamImport(KDataStream &) override {}
    // Writes the record and then the tick data; initWidget must read them in the same order.
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

public slots:
    // Writes `value` to the tag unless it is the current value.
    void sliderValueChanged(int value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showCurrentValue();
    void checkSimulationTimer();
    void simulationStep();
    void setSliderOrientation(Qt::Orientation orientation);
    // Splits the widget between the slider strip and the tick strip.
    void layoutParts();

    // Both are created in the constructor with this widget as parent, so Qt deletes them with it.
    SliderWidget *m_slider = nullptr;
    KTickWidget *m_tick = nullptr;
    // These members repeat settings held by the children. Setters compare against them first, so a
    // starting value that differs from the child's would make the first matching call skip the
    // child.
    int m_minimum = 0;
    int m_maximum = 100;
    // Wider than the int limits so that a simulation step near the largest int can be added before
    // it is cut to the maximum.
    qint64 m_current = 0;
    int m_mainInterval = 10;
    int m_minorInterval = 5;
    bool m_useTick = true;
    bool m_useTickText = true;
    bool m_useText = false;
    SliderWidget::TextTypeEnum m_textType = SliderWidget::NumericValue;
    KTickWidget::TickPositionEnum m_tickPosition = KTickWidget::PositionA;
    KTickWidget::TickTextPositionEnum m_tickTextPosition = KTickWidget::Out;
    // Follows from m_direction and is not stored in the record; loading restores it through
    // setSliderDirection.
    Qt::Orientation m_orientation = Qt::Horizontal;
    KTickWidget::SliderDirection m_direction = KTickWidget::Rightward;
    SliderPart m_part = Exterior;
    int m_decimalShift = 0;
    int m_removedDigits = 0;
    bool m_simulate = false;
    bool m_simulationRising = true;
    // Id of the running simulation timer, 0 when there is none. timerEvent compares against it to
    // tell simulation ticks from the base's timers.
    int m_simulationTimer = 0;
    // Set by initWidget and cleared by the next paint, which starts the blink timers.
    bool m_firstPaintPending = false;
};

#endif // KSLIDER_H
