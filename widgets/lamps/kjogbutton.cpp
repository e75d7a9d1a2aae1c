/*
 * Drives a tag with a repeating timer while the button is held. An accepted press sets state 1 and
 * starts the timer, each tick flips the phase and sends it, and a completed release stops the
 * timer and restores state 0. Delay and login paths re-enter the same two mouse handlers with a
 * null event, so those handlers must not read it. The compiled record carries the settings between
 * compileDataExport() and initWidget().
 */
#include "kjogbutton.h"

#include "abstractcommunicatorcontroller.h"
#include "abstractservicefactory.h"
#include "buttonpress.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "lampstaterecords.h"

#include <QtDebug>

#include <cmath>
#include <limits>

// The editing base is constructed before m_face, so its constructor may bind this reference but
// not use the object behind it.
KJogButton::KJogButton(QWidget *parent) : KControlMultiStateBaseObject(parent, 2), KTwoStateFaceEditing(m_face), m_face(this)
{
    // As a child the timer follows the button to another thread. It is still a member, destroyed
    // before the QObject base deletes its children, so it is not freed twice.
    m_jogTimer.setParent(this);
    connect(&m_jogTimer, &QTimer::timeout, this, &KJogButton::joggingFunction);
    setCurrentControlState(0);
}

KJogButton::~KJogButton()
{
    if (m_press.pressed)
        mouseReleaseEvent(nullptr);
}

void KJogButton::setTagID(int id)
{
    ButtonPress::setWriteTag(this, id, m_tagId, m_command);
}

int KJogButton::periodMs(double seconds)
{
    // Fractions are dropped: 0.5 s gives 500 ms, while 0.02 s gives 20 and is raised to 50. Zero
    // and negative periods also end at the minimum.
    const double ms = std::trunc(seconds * 1000.0);
    if (!(ms >= MinimumPeriodMs))  // also catches NaN
        return MinimumPeriodMs;
    // Converting a double beyond the int range is undefined, so the limit is applied before the
    // cast.
    return ms >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(ms);
}

void KJogButton::compileDataExport(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    armKJogButtonData record;
    record.tag = m_tagId;
    record.delayActionTime = getDelayActionTime();
    record.confirmActionTime = getConfirmActionTime();
    record.useActionConfirm = useActionConfirm();
    record.frequency = m_frequency;
    m_face.compileFace(pool, record.face);
    themeStates().compileDataExport(pool, &record.theme);
    KControlMultiStateBaseObject::compileDataExport(pool, &record.base);
    LampStateRecords::writeRaw(stream, record);
}

void KJogButton::initWidget(KDataStream &stream)
{
    KCompiledData *pool = KCompiledData::getInstance();
    qDebug() << "sizeof(armKJogButtonData)" << sizeof(armKJogButtonData);
    armKJogButtonData record;
    LampStateRecords::readRaw(stream, record);
    setTagID(record.tag);
    setDelayActionTime(record.delayActionTime);
    setConfirmActionTime(record.confirmActionTime);
    setUseActionConfirm(record.useActionConfirm);
    // Stored as read; periodMs() bounds it when a press starts the timer.
    m_frequency = record.frequency;
    m_face.initFace(pool, record.face);
    KControlMultiStateBaseObject::initWidget(pool, &record.base);
    themeStates().initWidget(pool, &record.theme);
    if (record.useActionConfirm)
        ButtonPress::addHoldDelayBar(this);
}

void KJogButton::setTags(QList<int> &ids)
{
    if (ids.size() != 2)
        return;
    setActivationTag(ids.at(0));
    m_tagId = ids.at(1);
}

QList<int> KJogButton::getUsedTagId(int kind)
{
    QList<int> ids;
    // Kind 0 collects both tags, 2 the written tag and 3 the activation tag. With tag 7 and no
    // activation tag, kind 0 gives {7}.
    if ((kind == 0 || kind == 2) && m_tagId != -1)
        ids << m_tagId;
    if ((kind == 0 || kind == 3) && getActivationTag() != -1)
        ids << getActivationTag();
    return ids;
}

void KJogButton::mousePressEvent(QMouseEvent *)
{
    if (!ButtonPress::opens(this, m_press))
        return;
    setCurrentControlState(1);
    emit statusChanged(1);
    // The first write comes one full period after the press, so a shorter hold writes nothing.
    m_jogTimer.start(periodMs(m_frequency));
    if (ButtonPress::confirmationInUse(this))
        return;
    // A login dialog took the real release.
    if (!m_press.direct)
        QTimer::singleShot(200, this, &KJogButton::delayMouseReleaseEvent);
}

void KJogButton::mouseReleaseEvent(QMouseEvent *)
{
    // completes() is asked only once ends() has agreed.
    if (!ButtonPress::ends(m_press) || !ButtonPress::completes(this, m_press))
        return;
    m_jogTimer.stop();
    setCurrentControlState(0);
    emit statusChanged(0);
}

void KJogButton::paintEvent(QPaintEvent *)
{
    m_face.paint();
}

void KJogButton::delayLabelTimeUp()
{
    // Set before the press is replayed, so that the replay finds the delay already over.
    setDelayElapsed(true);
    mousePressEvent(nullptr);
}

void KJogButton::delayMouseReleaseEvent()
{
    mouseReleaseEvent(nullptr);
}

void KJogButton::joggingFunction()
{
    const int link = ButtonPress::linkOf(this, m_tagId);
    // Flips even when nothing can be sent, and is not reset between presses. A new button sends 1
    // first; a later press continues from the last phase.
    m_phase = m_phase == 1 ? 0 : 1;
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    AbstractCommunicatorController *links = services ? services->communicatorControllerService() : nullptr;
    if (!links || link == -1)
        return;
    QByteArray data(1, char(m_phase));
    links->writeOnly(link, m_command, data);
}
