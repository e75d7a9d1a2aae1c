/*
 * Gathers the tag ids of the six clock fields as their items report changes and sets the hardware
 * clock from all of them in one pass. pushSCTI, in the caller's thread, stores the id and posts to
 * the timer; the timeout runs in m_thread, where the links are read and the clock is written. The
 * atomic ids are what the two sides share. Changes arriving during one delay share its pass.
 */
#include "forceupdatertc.h"

#include "abstractcommunicatorcontroller.h"
#include "abstractservicefactory.h"
#include "khost.h"
#include "krtc.h"
#include "panelclock.h"
#include "threadstart.h"

#include <QTimer>
#include <QtEndian>

namespace {

// The index is the field number for m_tagIds and for the values given to PanelClock::applyFields,
// so the order matters.
const char *const FieldAddresses[] = {"S>Year", "S>Month", "S>Day", "S>Hour", "S>Minute", "S>Second"};

int fieldOf(const QString &address)
{
    for (int field = 0; field < 6; ++field) {
        if (address == QLatin1String(FieldAddresses[field]))
            return field;
    }
    return -1;
}

// The first four bytes (fewer: the rest zero) as a little-endian int; -1
// for nothing read.
int valueOf(const QByteArray &data)
{
    if (data.isEmpty())
        return -1;
    QByteArray bytes = data.left(4);
    // Padding goes at the high end: EA 07 becomes EA 07 00 00 and reads as 2026.
    bytes.append(QByteArray(4 - bytes.size(), '\0'));
    return qFromLittleEndian<qint32>(reinterpret_cast<const uchar *>(bytes.constData()));
}

} // namespace

ForceUpdateRtc::ForceUpdateRtc()
    : m_timer(new QTimer)
{
    for (std::atomic<int> &tagId : m_tagIds)
        tagId = -1;
    m_timer->setSingleShot(true);
    m_timer->setInterval(DelayMs);
    connect(m_timer, &QTimer::timeout, m_timer, [this] {
        if (!KHost::isExit())
            synchronise();
    });
    m_thread.setObjectName(QStringLiteral("ForceUpdateRtc"));
    m_timer->moveToThread(&m_thread);
    // The timer goes in its own thread as that ends.
    connect(&m_thread, &QThread::finished, m_timer, &QObject::deleteLater);
    ThreadStart::startTold(&m_thread, QStringLiteral("clock update"));
    RtcChangeListener::setInstance(this);
}

ForceUpdateRtc::~ForceUpdateRtc()
{
    // Unregistered first, so that no further item finds this listener; wait() then lets a pass
    // under way finish before the members go.
    RtcChangeListener::setInstance(nullptr);
    m_thread.quit();
    m_thread.wait();
}

void ForceUpdateRtc::pushSCTI(SystemControlTagItem *item)
{
    if (KHost::isExit())
        return;
    const int field = fieldOf(item->address());
    if (field < 0)
        return;
    m_tagIds[size_t(field)] = item->tagID();
    QTimer *timer = m_timer;
    // A QTimer may only be started in its own thread, so both the check and the start are queued
    // there.
    QMetaObject::invokeMethod(
        timer,
        [timer] {
            if (!timer->isActive())
                timer->start();
        },
        Qt::QueuedConnection);
}

bool ForceUpdateRtc::synchronise()
{
    const bool set = setClockFromTags();
    // Counted once done: whoever sees the count sees the clock it set.
    ++m_runs;
    return set;
}

bool ForceUpdateRtc::setClockFromTags()
{
    AbstractServiceFactory *services = AbstractServiceFactory::instance();
    AbstractCommunicatorController *links = services ? services->communicatorControllerService() : nullptr;
    if (!links)
        return false;
    std::array<int, 6> values;
    for (size_t field = 0; field < values.size(); ++field) {
        const int tagId = m_tagIds[field];
        values[field] = tagId < 0 ? -1 : valueOf(links->read(tagId));
    }
    tm time{};
    KRtc::getRtc(&time);
    if (!PanelClock::applyFields(values, time))
        return false;
    KRtc::setRtc(&time);
    return true;
}
