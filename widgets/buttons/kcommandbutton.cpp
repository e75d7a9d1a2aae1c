/*
 * Performs a click action on release, not on press. A press that gets through the click delay, the
 * hold delay, the security gate and the confirmation sets state 1; the release that completes it
 * sets state 0, calls released() for subclasses and sends the action map last. When a dialog may
 * have taken the real release, a timer calls the release handler with a null event, and m_press
 * lets just one of the two count.
 */
#include "kcommandbutton.h"

#include "buttonpress.h"
#include "kcompileddata.h"
#include "kdatastream.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimer>

KCommandButton::KCommandButton(QWidget *parent) : KControlMultiStateBaseObject(parent, 2), KTwoStateFaceEditing(m_face), m_face(this)
{
    setCurrentControlState(0);
}

KCommandButton::~KCommandButton() = default;

void KCommandButton::compileDataExport(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKCommandButton record;
    record.clickAction = pool->getObjId(m_clickAction.exportStringData());
    record.delayActionTime = getDelayActionTime();
    record.confirmActionTime = getConfirmActionTime();
    record.useActionConfirm = useActionConfirm();
    record.clickDelay = useClickDelay();
    m_face.compileFace(pool, record.face);
    themeStates().compileDataExport(pool, &record.theme);
    KControlMultiStateBaseObject::compileDataExport(pool, &record.base);
    stream.stream()->writeRawData(reinterpret_cast<const char *>(&record), int(sizeof(record)));
}

void KCommandButton::initWidget(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    QByteArray bytes(int(sizeof(armKCommandButton)), '\0');
    bytes.resize(qMax(0, stream.stream()->readRawData(bytes.data(), bytes.size())));
    auto record = recordFromBytes<armKCommandButton>(bytes);
    m_clickAction.setttingContext(pool->getString(record.clickAction));
    setDelayActionTime(record.delayActionTime);
    setConfirmActionTime(record.confirmActionTime);
    setUseActionConfirm(record.useActionConfirm);
    m_face.initFace(pool, record.face);
    KControlMultiStateBaseObject::initWidget(pool, &record.base);
    themeStates().initWidget(pool, &record.theme);
    // The bar is tied to this flag because holdDelayInForce() requires it too.
    if (record.useActionConfirm)
        ButtonPress::addHoldDelayBar(this);
    setClickDelay(record.clickDelay);
    setCurrentControlState(0);
}

void KCommandButton::setTags(QList<int> &ids)
{
    if (ids.size() == 1)
        setActivationTag(ids.first());
}

QList<int> KCommandButton::getUsedTagId(int kind)
{
    if (kind == 3 && getActivationTag() != -1)
        return {getActivationTag()};
    return {};
}

void KCommandButton::mousePressEvent(QMouseEvent *)
{
    if (!ButtonPress::passesClickDelay(this, m_lastPressTime, m_clickDelayInterval))
        return;
    if (!ButtonPress::opens(this, m_press))
        return;
    if (!confirmInputProcess(QString(), QString())) {
        ButtonPress::refuse(m_press);
        return;
    }
    // The call is virtual: KPulseButton repaints in it, and takes the change to 1 as the sign that
    // the press was accepted.
    setCurrentControlState(1);
    emit statusChanged(1);
    if (ButtonPress::confirmationInUse(this) || !m_press.direct)
        QTimer::singleShot(200, this, &KCommandButton::delayMouseReleaseNullEvent);
}

void KCommandButton::mouseReleaseEvent(QMouseEvent *)
{
    // A release while the confirmation shows leaves the press to the
    // synthetic release that follows the operator's answer.
    if (ButtonPress::confirmationInUse(this) && isConfirmShowing())
        return;
    if (!ButtonPress::ends(m_press))
        return;
    if (!ButtonPress::completes(this, m_press))
        return;
    setCurrentControlState(0);
    emit statusChanged(0);
    // The action is unpacked at the first completed release and reused afterwards, so it has to be
    // set before then.
    if (!m_clickMapTaken) {
        m_clickMap = m_clickAction.getSetting();
        m_clickMapTaken = true;
        // A lone entry with this key shortens the click delay for the presses that follow: one
        // coming 150 ms after the last is then accepted instead of swallowed.
        if (m_clickMap.size() == 1 && m_clickMap.firstKey().contains(QLatin1String("Code_Editor_SendKey")))
            m_clickDelayInterval = 100;
    }
    // A KPulseButton writes its 0 here, ahead of the click action.
    released();
    // The last thing this button does: the action may end its screen. A
    // copy, since a receiver may delete the button while it reads it.
    const KACTION_PACKDATA action = m_clickMap;
    emit statusChanged(action);
}

void KCommandButton::paintEvent(QPaintEvent *)
{
    m_face.paint();
}

void KCommandButton::delayLabelTimeUp()
{
    // Under a hold delay completes() turns a release away unless this flag is set, so it goes up
    // before the press is repeated.
    setDelayElapsed(true);
    mousePressEvent(nullptr);
}

void KCommandButton::delayMouseReleaseNullEvent()
{
    mouseReleaseEvent(nullptr);
}

void KCommandButton::delayMouseReleaseEvent()
{
    // Whole-number division: a width of 100 gives 49. The event then takes Qt's normal delivery,
    // so event filters see it, which a direct call of the handler bypasses.
    const QPointF centre((width() - 1) / 2, (height() - 1) / 2);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &release);
}
