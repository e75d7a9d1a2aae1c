/*
 * Holds the out-of-line parts of the two-group package: construction with the default intervals,
 * copying, interval queries, debug output and streaming. Each operation handles G1 before G2.
 */
#include "prioritytaggrouppackage.h"

#include "kdatastream.h"

#include <QtDebug>

PriorityTagGroupPackage::PriorityTagGroupPackage()
    : m_g1(DefaultG1Interval)
    , m_g2(DefaultG2Interval)
{
}

void PriorityTagGroupPackage::copy(const PriorityTagGroupPackage &other)
{
    // Relies on the group's own assignment, which takes the interval and the commands but leaves
    // this group's tag ids as they were.
    m_g1 = other.m_g1;
    m_g2 = other.m_g2;
}

bool PriorityTagGroupPackage::isIntervalExist(int interval) const
{
    return interval == g2Interval() || interval == g1Interval();
}

QList<int> PriorityTagGroupPackage::intervals() const
{
    return {g1Interval(), g2Interval()};
}

void PriorityTagGroupPackage::dump() const
{
    qDebug() << "PriorityTagGroupPackage dump data\n";
    qDebug() << "-- Group 1 interval = \n" << g1Interval();
    qDebug() << "-- Group 2 interval = \n" << g2Interval();
}

KDataStream &operator<<(KDataStream &stream, const PriorityTagGroupPackage &package)
{
    return stream << package.m_g1 << package.m_g2;
}

KDataStream &operator>>(KDataStream &stream, PriorityTagGroupPackage &package)
{
    // Must read in the order operator<< writes, or the two groups come back swapped.
    return stream >> package.m_g1 >> package.m_g2;
}
