#ifndef MODBUSLINKERRORCOUNTERS_H
#define MODBUSLINKERRORCOUNTERS_H

#include <QHash>
#include <QMetaType>
#include <QMutex>

#include <memory>

class QCoreApplication;

// How many checks in a row found each link in error, shared by every Modbus
// slave connection of the process. Published on the application object as
// "modbus_errLinkCnt", as a shared handle.
class ModbusLinkErrorCounters
{
public:
    static void publish(QCoreApplication *application, const std::shared_ptr<ModbusLinkErrorCounters> &counters);
    static std::shared_ptr<ModbusLinkErrorCounters> published();

    // Counts one check of the link: one more when it failed, else back to
    // 0. Answers the new count.
    int check(int linkId, bool failed);
    int count(int linkId) const;

private:
    mutable QMutex m_mutex;
    QHash<int, int> m_counts;
};

Q_DECLARE_METATYPE(std::shared_ptr<ModbusLinkErrorCounters>)

#endif // MODBUSLINKERRORCOUNTERS_H
