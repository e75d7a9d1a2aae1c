/*
 * Shows a tag's value as one of several states. Incoming bytes are decoded, mapped to a state
 * index and passed to slotValueChanged(), which stores the state and signals it; painting then
 * draws the body and the text of the state that beginPaint() returns. The same class writes and
 * reads the compiled record, whose parts must keep one order on both sides, and checks at compile
 * time that the tag's type suits the state table.
 */
#include "klamp.h"

#include "kcompileddata.h"
#include "kdatastream.h"
#include "kmarqueelogic.h"
#include "lamprecords.h"
#include "lampstatepaint.h"
#include "lampstaterecords.h"
#include "recordlimits.h"
#include "tagsystem.h"

#include <QCoreApplication>
#include <QPainter>

namespace {
// Screens of this version and later close a lamp's record with its
// mouse-transparency flag.
const int MouseTransparencyVersion = 59;
}

KLamp::KLamp(QWidget *parent)
    : KControlMultiStateBaseObject(parent, KLampStates::MaxStates), KLampStatesEditing(m_states), m_states(this)
{
}

void KLamp::compileDataExport(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKLampHead head;
    head.tag = tagID();
    head.mappingType = m_mappingType;
    // The count travels in the head because the reader needs it before it can read the states that
    // follow.
    head.statesUsed = m_states.count();
    themeStates().compileDataExport(pool, &head.theme);
    KControlMultiStateBaseObject::compileDataExport(pool, &head.base);
    LampStateRecords::writeRaw(stream, head);
    LampStateRecords::write<armKLampState>(stream, m_states);
    // initWidget() tests the same version; if the two differed, the reader would take a flag that
    // was not written or leave one unread.
    if (stream.KVersion() >= MouseTransparencyVersion)
        stream << testAttribute(Qt::WA_TransparentForMouseEvents);
}

void KLamp::initWidget(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKLampHead head;
    LampStateRecords::readRaw(stream, head);
    // Checked before the cast to the enum and before any member is set, so a rejected record
    // leaves the lamp's settings as they were.
    if (!RecordLimits::inRange(stream, head.mappingType, KMultiStateControlEnums::Numeric,
                               KMultiStateControlEnums::Bitwise))
        return;
    setTagID(head.tag);
    m_mappingType = KMultiStateControlEnums::StateMappingType(head.mappingType);
    KControlMultiStateBaseObject::initWidget(pool, &head.base);
    themeStates().initWidget(pool, &head.theme);
    // Follows the theme's load so that the loaded number is the one bounded: -1 becomes 0, and
    // anything above MaxStates becomes MaxStates.
    themeStates().numberOfStates = qBound(0, themeStates().numberOfStates, int(KLampStates::MaxStates));
    LampStateRecords::read<armKLampState>(stream, head.statesUsed, m_states);
    if (stream.KVersion() >= MouseTransparencyVersion) {
        bool transparent = false;
        stream >> transparent;
        setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
    }
    m_firstPaint = true;
}

int KLamp::stateUpdateWithStateMapping(long long value)
{
    return m_states.stateOf(value, m_mappingType, m_command.dataType);
}

QByteArray KLamp::commandBuffer(int value)
{
    return KMarqueeLogic::commandBuffer(value, m_command.dataType);
}

bool KLamp::checkStateTable(int tagDataType, int states, bool bitwise, QStringList &errors)
{
    const KMarqueeLogic::TagBits type = KMarqueeLogic::tagBits(tagDataType);
    const QString name = QString::fromLatin1(type.name);
    const bool bitTag = name == QLatin1String("bit");
    // Bitwise mapping needs a bit for each state: a 16-bit type passes with 16 states and fails
    // with 17. Bit tags skip this test and meet the two-state limit below, whichever mapping is
    // used.
    if (type.bits < states && bitwise && !bitTag) {
        errors << QCoreApplication::translate("KLamp", "Tag type %1 but there are %2 states for Bitwise")
                      .arg(name)
                      .arg(states);
        return false;
    }
    if (bitTag && states > 2) {
        errors << QCoreApplication::translate("KLamp", "Tag type %1 but there are %2 states").arg(name).arg(states);
        return false;
    }
    return true;
}

bool KLamp::runCompile(QStringList &errors, QStringList &)
{
    TagSystem *tags = tagSystem();
    // Without a tag system the type is -1, and the check still runs with what tagBits() returns
    // for it.
    const int type = tags ? tags->getDataTypeByID(tagID()) : -1;
    return checkStateTable(type, m_states.count(), m_mappingType == KMultiStateControlEnums::Bitwise, errors);
}

void KLamp::setTags(QList<int> &ids)
{
    // The list must hold the activation tag first and the lamp's tag second, as getTags() returns
    // them; any other length changes nothing.
    if (ids.size() != 2)
        return;
    setActivationTag(ids.at(0));
    m_tagId = ids.at(1);
}

QList<int> KLamp::getUsedTagId(int kind)
{
    // Kind 2 asks for the shown tag and kind 3 for the activation tag; any other kind gives an
    // empty list.
    const int id = kind == 2 ? tagID() : kind == 3 ? getActivationTag() : -1;
    if (id == -1)
        return {};
    return {id};
}

void KLamp::update(QObject *, const QString &, const QByteArray &data)
{
    TagSystem *tags = tagSystem();
    if (!tags)
        return;
    QVariant value;
    tags->byteArray2Var(tagID(), data, value);
    // A value that cannot be converted reads as 0, so the lamp then takes the state mapped to 0.
    slotValueChanged(stateUpdateWithStateMapping(value.toLongLong()));
}

void KLamp::bitupdate(QObject *, const QString &, bool value)
{
    // A bit is used directly as the state, false as 0 and true as 1, without the mapping table.
    if (int(value) != currentControlState())
        slotValueChanged(int(value));
}

void KLamp::slotValueChanged(int state)
{
    // Repeated values stop here: states 2, 2, 3 emit statusChanged twice. The new state is stored
    // before the signal, so receivers can already read it.
    if (state == currentControlState())
        return;
    setCurrentControlState(state);
    emit statusChanged(state);
}

void KLamp::paintEvent(QPaintEvent *event)
{
    const int s = LampStatePaint::beginPaint(*this, m_states, m_firstPaint, event);
    // A negative index means there is no state to draw in this pass.
    if (s < 0)
        return;
    runtimePainting(s);
}

void KLamp::runtimePainting(int state)
{
    const armI18nString *text = m_states.entry(state);
    QPainter painter(this);
    LampStatePaint::paintBody(painter, *this, m_states, state);
    // The body is already painted, so a state without a text entry still shows its fill. When
    // paintImageText() returns true, the text layout is skipped.
    if (!text || LampStatePaint::paintImageText(painter, m_states, state))
        return;
    KLampTextLayout::Input input;
    input.text = m_states.getText(state);
    if (input.text.isEmpty())
        return;
    input.font = m_states.stateFont(state);
    input.size = size();
    input.alignment = m_states.textAlignment(state);
    input.customPosition = m_states.textPlacement(state) != 0;
    input.position = m_states.getTextPosition(state);
    // A changed widget font normally schedules another paint, so it is set only when it differs.
    // The painter is already open and keeps its old font; the layout gets the new one through its
    // input.
    if (font() != input.font)
        setFont(input.font);
    m_textLayout.setInput(input);
    painter.setPen(QPen(m_states.paintingTextColor(state)));
    m_textLayout.draw(painter);
}

KBrush KLamp::fillBrush(int state) const
{
    // The base class is named explicitly because a plain fillBrush(state) would call this override
    // again without end.
    return LampStatePaint::stateFill(*this, state, KControlMultiStateBaseObject::fillBrush(state));
}
