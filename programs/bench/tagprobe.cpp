#include "tagprobe.h"

void DeliveryCount::awaitValue(const QByteArray &value)
{
    m_target = value;
    ++m_generation;
    m_probesAtTarget = 0;
}

TagProbe::TagProbe(const CommunicatorCommand &command, DeliveryCount *count, QObject *parent)
    : QObject(parent)
    , m_command(command)
    , m_count(count)
{
}

void TagProbe::update(QObject *, const QString &, const QByteArray &data)
{
    ++m_count->m_updates;
    if (m_generationReached != m_count->m_generation && data == m_count->m_target) {
        m_generationReached = m_count->m_generation;
        ++m_count->m_probesAtTarget;
    }
}

void TagProbe::bitupdate(QObject *, const QString &, bool)
{
    ++m_count->m_updates;
}
