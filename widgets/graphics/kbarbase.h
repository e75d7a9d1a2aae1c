#ifndef KBARBASE_H
#define KBARBASE_H

#include "armbool.h"
#include "communicatorcommand.h"
#include "singletagobserver.h"
#include "kcontrolbaseobject.h"

#include <QTimer>

class TagSystem;

// The compiled record of a bar graph.
struct armKBarBaseData
{
    int tagId = -1;
    int reserved = 0;
    int text = -1;  // pool text
    int textType = 0;
    int maximum = 100;
    int minimum = 0;
    int mainTickInterval = 10;
    int minorTickInterval = 5;
    int tickTextPosition = 1;
    int tickPosition = 0;
    armBool useTick = true;
    armBool useLabel = true;
    armBool useText = true;
    armBool glassEffect = false;
    armBool extraGradient = false;
    char padding[3] = {0, 0, 0};
    int decimalShift = 0;
    int removedDigits = 0;
    armKControlBaseObject common;
};
static_assert(sizeof(armKBarBaseData) == 160, "bar record size");
static_assert(offsetof(armKBarBaseData, useTick) == 40 && offsetof(armKBarBaseData, decimalShift) == 48
                  && offsetof(armKBarBaseData, common) == 56,
              "bar record layout");

// A bar graph of one tag: the value model, the tag binding, the compiled
// record and the number texts. The subclasses lay out and paint along
// their axis. The bar only reads its tag.
class KBarBase : public KControlBaseObject, public SingleTagObserver
{
    Q_OBJECT
    Q_PROPERTY(int tagID READ tagID WRITE setTagID)
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(TextTypeEnum textType READ textType WRITE setTextType)
    Q_PROPERTY(int currentValue READ currentValue WRITE setCurrentValue)
    Q_PROPERTY(int maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(int minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(int mainTickInterval READ mainTickInterval WRITE setMainTickInterval)
    Q_PROPERTY(int minorTickInterval READ minorTickInterval WRITE setMinorTickInterval)
    Q_PROPERTY(bool useTick READ useTick WRITE setUseTick)
    Q_PROPERTY(bool useLabel READ useLabel WRITE setUseLabel)
    Q_PROPERTY(bool useText READ useText WRITE setUseText)
    Q_PROPERTY(bool Simulate READ simulate WRITE setSimulate STORED false)
    Q_PROPERTY(TickTextPositionEnum tickTextPosition READ tickTextPosition WRITE setTickTextPosition)
    Q_PROPERTY(int decimalShift READ decimalShift WRITE setDecimalShift)
    Q_PROPERTY(int removeDigitAfterDecimal READ removeDigitAfterDecimal WRITE setRemoveDigitAfterDecimal)
    Q_PROPERTY(BarSelectPart barSelectPart MEMBER m_selectPart STORED false)
    Q_PROPERTY(BarDirection barDirection READ barDirection WRITE setBarDirection)
    Q_PROPERTY(bool glassEffect READ glassEffect WRITE setGlassEffect)
    Q_PROPERTY(bool extraGradient READ extraGradient WRITE setExtraGradient)
    Q_PROPERTY(QColor barBackColor READ barBackColor WRITE setBarBackColor)

public:
    enum TextTypeEnum { NumericValue = 0, PercentValue = 1, TextValue = 2 };
    Q_ENUM(TextTypeEnum)
    enum TickTextPositionEnum { In = 0, Out = 1 };
    Q_ENUM(TickTextPositionEnum)
    enum BarSelectPart { Bar = 0, Back = 1 };
    Q_ENUM(BarSelectPart)
    enum BarDirection { Forward = 0, Backward = 1 };
    Q_ENUM(BarDirection)

    explicit KBarBase(QWidget *parent = nullptr);

    void setTagID(int id);
    QString text() const { return m_text; }
    void setText(const QString &text);
    TextTypeEnum textType() const { return m_textType; }
    void setTextType(TextTypeEnum type);
    int currentValue() const { return int(m_current); }
    void setCurrentValue(int value);
    int maxValue() const { return m_maximum; }
    virtual void setMaxValue(int value);
    int minValue() const { return m_minimum; }
    virtual void setMinValue(int value);
    int mainTickInterval() const { return m_mainInterval; }
    void setMainTickInterval(int interval);
    int minorTickInterval() const { return m_minorInterval; }
    void setMinorTickInterval(int interval);
    bool useTick() const { return m_useTick; }
    void setUseTick(bool on);
    bool useLabel() const { return m_useLabel; }
    void setUseLabel(bool on);
    bool useText() const { return m_useText; }
    void setUseText(bool on);
    bool simulate() const { return m_simulate; }
    void setSimulate(bool);
    TickTextPositionEnum tickTextPosition() const { return m_tickTextPosition; }
    void setTickTextPosition(TickTextPositionEnum position);
    int decimalShift() const { return m_decimalShift; }
    void setDecimalShift(int shift);
    int removeDigitAfterDecimal() const { return m_removedDigits; }
    void setRemoveDigitAfterDecimal(int digits);
    BarDirection barDirection() const { return m_direction; }
    void setBarDirection(BarDirection direction);
    bool glassEffect() const { return m_glassEffect; }
    void setGlassEffect(bool on);
    bool extraGradient() const { return m_extraGradient; }
    void setExtraGradient(bool on);
    QColor barBackColor() const { return m_backBrush.color(); }
    void setBarBackColor(const QColor &color);
    void setBarBackKBrush(const KBrush &brush);
    KBrush barBackKBrush() const { return m_backKBrush; }

    KBrush fillBrush() const override;
    void setFillBrush(const KBrush &brush) override;

    QList<int> getTags() override;
    void setTags(QList<int> &tags) override;
    QList<int> getUsedTagId(int kind);

    // Value observer of the link.
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    using QWidget::update;

    // The text on the bar and the label texts.
    QString valueText() const;
    QString numberText(qint64 value) const;

    // Where the bar and its parts lie, as laid out for the current size.
    QRect barRect() const { return m_barRect; }
    QRect tickRect() const { return m_tickRect; }
    QRect labelRect() const { return m_labelRect; }
    QRect filledRect() const;
    // Main and minor tick positions along the bar, at most about 300 lines.
    QVector<int> mainTickPositions() const;
    QVector<int> minorTickPositions() const;
    // The value labels that are drawn, far label first.
    struct Label
    {
        QRect rect;
        QString text;
    };
    QVector<Label> tickLabels() const;

    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;
    // The compiled form: the raw record, then the extension (theme back
    // brush and direction). The stream forms use the panel's pool.
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;
    using KControlBaseObject::compileDataExport;
    using KControlBaseObject::initWidget;
    void compileDataExport(KCompiledData *pool, armKBarBaseData *record);
    void initWidget(KCompiledData *pool, const armKBarBaseData &record);
    void barCompileExportExtension(KDataStream &stream);
    void barInitWidgetExtension(KDataStream &stream);

protected:
    virtual Qt::Orientation orientation() const = 0;
    virtual int tickPositionValue() const = 0;
    virtual void setTickPositionValue(int position) = 0;
    // True when the labels sit on the far side of the ticks from the bar's
    // start of the stacking (the first of the two in reading order).
    bool labelsBeforeTicks() const;
    virtual void adjustChildPartsRect() = 0;
    // Width of the label column of a vertical scale.
    int maxWidthOfTickText() const;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    QRect m_barRect;
    QRect m_tickRect;
    QRect m_labelRect;

private slots:
    void timerTriggered();

private:
    void repaintUnlessDisabled();
    void drawTicks(QPainter &painter);
    void drawLabels(QPainter &painter);
    void drawBar(QPainter &painter);
    void drawGradient(QPainter &painter, const QRect &fill);
    void drawBarShadow(QPainter &painter, const QRect &fill);
    void drawHighlight(QPainter &painter);
    void drawValueText(QPainter &painter);
    void tickLines(QVector<int> *main, QVector<int> *minor) const;
    // The scale's and the labels' pen: the line pen, one pixel wide.
    QPen tickPen() const;
    QRect labelAt(int centre, const QString &text) const;
    int labelWidth(const QString &text) const;

    QByteArray m_lastBytes;
    int m_minimum = 0;
    int m_maximum = 100;
    qint64 m_current = 50;
    int m_mainInterval = 10;
    int m_minorInterval = 5;
    bool m_useTick = true;
    bool m_useLabel = true;
    bool m_useText = true;
    TextTypeEnum m_textType = PercentValue;
    QString m_text;
    TickTextPositionEnum m_tickTextPosition = Out;
    int m_decimalShift = 0;
    int m_removedDigits = 0;
    BarDirection m_direction = Forward;
    bool m_glassEffect = true;
    bool m_extraGradient = true;
    QBrush m_backBrush{Qt::gray};
    KBrush m_backKBrush;
    BarSelectPart m_selectPart = Bar;
    bool m_simulate = false;
    bool m_simulationRising = false;
    QTimer m_simulationTimer;
    bool m_firstPaintPending = false;
};

#endif // KBARBASE_H
