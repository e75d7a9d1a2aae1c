#ifndef PRIORITYTAGGROUPPACKAGE_H
#define PRIORITYTAGGROUPPACKAGE_H

#include "prioritytaggroup.h"

// The two priority groups that apply together, G1 then G2; a new package
// reads G1 every 200 ms and G2 every second. Copies copy both groups as
// PriorityTagGroup copies.
class PriorityTagGroupPackage
{
public:
    static constexpr int DefaultG1Interval = 200;
    static constexpr int DefaultG2Interval = 1000;

    PriorityTagGroupPackage();

    void copy(const PriorityTagGroupPackage &other);

    const PriorityTagGroup &g1() const { return m_g1; }
    const PriorityTagGroup &g2() const { return m_g2; }

    int g1Interval() const { return m_g1.interval(); }
    int g2Interval() const { return m_g2.interval(); }
    // Stored as given, unchecked.
    void setG1Interval(int interval) { m_g1.setInterval(interval); }
    void setG2Interval(int interval) { m_g2.setInterval(interval); }

    // Whether either group is read at `interval`.
    bool isIntervalExist(int interval) const;
    // The G1 interval, then the G2 interval, even when they are equal.
    QList<int> intervals() const;

    void addG1Command(const CommunicatorCommand &command) { m_g1.addCommand(command); }
    void addG2Command(const CommunicatorCommand &command) { m_g2.addCommand(command); }
    void addG1Commands(const QList<CommunicatorCommand> &commands) { m_g1.addCommands(commands); }
    void addG2Commands(const QList<CommunicatorCommand> &commands) { m_g2.addCommands(commands); }

    // Both intervals to the Qt debug stream.
    void dump() const;

    friend KDataStream &operator<<(KDataStream &stream, const PriorityTagGroupPackage &package);
    friend KDataStream &operator>>(KDataStream &stream, PriorityTagGroupPackage &package);

private:
    PriorityTagGroup m_g1;
    PriorityTagGroup m_g2;
};

// G1, then G2, each as a group is written.
KDataStream &operator<<(KDataStream &stream, const PriorityTagGroupPackage &package);
KDataStream &operator>>(KDataStream &stream, PriorityTagGroupPackage &package);

#endif // PRIORITYTAGGROUPPACKAGE_H
