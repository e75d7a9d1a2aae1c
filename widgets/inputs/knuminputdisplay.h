/*
 * Turns the bytes a tag delivers into a formatted number, building on the text display for the
 * frame, the touch handling and the basic keyboard request. The value, both limits, the scale and
 * the offset can each come from a tag, so one display may follow up to five commands, possibly on
 * different links. Their data arrives through the same update() and is told apart by its key. The
 * limits serve both the keyboard and the range colour, so a change to them touches both paths.
 */
#ifndef KNUMINPUTDISPLAY_H
#define KNUMINPUTDISPLAY_H

#include "alignedtextcache.h"
#include "ktextinputdisplay.h"
#include "multiconnectinterface.h"
#include "numberdisplayformat.h"

// Shows a tag's value as a number: scaled by a factor and an offset (fixed
// or read from tags), written in its number base and laid out with a fixed
// digit count and point; limits (fixed or read from tags) go to the
// keyboard and may recolour the display when the value leaves them.
class KNumInputDisplay : public KTextInputDisplay, public MultiConnectInterface
{
    Q_OBJECT
    Q_PROPERTY(QString BaseSystem READ getBaseSystem WRITE setBaseSystem)
    Q_PROPERTY(int minTag READ getMinTag WRITE setMinTag)
    Q_PROPERTY(int maxTag READ getMaxTag WRITE setMaxTag)
    Q_PROPERTY(qint64 minValue READ getMinValue WRITE setMinValue)
    Q_PROPERTY(qint64 maxValue READ getMaxValue WRITE setMaxValue)
    Q_PROPERTY(int numType READ getNumType WRITE setNumType)
    Q_PROPERTY(QString minFltValue READ getMinFltValue WRITE setMinFltValue)
    Q_PROPERTY(QString maxFltValue READ getMaxFltValue WRITE setMaxFltValue)
    Q_PROPERTY(int totalDigits READ getTotalDigits WRITE setTotalDigits)
    Q_PROPERTY(int floatPos READ getFloatPos WRITE setFloatPos)
    Q_PROPERTY(InputRangeType rangeType READ getInputRangeType WRITE setInputRangeType)
    Q_PROPERTY(bool flagZeroFill READ getFlagZeroFill WRITE setFlagZeroFill)
    Q_PROPERTY(double tagScale READ gettagScale WRITE settagScale)
    Q_PROPERTY(int tagOffset READ gettagOffset WRITE settagOffset)
    Q_PROPERTY(int tagScaleId READ gettagScaleId WRITE settagScaleId)
    Q_PROPERTY(int tagOffsetId READ gettagOffsetId WRITE settagOffsetId)
    Q_PROPERTY(bool enableChangeColor READ getEnableChangeColor WRITE setEnableChangeColor)
    Q_PROPERTY(int changeColorIndex READ getChangeColorIndex WRITE setChangeColorIndex)
    Q_PROPERTY(bool useDynamicRange READ getUseDynamicRange WRITE setUseDynamicRange)
    Q_PROPERTY(bool useDynamicScale READ getUseDynamicScale WRITE setUseDynamicScale)
    Q_PROPERTY(bool useDynamicOffset READ getUseDynamicOffset WRITE setUseDynamicOffset)

public:
    // Stored as the single flag constantRange of the layout, so any value other than Constant
    // reads back as Variable.
    enum InputRangeType { Constant = 0, Variable = 1 };
    Q_ENUM(InputRangeType)

    // The commands of commandAt.
    enum CommandIndex { ValueCommand = 0, MaxCommand = 1, MinCommand = 2, ScaleCommand = 3, OffsetCommand = 4 };

    explicit KNumInputDisplay(QWidget *parent = nullptr);
    ~KNumInputDisplay() override;

    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

    // The base check demands ASCII data for normal tags, which a numeric tag does not have. Only
    // its read tag test, checkReadTag, is split off for use by both displays.
    bool runCompile(QStringList &errors, QStringList &warnings) override;

    // Declaring this overload hides QWidget::update(), so a plain repaint inside the class has to
    // be written as QWidget::update() or go through scheduleRepaint().
    void update(QObject *sender, const QString &key, const QByteArray &data) override;
    void bitupdate(QObject *, const QString &, bool) override {}
    int numberOfCommunicateCommand() override;
    // The index follows CommandIndex. The base class keeps the value's command in a private
    // member, so index 0 can be reached only through the base's commandAt, while 1 to 4 belong to
    // this class.
    CommunicatorCommand *commandAt(int index) override;

    bool hadLinkData(int linkId) override;
    QStringList keys(int linkId) override;
    QList<int> MultiConnectInterfaceTags() override;

    bool isOutOfRange() const { return m_outOfRange; }

public slots:
    int getNumType();
    int getReadNumType();
    void setNumType(int kind) { m_numType = kind; }
    QString getBaseSystem() const { return m_layout.baseSystem; }
    void setBaseSystem(QString base);
    int getMinTag() const { return m_minTag; }
    int getMaxTag() const { return m_maxTag; }
    // Only stores the number: no command is looked up and no repaint is asked for, unlike
    // setValueTagRead with isSetCmd set.
    void setMinTag(int tag) { m_minTag = tag; }
    void setMaxTag(int tag) { m_maxTag = tag; }
    qint64 getMinValue() const { return m_limits.minValue; }
    qint64 getMaxValue() const { return m_limits.maxValue; }
    QString getMinFltValue() const { return m_limits.minFltValue; }
    QString getMaxFltValue() const { return m_limits.maxFltValue; }
    // Integer limits are 64 bits wide, so the full signed and unsigned 32-bit ranges fit, for
    // example -2147483648 as well as 4294967295.
    void setMinValue(qint64 value) { m_limits.minValue = value; }
    void setMaxValue(qint64 value) { m_limits.maxValue = value; }
    // Kept as text, a limit such as 0.1 stays digit for digit as entered, which a double cannot
    // represent exactly. The integer limits are separate fields and do not follow a change made
    // here.
    void setMinFltValue(QString value) { m_limits.minFltValue = value; }
    void setMaxFltValue(QString value) { m_limits.maxFltValue = value; }
    int getTotalDigits() const { return m_layout.totalDigits; }
    int getFloatPos() const { return m_layout.floatPos; }
    void setTotalDigits(int digits);
    void setFloatPos(int digits);
    // The text the last paint showed, laid out, before star masking.
    QString displayText() const { return m_displayText; }
    bool getEnableChangeColor() const { return m_enableChangeColor; }
    void setEnableChangeColor(bool on) { m_enableChangeColor = on; }
    int getChangeColorIndex() const { return m_changeColorIndex; }
    void setChangeColorIndex(int index) { m_changeColorIndex = index; }
    // Independent of setUseDynamicRange: this writes a flag inside the layout, the other a member
    // of the display, and neither setter adjusts the other.
    void setInputRangeType(InputRangeType type) { m_layout.constantRange = type == Constant; }
    InputRangeType getInputRangeType() const { return m_layout.constantRange ? Constant : Variable; }
    bool getFlagZeroFill() const { return m_layout.zeroFill; }
    void setFlagZeroFill(bool on);
    double gettagScale() const { return m_tagScale; }
    void settagScale(double scale) { m_tagScale = scale; }
    int gettagOffset() const { return m_tagOffset; }
    void settagOffset(int offset) { m_tagOffset = offset; }
    int gettagScaleId() const { return m_tagScaleId; }
    void settagScaleId(int id) { m_tagScaleId = id; }
    int gettagOffsetId() const { return m_tagOffsetId; }
    void settagOffsetId(int id) { m_tagOffsetId = id; }
    bool getUseDynamicRange() const { return m_useDynamicRange; }
    void setUseDynamicRange(bool on) { m_useDynamicRange = on; }
    // The switch and the tag id are stored separately. Setting an id does not turn the dynamic
    // scale on, and turning it off keeps the id; the offset pair works the same way.
    bool getUseDynamicScale() const { return m_useDynamicScale; }
    void setUseDynamicScale(bool on) { m_useDynamicScale = on; }
    bool getUseDynamicOffset() const { return m_useDynamicOffset; }
    void setUseDynamicOffset(bool on) { m_useDynamicOffset = on; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // The base adds its recipe text keys only when the object's meta-object is exactly that of
    // KTextInputDisplay. Q_OBJECT gives this class its own, so those keys stay out of a numeric
    // request.
    QMap<QString, QVariant> keyboardRequest() override;

private:
    // The tag behind a command index, -1 when that command is not in use.
    int tagOfCommand(int index) const;
    bool isCommandKey(int index, const QString &key);
    // Takes a new limit; true when it changed.
    bool takeLimit(int tag, const QByteArray &data, QString &floatLimit, qint64 &integerLimit);
    void showValue(const QByteArray &data);
    // Reads the value again through the read action and shows it.
    void readAgain();
    void applyRangeColour();

    int m_numType = NumberDisplayFormat::SignedInteger;
    NumberDisplayFormat::Layout m_layout;
    NumberDisplayFormat::Limits m_limits;
    bool m_useDynamicRange = false;
    int m_minTag = -1;
    int m_maxTag = -1;
    // A factor of 1.0 with an offset of 0 leaves the value as it is: 250 stays 250.
    double m_tagScale = 1.0;
    // An int, so a fixed offset can only be a whole number, while the fixed factor may be a
    // fraction.
    int m_tagOffset = 0;
    bool m_useDynamicScale = false;
    int m_tagScaleId = -1;
    bool m_useDynamicOffset = false;
    int m_tagOffsetId = -1;
    bool m_enableChangeColor = false;
    int m_changeColorIndex = 4;
    // Starts as false, so a display that has not received a value yet reports itself as within its
    // limits.
    bool m_outOfRange = false;
    bool m_fillSaved = false;
    KBrush m_savedFill;
    QString m_displayText;
    AlignedTextCache m_textCache;
    // Command index n sits in slot n - 1, so MaxCommand (1) is slot 0 and OffsetCommand (4) is
    // slot 3. The display owns these objects; a pointer taken from a slot dies when that slot is
    // reset.
    std::unique_ptr<CommunicatorCommand> m_limitCommands[4];  // max, min, scale, offset
};

#endif // KNUMINPUTDISPLAY_H
