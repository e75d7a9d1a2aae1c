#ifndef KMARQUEETEXT_H
#define KMARQUEETEXT_H

#include "armrecords.h"
#include "communicatorcommand.h"
#include "connectobserverinterface.h"
#include "kcontrolenums.h"
#include "kcontrolmultistatebaseobject.h"
#include "richtextcontrolinterface.h"
#include "statetextedit.h"

#include <QBasicTimer>
#include <QMap>

class KCompiledData;
class TagSystem;

// The head of the marquee's compiled record; one state record per state follows.
struct armKMarqueeTextHead
{
    int tagId = -1;
    int style = 0;
    int direction = 0;
    int alignment = 0;
    double speed = 0.5;  // seconds per step
    int statesUsed = 1;
    int orientation = Qt::Horizontal;
    int mappingType = KMultiStateControlEnums::Numeric;
    armKColorThemeMultiStateObjectBase_P theme;
    armKControlMultiStateBaseObject base;
};
static_assert(sizeof(armKMarqueeTextHead) == 96, "marquee head size");
static_assert(offsetof(armKMarqueeTextHead, speed) == 16 && offsetof(armKMarqueeTextHead, theme) == 36
                  && offsetof(armKMarqueeTextHead, base) == 48,
              "marquee head layout");

struct armKMarqueeTextState
{
    int mappingValue = 0;  // the value to compare, or the bit number
    armI18nString text;
    armKTMData look;
};
static_assert(sizeof(armKMarqueeTextState) == 580, "marquee state record size");
static_assert(offsetof(armKMarqueeTextState, look) == 520, "marquee state record layout");

// A text chosen by the value of one tag, standing still or running through
// the widget without end, horizontally or vertically. Each state has its own
// text and look; the value picks the state by equality or, bitwise, shows
// every state whose bit is set on one line. The alarm style runs the list
// of triggered alarms instead. It scrolls in the panel runtime, and in the
// editor while simulating.
class KMarqueeText : public KControlMultiStateBaseObject,
                     public ConnectObserverInterface,
                     public RichTextControlInterface
{
    Q_OBJECT
    Q_PROPERTY(MarqueeStyle marqueeStyle READ marqueeStyle WRITE setMarqueeStyle)
    Q_PROPERTY(MarqueeDirection marqueeDirection READ marqueeDirection WRITE setMarqueeDirection)
    Q_PROPERTY(TextAlignment alignment READ alignment WRITE setAlignmentProperty)
    Q_PROPERTY(double speed READ speed WRITE setSpeed)
    Q_PROPERTY(int statesUsed READ statesUsed WRITE setStatesUsed)
    Q_PROPERTY(bool Simulate READ simulate WRITE setSimulate STORED false)
    Q_PROPERTY(int tagID READ tagID WRITE setTagID)
    Q_PROPERTY(Qt::Orientation sliderOrientation READ textOrientation WRITE setTextOrientation)
    Q_PROPERTY(KMultiStateControlEnums::StateMappingType stateMappingType READ stateMappingType WRITE setStateMappingType)
    Q_PROPERTY(QStringList mappingValues READ mappingValues WRITE setMappingValues)
    Q_PROPERTY(QStringList stateTexts READ stateTexts WRITE setStateTexts STORED false DESIGNABLE false)

public:
    enum MarqueeStyle { Static = 0, Marquee = 1, Alarm = 2 };
    Q_ENUM(MarqueeStyle)
    enum MarqueeDirection { DirectionA = 0, DirectionB = 1 };
    Q_ENUM(MarqueeDirection)
    enum TextAlignment { AlignCenter = 0, AlignLeft = 1, AlignRight = 2 };
    Q_ENUM(TextAlignment)

    explicit KMarqueeText(QWidget *parent = nullptr);
    ~KMarqueeText() override;

    // The widget's own refresh: timers and step recomputed, then a repaint.
    void refresh();
    using QWidget::update;

    void initWidget(KDataStream &stream) override;
    // The record is written by the editor: the widget has no stream of its own.
    void compileDataExport(KDataStream &stream) override;
    void widgetStreamExport(KDataStream &) override {}
    void widgetStreamImport(KDataStream &) override {}

    // Value observer.
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *sender, const QString &key, bool value) override;
    CommunicatorCommand *command() override { return &m_command; }
    int numberOfCommunicateCommand() override { return 1; }
    bool testAddressHit(const QString &) override { return true; }
    // (activation tag, shown tag); a list of any other length is ignored.
    QList<int> getTags() override { return {getActivationTag(), m_tagId}; }
    void setTags(QList<int> &tags) override;
    bool isReadonce() override;
    bool isBitType() override;
    CommunicatorCommand *commandAt(int) override { return &m_command; }

    // Takes a tag value: the state it maps to, then the timers.
    void takeValue(qint64 value);
    int stateUpdateWithStateMapping(qint64 value);
    QByteArray commandBuffer(int x) const;
    // The text of a state (-1: the current one); null outside the states.
    QString getText(int state = -1) const;
    // Editor side: the text of a state (-1: the current one) for the
    // current language; ignored outside the states.
    void setText(const QString &text, int state);
    // The alarm text in alarm style, else the state's text.
    QString shownText(int state = -1) const;
    QList<int> activeStates() const { return m_activeStates; }
    bool runCompile(QStringList &errors, QStringList &warnings);

    MarqueeStyle marqueeStyle() const { return m_style; }
    void setMarqueeStyle(MarqueeStyle style);
    MarqueeDirection marqueeDirection() const { return m_direction; }
    void setMarqueeDirection(MarqueeDirection direction);
    TextAlignment alignment() const { return m_alignment; }
    void setAlignment(TextAlignment alignment, bool repaint);
    void setAlignmentProperty(TextAlignment alignment) { setAlignment(alignment, true); }
    int alignmentFlags() const { return m_alignmentFlags; }
    double speed() const { return m_speed; }
    void setSpeed(double seconds);
    int statesUsed() const { return m_statesUsed; }
    // The number of states comes from the compiled record.
    void setStatesUsed(int) {}
    bool simulate() const { return m_simulate; }
    // Toggles the simulation, whatever the value.
    void setSimulate(bool);
    int tagID() const { return m_tagId; }
    void setTagID(int id);
    Qt::Orientation textOrientation() const { return m_orientation; }
    void setTextOrientation(Qt::Orientation orientation);
    KMultiStateControlEnums::StateMappingType stateMappingType() const { return m_mappingType; }
    void setStateMappingType(KMultiStateControlEnums::StateMappingType type) { m_mappingType = type; }
    QStringList mappingValues();
    void setMappingValues(const QStringList &values) { m_mappingValues = values; }
    void importAlarmText(const QString &text) { m_importedText = text; }
    // The compiler's side: one typed text per state, which also gives the
    // number of states the compiled record holds.
    QStringList stateTexts() const { return m_sourceTexts; }
    void setStateTexts(const QStringList &texts);

    int scrollOffset() const { return m_offset; }
    int scrollStep() const { return m_step; }
    int timerInterval() const;
    bool isScrolling() const { return m_scrollTimer.isActive(); }
    bool isSimulating() const { return m_simulationTimer.isActive(); }
    // One tick of the scroll or simulation timer.
    void scrollTick();

    // The text colour, the alternate one and the font of a state (-1: the
    // current one). What the editor set on a used state stands before the
    // compiled value and is compiled.
    KColor fontColor(int state) override;
    KColor bkfontColor(int state) override;
    void setFontColor(KColor &color, int state) override;
    void setBKFontColor(KColor &color, int state) override;
    QFont stateFont(int state) override;
    void setStateFont(QFont &font, int state) override;
    int currentRichTextControlState() override { return currentControlState(); }
    int maxRichTextControlState() override { return m_statesUsed; }
    // The colour the text is drawn in now: the alternate one while the
    // current state's font blink shows its blink phase.
    QColor currentFontColor() const;

public slots:
    void slotValueChanged(int state);

protected:
    void timerEvent(QTimerEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    TagSystem *projectTags();
    void updateTimer();
    void stopTimers();
    int textWidth(const QString &text) const;
    void drawScrolling(QPainter &painter, int state, const QRect &inner, int margin);
    int language() const;
    int validState(int state) const;
    // A used state (-1: the current one), else -1.
    int usedState(int state) const;
    QColor textColor(int state, bool alternate) const;
    QFont shownFont(int state) const;
    // The edits of a used state, null for any other.
    StateTextEdit *edited(int state);
    armI18nString compiledText(KCompiledData *pool, int state);

    int m_tagId = -1;
    CommunicatorCommand m_command;
    int m_statesUsed = 1;
    QList<armI18nString> m_texts;
    QStringList m_mappingValues{QStringLiteral("0")};
    KMultiStateControlEnums::StateMappingType m_mappingType = KMultiStateControlEnums::Numeric;
    QList<int> m_activeStates;
    MarqueeStyle m_style = Static;
    MarqueeDirection m_direction = DirectionA;
    Qt::Orientation m_orientation = Qt::Horizontal;
    TextAlignment m_alignment = AlignCenter;
    int m_alignmentFlags = 0x84;
    double m_speed = 0.5;
    int m_offset = 0;
    int m_step = 0;
    int m_textExtent = 0;
    QBasicTimer m_scrollTimer;
    bool m_simulate = false;
    QBasicTimer m_simulationTimer;
    QString m_importedText;
    QStringList m_sourceTexts;
    QMap<int, StateTextEdit> m_edits;
    bool m_firstPaint = false;
};

#endif // KMARQUEETEXT_H
