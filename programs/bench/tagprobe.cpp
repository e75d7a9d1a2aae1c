#include "tagprobe.h"

#include <QTimer>

void DeliveryCount::awaitValue(const QByteArray &value)
{
    m_target = value;
    ++m_generation;
    m_probesAtTarget = 0;
}

bool DeliveryCount::waitForNextDelivery(int timeoutMs)
{
    QEventLoop loop;
    const quint64 before = m_updates;
    m_waiting = &loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    // A delivery is one event: the loop ends once all its values are in.
    loop.exec();
    m_waiting = nullptr;
    return m_updates != before;
}

TagProbe::TagProbe(const CommunicatorCommand &command, DeliveryCount *count, QObject *parent)
    : QObject(parent)
    , m_command(command)
    , m_count(count)
{
}

void TagProbe::counted()
{
    ++m_count->m_updates;
    // One quit ends the loop after the delivery's event; asking again for
    // every value would wake the event dispatcher once per value.
    if (m_count->m_waiting) {
        m_count->m_waiting->quit();
        m_count->m_waiting = nullptr;
    }
}

void TagProbe::update(QObject *, const QString &, const QByteArray &data)
{
    counted();
    if (m_generationReached != m_count->m_generation && data == m_count->m_target) {
        m_generationReached = m_count->m_generation;
        ++m_count->m_probesAtTarget;
    }
}

void TagProbe::bitupdate(QObject *, const QString &, bool)
{
    counted();
}
