/*
 * Steps a tag through a table of states and shows the state that the incoming values name. A press
 * runs the security check and the hold delay, asks nextState() for the target, turns that state's
 * mapping text into a number and emits it as a write action. Values come back through update() or
 * bitupdate() and end in slotValueChanged(), which changes the shown state. Texts, icons and
 * mapping values live in m_states, while fills and lines belong to the control base. initWidget()
 * has to read the stream in the order compileDataExport() writes it: head, state records, read
 * tag.
 */
#include "kmultistatebutton.h"

#include "buttonpress.h"
#include "kactionioaccessparameterhelper.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "klamp.h"
#include "kmarqueelogic.h"
#include "lamprecords.h"
#include "lampstaterecords.h"
#include "lampstatepaint.h"
#include "recordlimits.h"
#include "statebody.h"
#include "tagsystem.h"

#include <QPainter>

// m_states is a member and so is constructed after the bases: the editing base is handed it before
// it exists and must not call into it from its own constructor.
KMultiStateButton::KMultiStateButton(QWidget *parent)
    : KControlMultiStateBaseObject(parent, KLampStates::MaxStates)
    , KLampStatesEditing(m_states)
    , m_states(this)
{
    // With two states and the default Increase, nextState() alternates between 0 and 1.
    m_states.setCount(2);
}

void KMultiStateButton::setTagID(int id)
{
    ButtonPress::setWriteTag(this, id, m_writeTag, m_writeCommand);
}

void KMultiStateButton::setReadTagID(int id)
{
    m_readTag = id;
    ButtonPress::readCommand(this, m_readTag, m_readCommand);
}

void KMultiStateButton::setSimulate(bool)
{
    const int next = nextState();
    KColorThemeMultiStateWidget::setCurrentControlState(next);
    emit statusChanged(next);
}

void KMultiStateButton::compileDataExport(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKMultiStateButtonHead head;
    head.writeTag = m_writeTag;
    head.mappingType = m_mappingType;
    head.statesUsed = m_states.count();
    head.delayActionTime = getDelayActionTime();
    head.confirmActionTime = getConfirmActionTime();
    head.useActionConfirm = useActionConfirm();
    head.changeStateType = m_changeStateType;
    themeStates().compileDataExport(pool, &head.theme);
    KControlMultiStateBaseObject::compileDataExport(pool, &head.base);
    LampStateRecords::writeRaw(stream, head);
    LampStateRecords::write<armKMultiStateButtonState>(stream, m_states);
    // -1 stands for "same as the write tag": with write tag 7, a read tag of 7 is stored as -1 and
    // a read tag of 9 as 9. An unset read tag is -1 as well, so it comes back as the write tag.
    stream << qint32(m_readTag == m_writeTag ? -1 : m_readTag);
}

void KMultiStateButton::initWidget(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKMultiStateButtonHead head;
    LampStateRecords::readRaw(stream, head);
    // Both enum values are checked before anything is stored, so a head that fails leaves the
    // control's settings as they were.
    if (!RecordLimits::inRange(stream, head.mappingType, KMultiStateControlEnums::Numeric,
                               KMultiStateControlEnums::Bitwise)
        || !RecordLimits::inRange(stream, head.changeStateType, Increase, Reverse))
        return;
    setTagID(head.writeTag);
    m_mappingType = KMultiStateControlEnums::StateMappingType(head.mappingType);
    setDelayActionTime(head.delayActionTime);
    setConfirmActionTime(head.confirmActionTime);
    setUseActionConfirm(head.useActionConfirm);
    m_changeStateType = ChangeStateType(head.changeStateType);
    KControlMultiStateBaseObject::initWidget(pool, &head.base);
    themeStates().initWidget(pool, &head.theme);
    // The count has just come from the stream, so it is held to 0..MaxStates before it is used
    // further.
    themeStates().numberOfStates = qBound(0, themeStates().numberOfStates, int(KLampStates::MaxStates));
    LampStateRecords::read<armKMultiStateButtonState>(stream, head.statesUsed, m_states);
    // Makes the next paint start the blinking and drop the cached text image, see
    // LampStatePaint::beginPaint().
    m_firstPaint = true;
    if (head.useActionConfirm)
        ButtonPress::addHoldDelayBar(this);
    qint32 readTag = -1;
    stream >> readTag;
    // Needs the write tag set above, which replaces a stored -1.
    setReadTagID(readTag == -1 ? m_writeTag : readTag);
}

// With n = 3, Increase gives 0, 1, 2, 0; Decrease gives 0, 2, 1, 0; Reverse gives 0, 1, 2, 1, 0.
// The state s may also equal n, which is how KLampStates::stateOf() says that no state matches:
// Increase then goes to 0, Decrease to n - 1, and Reverse to 0 on the way up or n - 1 on the way
// down.
int KMultiStateButton::nextState(int type, int s, int n, bool &upward)
{
    switch (type) {
    case Increase:
        return s + 1 >= n ? 0 : s + 1;
    case Decrease:
        return s - 1 < 0 ? n - 1 : s - 1;
    case Reverse:
        if (upward) {
            if (s == n)
                return 0;
            if (s == n - 1) {
                upward = false;
                return n - 2;
            }
            return s + 1;
        }
        if (s == n)
            return n - 1;
        if (s == 0) {
            upward = true;
            return 1;
        }
        return s - 1;
    default:
        return -1;
    }
}

// Under Reverse a call can turn m_upward, so this is no plain query: call it once for each step.
int KMultiStateButton::nextState()
{
    // With separate tags the shown state need not follow what was written, so the step starts from
    // the last written state. That is 0 at first, and Increase then writes state 1 whatever is
    // shown.
    const int s = m_writeTag != m_readTag ? m_lastWrittenState : currentControlState();
    return nextState(m_changeStateType, s, m_states.count(), m_upward);
}

// The text "5" writes 5 in Numeric mapping and 1 << 5 = 32 in Bitwise. Text that is no number
// counts as 0, which in Bitwise names bit 0 and writes 1.
qint32 KMultiStateButton::writtenValue(int mappingType, const QString &mappingValue)
{
    const qint64 number = mappingValue.toLongLong();
    if (mappingType != KMultiStateControlEnums::Bitwise)
        return qint32(number);
    // Bits 32 and up leave nothing in the low 32 bits.
    return number >= 0 && number < 32 ? qint32(quint32(1) << number) : 0;
}

QByteArray KMultiStateButton::commandBuffer(int value)
{
    return KMarqueeLogic::commandBuffer(value, m_readCommand.dataType);
}

void KMultiStateButton::sendWriteDataKAction()
{
    // Reverse with one state, or an unknown step type, names no state.
    const int next = nextState();
    if (next < 0 || next >= m_states.count())
        return;
    const int link = ButtonPress::linkOf(this, m_writeTag);
    if (link == -1)
        return;
    // mappingValues() is padded to at least the state count, so at(next) is in range after the
    // check above.
    const qint32 value = writtenValue(m_mappingType, mappingValues().at(next));
    emit KActionSignal(
        KActionIOAccessParameterHelper::packWriteDataKActionMap(&m_writeCommand, commandBuffer(value), link));
    // Stored only once the write is emitted, so a press without a link does not move the last
    // written state.
    m_lastWrittenState = next;
}

bool KMultiStateButton::runCompile(QStringList &errors, QStringList &)
{
    TagSystem *tags = ButtonPress::tagsOf(this);
    const int type = tags ? tags->getDataTypeByID(m_writeTag) : -1;
    return KLamp::checkStateTable(type, m_states.count(), m_mappingType == KMultiStateControlEnums::Bitwise, errors);
}

void KMultiStateButton::setTags(QList<int> &ids)
{
    // Two ids mean one tag for both writing and reading; three follow the order of getTags(). A
    // list of another size changes nothing.
    if (ids.size() == 2) {
        setActivationTag(ids.at(0));
        m_writeTag = m_readTag = ids.at(1);
    } else if (ids.size() == 3) {
        setActivationTag(ids.at(0));
        m_writeTag = ids.at(1);
        m_readTag = ids.at(2);
    }
}

QList<int> KMultiStateButton::getUsedTagId(int kind)
{
    // Kind 1 asks for the read tag, 2 for the write tag and 3 for the activation tag. Another
    // kind, or a tag that is not set, gives an empty list.
    const int id = kind == 1 ? m_readTag : kind == 2 ? m_writeTag : kind == 3 ? getActivationTag() : -1;
    if (id == -1)
        return {};
    return {id};
}

void KMultiStateButton::update(QObject *, const QString &, const QByteArray &data)
{
    TagSystem *tags = ButtonPress::tagsOf(this);
    if (!tags)
        return;
    QVariant value;
    tags->byteArray2Var(m_writeTag, data, value);
    slotValueChanged(m_states.stateOf(value.toLongLong(), m_mappingType, m_readCommand.dataType));
}

void KMultiStateButton::bitupdate(QObject *, const QString &, bool value)
{
    // A bit is the state number itself, 0 or 1, without the mapping values. While the button is
    // held down, reports are dropped.
    if (int(value) == currentControlState() || m_pressed)
        return;
    slotValueChanged(int(value));
}

bool KMultiStateButton::isReadonce()
{
    TagSystem *tags = ButtonPress::tagsOf(this);
    return tags && tags->isReadOnce(m_writeTag);
}

bool KMultiStateButton::isBitType()
{
    TagSystem *tags = ButtonPress::tagsOf(this);
    return tags && tags->isBitType(m_writeTag);
}

void KMultiStateButton::slotValueChanged(int state)
{
    // Stops here on an unchanged state, so repeated values from the tag emit no statusChanged.
    if (state == currentControlState())
        return;
    KColorThemeMultiStateWidget::setCurrentControlState(state);
    emit statusChanged(state);
}

void KMultiStateButton::mousePressEvent(QMouseEvent *)
{
    m_pressed = true;
    m_passed = askSecurityPass();
    // If the delay still has to run, the press ends here and delayLabelTimeUp() runs it again
    // later.
    if (!m_passed || !delayInputProcess())
        return;
    ButtonPress::beep();
    sendWriteDataKAction();
}

void KMultiStateButton::mouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
    stopProcess();
    // Clears the flag so that the next press has to wait out its own delay.
    if (m_passed && delayElapsed())
        setDelayElapsed(false);
}

void KMultiStateButton::delayLabelTimeUp()
{
    // Set before the press is repeated, because that press asks delayInputProcess() again. The
    // repeated press carries a null event, so mousePressEvent() must not use its argument.
    setDelayElapsed(true);
    mousePressEvent(nullptr);
}

void KMultiStateButton::paintEvent(QPaintEvent *event)
{
    const int s = LampStatePaint::beginPaint(*this, m_states, m_firstPaint, event);
    if (s < 0)
        return;
    const armI18nString *text = m_states.entry(s);
    // Opened only after beginPaint(), which may paint the null state on this widget itself; Qt
    // allows one active painter per device.
    QPainter painter(this);
    const int inset = LampStatePaint::paintBody(painter, *this, m_states, s);
    // A control without states arrives here with state 0 and no text entry: its body is painted
    // and nothing else.
    if (!text || LampStatePaint::paintImageText(painter, m_states, s))
        return;
    const QString shown = m_states.getText(s);
    if (shown.isNull())
        return;
    const int alignment = m_states.textAlignment(s);
    const QFont textFont = m_states.stateFont(s);
    // QWidget::setFont() can cause another repaint, so it is called only when the font differs.
    if (font() != textFont)
        setFont(textFont);
    painter.setFont(textFont);
    painter.setPen(QPen(m_states.paintingTextColor(s)));
    // A compiled record can hold any alignment number; one outside 0 to 8, such as 12, is drawn as
    // 4.
    StateBody::drawPlacedText(painter, *this, shown, alignment >= 0 && alignment <= 8 ? alignment : 4,
                              m_states.textPlacement(s), m_states.getTextPosition(s), inset);
}

KBrush KMultiStateButton::fillBrush(int state) const
{
    return LampStatePaint::stateFill(*this, state, KControlMultiStateBaseObject::fillBrush(state));
}
