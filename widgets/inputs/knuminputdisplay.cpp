/*
 * Shows a tag's number, with scale, offset and limits that are either constants or read from tags
 * of their own. Link data enters through update(), which sorts it by command key: a changed scale
 * or offset, or a changed limit while range colouring is on, shows the cached value again, and
 * data matching none of these goes to showValue(). That formats the text and sets the alarm
 * colour, and paintEvent() lays the text out and draws it. tagOfCommand() tells which commands are
 * in use, and the command and link methods build on it. The record has one field order, shared by
 * compileDataExport() and initWidget().
 */
#include "knuminputdisplay.h"

#include "abstractservicefactory.h"
#include "abstractsystemvariable.h"
#include "kactionioaccessparameterhelper.h"
#include "kdatastream.h"
#include "recordlimits.h"
#include "tagsystem.h"

#include <QPainter>

using namespace NumberDisplayFormat;

namespace {

constexpr int TextMargin = 5;
const QString sampleDigits = QStringLiteral("123456789123456789");

// What a display shows before its first value: the project's default
// text, unless that reads as a number (as the usual "0" does), which would
// pass for a value read from the device.
QString noValueText()
{
    // With no factory or no variables the text stays empty; it then fails the number test and is
    // returned empty.
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    AbstractSystemVariable *variables = services ? services->abstractSystemVariable() : nullptr;
    const QString text =
        variables ? variables->systemVariableStringData(QStringLiteral("num_widget_default_value")) : QString();
    bool number = false;
    text.toDouble(&number);
    return number ? QString() : text;
}

} // namespace

KNumInputDisplay::KNumInputDisplay(QWidget *parent) : KTextInputDisplay(parent)
{
}

KNumInputDisplay::~KNumInputDisplay() = default;

// --- record ----------------------------------------------------------------

void KNumInputDisplay::compileDataExport(KDataStream &stream)
{
    KTextInputDisplay::compileDataExport(stream);
    // getNumType() works the kind out anew from the tag when a project is open, so the record gets
    // the current one.
    stream << getNumType() << m_layout.totalDigits << m_layout.floatPos << int(getInputRangeType())
           << m_layout.zeroFill << m_layout.baseSystem;
    // Each flag goes ahead of what it governs, since the reader must know whether a tag ID or a
    // constant follows.
    stream << m_useDynamicScale;
    if (m_useDynamicScale)
        stream << m_tagScaleId;
    else
        stream << m_tagScale;
    stream << m_useDynamicOffset;
    if (m_useDynamicOffset)
        stream << m_tagOffsetId;
    else
        stream << m_tagOffset;
    stream << m_enableChangeColor << m_changeColorIndex << m_useDynamicRange;
    if (m_useDynamicRange)
        stream << m_minTag << m_maxTag;
    else
        stream << m_limits.minValue << m_limits.maxValue << m_limits.minFltValue << m_limits.maxFltValue;
}

void KNumInputDisplay::initWidget(KDataStream &stream)
{
    // The base class's fields come first in the stream, and every read below must keep the order
    // and types of compileDataExport().
    KTextInputDisplay::initWidget(stream);
    // The digit counts are read into locals and reach m_layout only after both pass the range
    // check; a failure leaves the old counts in place and the rest of the record unread.
    int rangeType = Constant;
    int totalDigits = 0;
    int floatPos = 0;
    stream >> m_numType >> totalDigits >> floatPos >> rangeType >> m_layout.zeroFill >> m_layout.baseSystem;
    // The layout's digits size the texts drawn.
    if (!RecordLimits::inRange(stream, totalDigits, 0, RecordLimits::MaxDigits)
        || !RecordLimits::inRange(stream, floatPos, 0, RecordLimits::MaxDigits))
        return;
    m_layout.totalDigits = totalDigits;
    m_layout.floatPos = floatPos;
    // Any number other than Variable is taken as Constant.
    setInputRangeType(rangeType == Variable ? Variable : Constant);
    m_useDynamicScale = false;
    // Streams up to version 88 carry no such flag: the constant follows at once, and reading a
    // flag there would shift all later fields.
    if (stream.KVersion() > 88)
        stream >> m_useDynamicScale;
    if (m_useDynamicScale) {
        stream >> m_tagScaleId;
        // Called to build the command in advance. The flag and the ID must be read before this,
        // because tagOfCommand() looks at both.
        commandAt(ScaleCommand);
    } else {
        stream >> m_tagScale;
    }
    m_useDynamicOffset = false;
    if (stream.KVersion() > 88)
        stream >> m_useDynamicOffset;
    if (m_useDynamicOffset) {
        stream >> m_tagOffsetId;
        commandAt(OffsetCommand);
    } else {
        stream >> m_tagOffset;
    }
    stream >> m_enableChangeColor >> m_changeColorIndex >> m_useDynamicRange;
    if (m_useDynamicRange) {
        stream >> m_minTag >> m_maxTag;
        commandAt(MaxCommand);
        commandAt(MinCommand);
    } else {
        stream >> m_limits.minValue >> m_limits.maxValue >> m_limits.minFltValue >> m_limits.maxFltValue;
    }
}

// --- compile checks ----------------------------------------------------------

bool KNumInputDisplay::runCompile(QStringList &errors, QStringList &)
{
    bool passed = checkReadTag(errors);
    const QString name = objectName();
    // Notes a message and lets the checks go on, so one run can report several problems.
    auto fail = [&](const QString &message) {
        errors << message;
        passed = false;
    };
    if (getNotifyTag() > 0 && getUseNotifyTag() && linkOf(getNotifyTag()) == -1)
        fail(tr("Control %1 has invalid notifcation Tag ID (%2)!").arg(name).arg(getNotifyTag()));
    TagSystem *tags = tagSystem();
    if (m_useDynamicRange) {
        if (m_maxTag == -1)
            fail(tr("Control %1 has invalid Max Tag ID (%2)!").arg(name).arg(m_maxTag));
        else if (TagSystem::isNotNormalTag(m_maxTag))
            fail(tr("Control %1 has invalid Max Tag ID (%2), the system not allow the max tag to be system tag or "
                    "recipe tag.")
                     .arg(name)
                     .arg(m_maxTag));
        if (m_minTag == -1)
            fail(tr("Control %1 has invalid Min Tag ID (%2)!").arg(name).arg(m_minTag));
        else if (TagSystem::isNotNormalTag(m_minTag))
            fail(tr("Control %1 has invalid Min Tag ID (%2), the system not allow the min tag to be system tag or "
                    "recipe tag.")
                     .arg(name)
                     .arg(m_minTag));
        const int valueTag = getValueTagRead();
        // Limits are compared with the value read, so they need its data type; without a tag
        // system the types are unknown and this check is skipped.
        if (tags
            && (tags->getDataTypeByID(m_maxTag) != tags->getDataTypeByID(valueTag)
                || tags->getDataTypeByID(m_minTag) != tags->getDataTypeByID(valueTag)))
            fail(tr("The data types of max/min and read tag are not the same!"));
    }
    if (m_useDynamicScale) {
        if (m_tagScaleId == -1)
            fail(tr("Control %1 has invalid scale tag ID (%2)!").arg(name).arg(m_tagScaleId));
        else if (TagSystem::isNotNormalTag(m_tagScaleId))
            fail(tr("Control %1 has invalid scale tag ID (%2), a scale tag may be neither a system tag nor a recipe "
                    "tag.")
                     .arg(name)
                     .arg(m_tagScaleId));
    }
    if (m_useDynamicOffset && (m_tagOffsetId == -1 || TagSystem::isNotNormalTag(m_tagOffsetId))) {
        fail(tr("Control %1 has invalid offset tag ID (%2), an offset tag must be a tag of a link.")
                 .arg(name)
                 .arg(m_tagOffsetId));
    }
    return passed;
}

// --- kinds -------------------------------------------------------------------

int KNumInputDisplay::getNumType()
{
    TagSystem *tags = tagSystem();
    // Without a project or tag system the kind from the record stands. Otherwise it follows the
    // tag's data type and is stored, and takeLimit() later relies on the stored kind.
    if (getProject_ptr().isEmpty() || !tags)
        return m_numType;
    m_numType = writeKind(tags->getDataTypeByID(getValueTagRW()));
    return m_numType;
}

int KNumInputDisplay::getReadNumType()
{
    TagSystem *tags = tagSystem();
    if (getProject_ptr().isEmpty() || !tags)
        return SignedInteger;
    return readKind(tags->getDataTypeByID(getValueTagRead()));
}

void KNumInputDisplay::setBaseSystem(QString base)
{
    m_layout.baseSystem = base;
    // The class has an update() of its own with other parameters, which hides QWidget's, so the
    // repaint must be asked for by its qualified name.
    if (!isPanelRuntime())
        QWidget::update();
}

void KNumInputDisplay::setTotalDigits(int digits)
{
    m_layout.totalDigits = digits;
    QWidget::update();
}

void KNumInputDisplay::setFloatPos(int digits)
{
    m_layout.floatPos = digits;
    QWidget::update();
}

void KNumInputDisplay::setFlagZeroFill(bool on)
{
    m_layout.zeroFill = on;
    QWidget::update();
}

// --- commands ----------------------------------------------------------------

int KNumInputDisplay::tagOfCommand(int index) const
{
    // Gives -1 for a command not in use. A stored ID can be negative too, so callers test for >=
    // 0.
    switch (index) {
    case ValueCommand:
        return getValueTagRead();
    case MaxCommand:
        return m_useDynamicRange ? m_maxTag : -1;
    case MinCommand:
        return m_useDynamicRange ? m_minTag : -1;
    case ScaleCommand:
        return m_useDynamicScale ? m_tagScaleId : -1;
    case OffsetCommand:
        return m_useDynamicOffset ? m_tagOffsetId : -1;
    default:
        return -1;
    }
}

int KNumInputDisplay::numberOfCommunicateCommand()
{
    // A valid read tag with just a dynamic offset set to a valid tag gives 2.
    int count = getValueTagRead() >= 0 ? 1 : 0;
    for (int index = MaxCommand; index <= OffsetCommand; ++index)
        count += tagOfCommand(index) >= 0 ? 1 : 0;
    return count;
}

CommunicatorCommand *KNumInputDisplay::commandAt(int index)
{
    if (index == ValueCommand)
        return KTextInputDisplay::commandAt(0);
    if (index < MaxCommand || index > OffsetCommand)
        return nullptr;
    // A command not in use gives the next one, so that the link's count of
    // commands walks over those in use; the offset command always answers.
    if (index < OffsetCommand && tagOfCommand(index) < 0)
        return commandAt(index + 1);
    // Built at the first request and owned by this object. The value command lives in the base
    // class, so the slots here start at MaxCommand.
    std::unique_ptr<CommunicatorCommand> &command = m_limitCommands[index - MaxCommand];
    if (!command)
        command = std::make_unique<CommunicatorCommand>(commandOfTag(tagOfCommand(index)));
    return command.get();
}

bool KNumInputDisplay::isCommandKey(int index, const QString &key)
{
    // The tag is tested first because commandAt() answers for an unused command with the next one
    // in use, whose key would then match under the wrong index.
    return tagOfCommand(index) >= 0 && commandAt(index)->stringKey() == key;
}

bool KNumInputDisplay::hadLinkData(int linkId)
{
    // The tag written to may belong to another link than the one read, so it counts as well.
    if (getValueTagRW() >= 0 && linkOf(getValueTagRW()) == linkId)
        return true;
    for (int index = ValueCommand; index <= OffsetCommand; ++index) {
        const int tag = tagOfCommand(index);
        if (tag >= 0 && linkOf(tag) == linkId)
            return true;
    }
    return false;
}

QStringList KNumInputDisplay::keys(int linkId)
{
    QStringList result;
    for (int index = ValueCommand; index <= OffsetCommand; ++index) {
        const int tag = tagOfCommand(index);
        if (tag < 0 || TagSystem::isNotNormalTag(tag) || linkOf(tag) != linkId)
            continue;
        TagSystem *tags = tagSystem();
        bool ok = false;
        const CommunicatorCommand command = tags ? tags->getCommunicatorCommandByIndex(tag, ok) : CommunicatorCommand();
        // A tag the tag system cannot give a command for is left out of the list.
        if (ok)
            result << command.stringKey();
    }
    return result;
}

QList<int> KNumInputDisplay::MultiConnectInterfaceTags()
{
    QList<int> tags;
    for (int index = ValueCommand; index <= OffsetCommand; ++index) {
        const int tag = tagOfCommand(index);
        if (tag >= 0)
            tags << tag;
    }
    // A tag serving two commands appears twice.
    return tags;
}

// --- values ------------------------------------------------------------------

void KNumInputDisplay::update(QObject *, const QString &key, const QByteArray &data)
{
    TagSystem *tags = tagSystem();
    // Without a tag system every test here fails and the data reaches showValue(), which then
    // shows the no-data text.
    if (tags && isCommandKey(MaxCommand, key)) {
        // takeLimit() comes first in the condition so that the limit is stored even with colouring
        // off. Limits affect only the colour, so without colouring the value need not be shown
        // again.
        if (takeLimit(m_maxTag, data, m_limits.maxFltValue, m_limits.maxValue) && m_enableChangeColor)
            readAgain();
        return;
    }
    if (tags && isCommandKey(MinCommand, key)) {
        if (takeLimit(m_minTag, data, m_limits.minFltValue, m_limits.minValue) && m_enableChangeColor)
            readAgain();
        return;
    }
    if (tags && isCommandKey(ScaleCommand, key)) {
        QVariant scale;
        tags->byteArray2Var(m_tagScaleId, data, scale);
        // The link delivers the same scale again and again; stopping here spares formatting the
        // value anew each time.
        if (scale.toDouble() == m_tagScale)
            return;
        m_tagScale = scale.toDouble();
        readAgain();
        return;
    }
    if (tags && isCommandKey(OffsetCommand, key)) {
        QVariant offset;
        tags->byteArray2Var(m_tagOffsetId, data, offset);
        if (offset.toInt() == m_tagOffset)
            return;
        m_tagOffset = offset.toInt();
        readAgain();
        return;
    }
    showValue(data);
}

bool KNumInputDisplay::takeLimit(int tag, const QByteArray &data, QString &floatLimit, qint64 &integerLimit)
{
    QVariant value;
    // The tag system is used unchecked, so callers must have made sure that there is one, as
    // update() does.
    tagSystem()->byteArray2Var(tag, data, value);
    // Limits of float kinds are kept and compared as text, others as 64-bit integers. The result
    // tells whether the limit changed: with 100 stored, 100 gives false, while 120 is stored and
    // gives true.
    if (isFloatKind(m_numType)) {
        if (value.toString() == floatLimit)
            return false;
        floatLimit = value.toString();
        return true;
    }
    if (value.toLongLong() == integerLimit)
        return false;
    integerLimit = value.toLongLong();
    return true;
}

void KNumInputDisplay::showValue(const QByteArray &data)
{
    TagSystem *tags = tagSystem();
    // Empty data means there is no value to show; the fill colour stays as the last value left it.
    if (data.isEmpty() || !tags) {
        setShownText(noDataText());
        QWidget::update();
        return;
    }
    const int tag = getValueTagRead();
    const int dataType = tags->getDataTypeByID(tag);
    QVariant device;
    tags->byteArray2Var(tag, data, device);
    const QVariant shown = shownValue(device, dataType, m_tagScale, m_tagOffset);
    setShownText(valueText(shown, dataType, m_layout.baseSystem, m_layout.floatPos));
    if (m_enableChangeColor) {
        // The range is checked on the scaled and offset value, not on the raw one from the device,
        // so limits are meant in the units shown.
        m_outOfRange = NumberDisplayFormat::isOutOfRange(shown, dataType, m_limits);
        applyRangeColour();
    }
    scheduleRepaint();
}

void KNumInputDisplay::readAgain()
{
    // The value the link last read: a device read here would hold the GUI
    // thread behind the link's own poll and retries when the device is silent.
    QByteArray buffer;
    // The buffer is a local passed by address and read right after the signal, so the receiver
    // must run directly, within the emit. If nothing fills it, showValue() gets empty data and
    // shows the no-data text.
    emit KActionSignal(KActionIOAccessParameterHelper::packCachedReadDataKActionMap(
        commandAt(ValueCommand), &buffer, linkOf(getValueTagRead())));
    showValue(buffer);
}

void KNumInputDisplay::applyRangeColour()
{
    if (m_outOfRange) {
        // The normal fill is saved once, at the first value out of range; without the flag a
        // second such value would save the alarm colour as the normal one. With limits 0 to 100,
        // the values 120, 130 and 90 save and recolour, change nothing, and restore.
        if (!m_fillSaved) {
            m_savedFill = fillBrush();
            m_fillSaved = true;
        }
        // Starts from the saved fill so that only its colour is replaced.
        KBrush alarm = m_savedFill;
        alarm.setKColor(KColor(themeBaseColor(m_changeColorIndex)));
        // Setting the brush only when it differs avoids needless changes while values keep
        // arriving out of range.
        if (fillBrush() != alarm)
            setFillBrush(alarm);
    } else if (m_fillSaved && fillBrush() != m_savedFill) {
        setFillBrush(m_savedFill);
    }
}

// --- keyboard and painting ---------------------------------------------------

QMap<QString, QVariant> KNumInputDisplay::keyboardRequest()
{
    QMap<QString, QVariant> info = KTextInputDisplay::keyboardRequest();
    // Float limits go to the keyboard as text and integer ones as 64-bit numbers, the forms in
    // which they are kept.
    if (isFloatKind(getNumType())) {
        info.insert(QStringLiteral("maxValue"), m_limits.maxFltValue);
        info.insert(QStringLiteral("minValue"), m_limits.minFltValue);
    } else {
        info.insert(QStringLiteral("maxValue"), qint64(m_limits.maxValue));
        info.insert(QStringLiteral("minValue"), qint64(m_limits.minValue));
    }
    info.insert(QStringLiteral("BaseSystem"), m_layout.baseSystem);
    info.insert(QStringLiteral("FltPos"), m_layout.floatPos);
    info.insert(QStringLiteral("TagScale"), m_tagScale);
    info.insert(QStringLiteral("TagOffset"), m_tagOffset);
    return info;
}

void KNumInputDisplay::paintEvent(QPaintEvent *)
{
    startBlinkingOnce();
    QPainter painter(this);
    paintFrameParts(painter);

    QString shown = text();
    // A design-time sample: 4 total digits give "6789", and more than 18 give the whole sample. On
    // the panel an empty text stays empty.
    if (shown.isEmpty() && !isPanelRuntime())
        shown = sampleDigits.right(qMax(0, m_layout.totalDigits));  // as many as the display has
    // Must be set before layOut(), which receives it as part of the layout.
    m_layout.emptyText = noValueText();
    m_displayText = layOut(shown, getReadNumType(), m_layout);

    // The margin lies inside the frame: a width of 100 with a frame inset of 2 gives a display
    // from 2 to 97 and text from 7 to 92.
    const QRect textRect = getDisplayRect(currentLinePen().pen().width())
                               .adjusted(TextMargin, TextMargin, -TextMargin, -TextMargin);
    painter.setPen(fontPen(textRect));
    // Set before the text cache draws, because its entries are looked up by the painter's font.
    painter.setFont(font());
    // The number of stars follows the digit setting and not the value, so with 6 digits both 42
    // and an empty value show six stars.
    const QString drawn = getUseStarChar() ? QString(qMax(0, m_layout.totalDigits), QLatin1Char('*')) : m_displayText;
    m_textCache.draw(painter, textRect, hAlign() | vAlign(), drawn);
}
