/*
 * Stores into the two pools and prints them: a write replaces whatever the key held before, and
 * both dumps share one template that needs const iterators with key() and value().
 */
#include "macrotagpools.h"

#include <QDebug>

namespace kmacro {

namespace {

template<typename Map>
void dumpValues(const Map &values)
{
    qDebug() << "--dump pool--";
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        qDebug() << it.key() << it.value();
}

} // namespace

bool CommunicatorTagPool::writeTagV(int id, const QVariant &value)
{
    m_values.insert(id, value);
    return true;
}

void CommunicatorTagPool::dumpMem() const
{
    dumpValues(m_values);
}

int MemoryTagPool::writeTag(const QString &name, int value)
{
    m_values.insert(name, value);
    return value;
}

void MemoryTagPool::dumpMem() const
{
    dumpValues(m_values);
}

} // namespace kmacro
