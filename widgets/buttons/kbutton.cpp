/*
 * Turns touches into writes of one bit, and the tag's readback into the shown state. A press
 * passes the click delay, the hold delay, the security gate and the confirmation, then picks a
 * target, announces it through statusChanged(int) and starts the write. A release, real or
 * synthetic, finishes the momentary types. Readback enters through update() or bitupdate() and
 * leaves through the same statusChanged(int), which keeps m_lastStatus current and lets a
 * postponed release go.
 */
#include "kbutton.h"

#include "buttonpress.h"
#include "kactionioaccessparameterhelper.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "tagsystem.h"

namespace {

constexpr int SequenceIntervalMs = 300;

} // namespace

KButton::KButton(QWidget *parent) : KControlMultiStateBaseObject(parent, 2), KTwoStateFaceEditing(m_face), m_face(this)
{
    // Qt calls these slots in the order of connection, so m_lastStatus is already new when a
    // pending release is sent. The int overload has to be named because statusChanged also exists
    // for action maps.
    connect(this, qOverload<int>(&KButton::statusChanged), this, &KButton::setLastStatus);
    connect(this, qOverload<int>(&KButton::statusChanged), this, &KButton::checkPendingRelease);
    // As a member the timer is destroyed before the QObject base deletes its children, so the
    // parent does not delete it a second time.
    m_sequenceTimer.setParent(this);
    connect(&m_sequenceTimer, &QTimer::timeout, this, &KButton::seqSendCommand);
    setCurrentControlState(0);
}

KButton::~KButton()
{
    // The button's connections last until the QObject base is destroyed, so the release value can
    // still go out from here.
    if (m_press.pressed)
        mouseReleaseEvent(nullptr);
}

void KButton::setTagID(int id)
{
    ButtonPress::setWriteTag(this, id, m_writeTag, m_writeCommand);
}

void KButton::setReadTagID(int id)
{
    m_readTag = id;
    ButtonPress::readCommand(this, m_readTag, m_readCommand);
}

void KButton::compileDataExport(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKButton record;
    record.writeTag = m_writeTag;
    record.readTag = m_readTag;
    record.onAction = pool->getObjId(m_onAction.exportStringData());
    record.offAction = pool->getObjId(m_offAction.exportStringData());
    record.buttonType = m_type;
    record.delayActionTime = getDelayActionTime();
    record.confirmActionTime = getConfirmActionTime();
    record.useActionConfirm = useActionConfirm();
    record.clickDelay = useClickDelay();
    record.updateImmediately = m_updateImmediately;
    m_face.compileFace(pool, record.face);
    themeStates().compileDataExport(pool, &record.theme);
    KControlMultiStateBaseObject::compileDataExport(pool, &record.base);
    stream.stream()->writeRawData(reinterpret_cast<const char *>(&record), int(sizeof(record)));
}

void KButton::initWidget(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    QByteArray bytes(int(sizeof(armKButton)), '\0');
    // A failed read returns -1, which becomes an empty array rather than a negative size.
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    auto record = recordFromBytes<armKButton>(bytes);
    // Assigned first because setTagID() ignores -1: a record without a write tag would otherwise
    // leave the earlier tag in place.
    m_writeTag = record.writeTag;
    setTagID(record.writeTag);
    setReadTagID(record.readTag == -1 ? record.writeTag : record.readTag);
    m_onAction.setttingContext(pool->getString(record.onAction));
    m_offAction.setttingContext(pool->getString(record.offAction));
    // A number outside the enum, such as 7, falls back to SWITCH.
    m_type = record.buttonType >= SWITCH && record.buttonType <= Sequential ? Type(record.buttonType) : SWITCH;
    setDelayActionTime(record.delayActionTime);
    setConfirmActionTime(record.confirmActionTime);
    setUseActionConfirm(record.useActionConfirm);
    m_updateImmediately = record.updateImmediately;
    m_face.initFace(pool, record.face);
    KControlMultiStateBaseObject::initWidget(pool, &record.base);
    themeStates().initWidget(pool, &record.theme);
    if (record.useActionConfirm)
        ButtonPress::addHoldDelayBar(this);
    m_lastStatus = currentControlState();
    setClickDelay(record.clickDelay);
}

QList<int> KButton::getTags()
{
    // Two entries mean that one tag is both written and read; setTags() tells the cases apart by
    // the count and relies on this order.
    if (m_writeTag == m_readTag)
        return {getActivationTag(), m_writeTag};
    return {getActivationTag(), m_writeTag, m_readTag};
}

void KButton::setTags(QList<int> &ids)
{
    if (ids.size() == 3) {
        setActivationTag(ids.at(0));
        m_writeTag = ids.at(1);
        m_readTag = ids.at(2);
    } else if (ids.size() == 2) {
        setActivationTag(ids.at(0));
        m_writeTag = m_readTag = ids.at(1);
    }
}

QList<int> KButton::getUsedTagId(int kind)
{
    const int id = kind == 1 ? m_readTag : kind == 2 ? m_writeTag : kind == 3 ? getActivationTag() : -1;
    if (id == -1)
        return {};
    return {id};
}

void KButton::update(QObject *, const QString &, const QByteArray &data)
{
    if (data.isEmpty())
        return;
    // Bit 0 of the first byte decides: 0x03 shows 1, 0x02 shows 0.
    const int state = data.at(0) & 1;
    setCurrentControlState(state);
    KColorThemeMultiStateWidget::update();
    // Sent even when the state did not change, unlike in bitupdate(), so a repeated value also
    // lets a pending release go.
    emit statusChanged(state);
}

void KButton::bitupdate(QObject *, const QString &, bool value)
{
    if (int(value) == currentControlState())
        return;
    setCurrentControlState(int(value));
    KColorThemeMultiStateWidget::update();
    emit statusChanged(int(value));
}

bool KButton::isReadonce()
{
    TagSystem *tags = ButtonPress::tagsOf(this);
    return tags && tags->isReadOnce(m_readTag);
}

bool KButton::isBitType()
{
    TagSystem *tags = ButtonPress::tagsOf(this);
    return tags && tags->isBitType(m_readTag);
}

void KButton::setWriteDataKAction(KACTION_PACKDATA &map, int value)
{
    // Without a link the map stays as it was, and the action still runs, just without a tag write.
    const int link = ButtonPress::linkOf(this, m_writeTag);
    if (link == -1)
        return;
    const QByteArray buffer(1, value != 0 ? 1 : 0);
    const KACTION_PACKDATA write = KActionIOAccessParameterHelper::packWriteDataKActionMap(&m_writeCommand, buffer, link);
    for (auto it = write.cbegin(); it != write.cend(); ++it)
        map.insert(it.key(), it.value());
}

void KButton::emitAction(const KAction &action, int value)
{
    KACTION_PACKDATA map = action.getSetting();
    setWriteDataKAction(map, value);
    if (!map.isEmpty())
        emit statusChanged(map);
}

void KButton::checkUpdateAndLastStateAndPending(int state)
{
    if (m_updateImmediately) {
        setCurrentControlState(state);
        KColorThemeMultiStateWidget::update();
    }
    // Announced even while the face waits for the readback, so m_lastStatus follows the press: two
    // quick presses of a SWITCH at 0 aim at 1 and then at 0. A release still pending from the
    // press before goes out here, ahead of the new action.
    emit statusChanged(state);
}

void KButton::checkPendingRelease()
{
    if (!m_pendingRelease)
        return;
    // Cleared first, so a status that arrives while the action is being sent cannot send it twice.
    m_pendingRelease = false;
    if (m_type == STAY0)
        emitAction(m_offAction, 0);
    else if (m_type == STAY1)
        emitAction(m_onAction, 1);
}

void KButton::mousePressEvent(QMouseEvent *)
{
    if (!ButtonPress::passesClickDelay(this, m_lastPressTime, 200))
        return;
    if (!ButtonPress::opens(this, m_press))
        return;
    // Stays 1 for AlwaysOn, STAY0 and Sequential. A SWITCH inverts the last announced status,
    // which may differ from the state shown.
    int target = 1;
    if (m_type == SWITCH)
        target = m_lastStatus == 0 ? 1 : 0;
    else if (m_type == AlwaysOff || m_type == STAY1)
        target = 0;
    if (!confirmInputProcess(QString::number(m_lastStatus), QString::number(target))) {
        ButtonPress::refuse(m_press);
        return;
    }
    checkUpdateAndLastStateAndPending(target);
    // Before the action, which may end the screen and this button with it.
    if (ButtonPress::confirmationInUse(this))
        QTimer::singleShot(200, this, &KButton::delayMouseReleaseEvent);
    else if (!m_press.direct)
        QTimer::singleShot(m_type == Sequential ? 500 : 200, this, &KButton::delayMouseReleaseEvent);
    // The timer does the writing here, a 1 every 300 ms until the release. After a login dialog
    // with no confirmation in use, the synthetic release comes at 500 ms, which leaves room for
    // the tick at 300 ms but not for the one at 600 ms.
    if (m_type == Sequential)
        m_sequenceTimer.start(SequenceIntervalMs);
    else
        emitAction(target == 1 ? m_onAction : m_offAction, target);
}

void KButton::mouseReleaseEvent(QMouseEvent *)
{
    // A release while the confirmation shows leaves the press to the
    // synthetic release that follows the operator's answer.
    if (ButtonPress::confirmationInUse(this) && isConfirmShowing())
        return;
    if (!ButtonPress::ends(m_press))
        return;
    // Comes before the gate's answer is looked at, so a refused press stops its hold delay as
    // well.
    stopProcess();
    if (!m_press.passed)
        return;
    // Each action below is the last thing the release does: it may end the
    // screen and this button with it.
    if (m_type == Sequential) {
        m_sequenceTimer.stop();
        if (m_updateImmediately)
            setCurrentControlState(0);
        if (!ButtonPress::holdDelayInForce(this) || delayElapsed())
            setDelayElapsed(false);
        emitAction(m_offAction, 0);
        return;
    }
    if (!ButtonPress::holdDelayInForce(this) || delayElapsed()) {
        setDelayElapsed(false);
        // Read before the face changes below, because the later test needs the state from before
        // the release.
        const int shown = currentControlState();
        const bool separateReadTag = m_writeTag != m_readTag;
        if (m_type == STAY0 || m_type == STAY1) {
            const int released = m_type == STAY0 ? 0 : 1;
            if (m_updateImmediately) {
                setCurrentControlState(released);
                KColorThemeMultiStateWidget::update();
            }
            // STAY0 wrote 1 at the press. If the face shows 1, or another tag is read, the 0 goes
            // out at once. If the same tag still shows 0, the 1 has not come back yet, and the 0
            // waits for the next statusChanged(int).
            if (separateReadTag || shown != released)
                emitAction(released == 0 ? m_offAction : m_onAction, released);
            else
                m_pendingRelease = true;
        }
    }
}

void KButton::paintEvent(QPaintEvent *)
{
    m_face.paint();
}

void KButton::delayLabelTimeUp()
{
    // Raised before the press is repeated, since the release of a momentary type performs nothing
    // under a hold delay without it.
    setDelayElapsed(true);
    mousePressEvent(nullptr);
}

void KButton::delayMouseReleaseEvent()
{
    mouseReleaseEvent(nullptr);
}

void KButton::seqSendCommand()
{
    const int link = ButtonPress::linkOf(this, m_writeTag);
    if (link == -1)
        return;
    // A tick writes the tag alone; the on action is not run.
    const KACTION_PACKDATA map
        = KActionIOAccessParameterHelper::packWriteDataKActionMap(&m_writeCommand, QByteArray(1, 1), link);
    if (!map.isEmpty())
        emit statusChanged(map);
}
