/*
 * Runs one self-renewing chain of reads: a single-shot timer fires poll(), which reads one object,
 * stores it in the shared image and arms the timer for the next. Session changes and writes are
 * slots of the same object, so they run between two rounds and need no lock on the session or the
 * index. The line's failure text is the one member set from other threads; it has a mutex, and
 * rounds and writes both stop while it is not empty.
 */
#include "t24v4202bacworker.h"

#include "bacbridgeprotocol.h"
#include "bacnetclient.h"
#include "t24_v4202_bac_shm.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>

using namespace BACnet;

namespace {

// Compares by key, not by pointer, since two lists can hold separate objects for the same id.
bool holds(const BacnetObjectIdList &objects, const BacnetObjectId &id)
{
    return std::any_of(objects.cbegin(), objects.cend(), [key = objectKeyOf(id)](const QSharedPointer<BacnetObjectId> &object) {
        return objectKeyOf(*object) == key;
    });
}

// Milliseconds since the first call, so only differences between two results mean anything.
qint64 monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return clock.elapsed();
}

} // namespace

T24V4202BacWorker::T24V4202BacWorker(BacnetClient *client, QSharedMemory *image)
    : m_client(client), m_image(image), m_errors(image, monotonicMs)
{
}

void T24V4202BacWorker::startSession(BacnetObjectIdList id_list)
{
    qDebug() << "T24V4202BacWorker::startSession()";
    if (!m_pollTimer) {
        m_pollTimer = new QTimer(this);
        m_pollTimer->setSingleShot(true);
        // A coarse timer may fire up to 5 % early: the pause between reads
        // is never shorter than it says.
        m_pollTimer->setTimerType(Qt::PreciseTimer);
        // Queued, so a round lines up behind events already posted to this thread, such as a
        // waiting write.
        connect(m_pollTimer, &QTimer::timeout, this, &T24V4202BacWorker::poll, Qt::QueuedConnection);
    }
    // Has to come before m_session is replaced, as it compares the old list with the new: going
    // from 2.3, 5.1 to 5.1, 8.5 unmarks 2.3 alone.
    unmarkLeaving(id_list);
    m_session = id_list;
    m_pollIndex = 0;
    // A timer already running is left alone; restarting it would put the next round off with every
    // new session.
    if (!m_session.isEmpty() && !m_pollTimer->isActive())
        pollLater();
}

void T24V4202BacWorker::endSession()
{
    qDebug() << "T24V4202BacWorker::endSession()";
    unmarkLeaving({});
    m_session.clear();
    m_pollIndex = 0;
    if (m_pollTimer)
        m_pollTimer->stop();
}

void T24V4202BacWorker::writeData(uint type, uint inst, uint property_id, BacnetValueList val_list)
{
    qDebug() << "T24V4202BacWorker::writeData";
    // Every path below emits writeFinished exactly once, because the connection that sent the
    // write gets no further line served until its reply comes.
    const QString line = lineFailure();
    if (!line.isEmpty()) {
        emit writeFinished(BacBridge::writeFailedReply(line));
        return;
    }
    const BacnetObjectId id(static_cast<unsigned short>(type), inst);
    BacnetClient::WriteFailure failure;
    if (m_client->WritePropertyRequest(id, property_id, val_list, failure)) {
        emit writeFinished(BacBridge::ReplyOk);
        return;
    }
    // A device that refused the write answered: the failure is the write's
    // alone, and the device is as reachable as before.
    if (!failure.refusedByDevice)
        m_errors.writeFailed(id.ToString() + QStringLiteral(": write property error"));
    emit writeFinished(failure.refusedByDevice ? BacBridge::writeRefusedReply(failure.text)
                                               : BacBridge::writeFailedReply(failure.text));
}

void T24V4202BacWorker::poll()
{
    // A session started while this call was still queued may have armed the timer again; stopping
    // it keeps a single chain of rounds.
    if (m_pollTimer)
        m_pollTimer->stop();
    // The line's return starts the rounds again.
    if (m_session.isEmpty() || !lineFailure().isEmpty())
        return;
    if (m_pollIndex >= m_session.size())
        m_pollIndex = 0;
    const BacnetObjectId id = *m_session.at(m_pollIndex);
    unsigned char *base = static_cast<unsigned char *>(m_image->data());
    // The instance tables no longer change: looked up without the lock.
    T24_V4202_BAC_SHM::ObjectInstanceEntry *entry = T24_V4202_BAC_SHM::FindObjectInstancesPtr(base, id.type, id.instance);
    // An object the image had no room for has nowhere to keep its values.
    if (!entry || (entry->flags & T24_V4202_BAC_SHM::LeftOutForRoom)) {
        // Removal moves the next object into this index, so the index stays: dropping index 1 of
        // three leaves the former third there, while dropping index 2 wraps to 0.
        m_session.removeAt(m_pollIndex);
        if (m_pollIndex >= m_session.size())
            m_pollIndex = 0;
        if (!m_session.isEmpty())
            pollLater();
        return;
    }

    QList<BacnetPropertyValue> values;
    if (readObject(*m_client, id, values)) {
        // Locked only after the slow read, and values and mark change under one lock, so a reader
        // that locks sees both together.
        if (m_image->lock()) {
            if (entry->blockOffset != 0)
                T24_V4202_BAC_SHM::BacnetPropertyValuesToShareMem(base, values, entry->blockOffset);
            entry->flags |= T24_V4202_BAC_SHM::Polled;
            m_image->unlock();
        }
        m_errors.pollSucceeded(id, m_session);
    } else if (const QString line = lineFailure(); !line.isEmpty()) {
        // The read failed because the line went away while it ran.
        m_errors.lineLost(line);
    } else {
        m_errors.pollFailed(QStringLiteral("failed to fetch properties: ") + id.ToString());
    }

    // A failed read moves on as well, so one silent object does not hold up the others.
    if (!m_session.isEmpty()) {
        m_pollIndex = m_pollIndex + 1 < m_session.size() ? m_pollIndex + 1 : 0;
        pollLater();
    }
}

void T24V4202BacWorker::noteLine(const QString &failure)
{
    {
        QMutexLocker locker(&m_lineMutex);
        m_lineFailure = failure;
    }
    QMetaObject::invokeMethod(this, &T24V4202BacWorker::lineChanged, Qt::QueuedConnection);
}

QString T24V4202BacWorker::lineFailure() const
{
    QMutexLocker locker(&m_lineMutex);
    return m_lineFailure;
}

void T24V4202BacWorker::lineChanged()
{
    // Reads the current text instead of taking it as an argument: after a quick loss and return,
    // both queued calls may find it empty and just resume the rounds.
    const QString failure = lineFailure();
    if (!failure.isEmpty())
        m_errors.lineLost(failure);
    else if (!m_session.isEmpty() && m_pollTimer && !m_pollTimer->isActive())
        pollLater();
}

void T24V4202BacWorker::unmarkLeaving(const BacnetObjectIdList &next)
{
    auto *base = static_cast<unsigned char *>(m_image->data());
    if (!base || !m_image->lock())
        return;
    for (const QSharedPointer<BacnetObjectId> &id : qAsConst(m_session)) {
        if (holds(next, *id))
            continue;
        if (T24_V4202_BAC_SHM::ObjectInstanceEntry *entry =
                T24_V4202_BAC_SHM::FindObjectInstancesPtr(base, id->type, id->instance))
            entry->flags &= ~T24_V4202_BAC_SHM::Polled;
    }
    m_image->unlock();
}

// The pause counts from the end of a round: a 200 ms read puts round starts about 230 ms apart.
void T24V4202BacWorker::pollLater()
{
    m_pollTimer->start(PollPauseMs);
}

bool T24V4202BacWorker::readObject(BacnetClient &client, const BacnetObjectId &id, QList<BacnetPropertyValue> &values)
{
    QList<BacnetReadAccessResult> results;
    const bool read = id.type == OBJECT_DEVICE ? client.ReadAllPropertiesBySingle(id, results)
                                               : client.fetchProperties(id, results);
    // Checked before first(), which needs a non-empty list; on failure `values` stays untouched.
    if (!read || results.isEmpty())
        return false;
    values = results.first().values;
    return true;
}
