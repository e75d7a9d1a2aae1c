#include "proccounters.h"

#include "rootfolder.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <unistd.h>

namespace {

QByteArray readKernelFile(const QString &path)
{
    QFile file(RootFolder::path(path));
    // Kernel files report no size: read until the end.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Clock ticks to the low 32 bits of 100-nanosecond units.
quint32 hundredNanoseconds(quint64 ticks)
{
    static const quint64 ticksPerSecond = quint64(qMax(1L, sysconf(_SC_CLK_TCK)));
    return quint32(ticks * 10000000u / ticksPerSecond);
}

QList<quint64> numbers(const QList<QByteArray> &fields)
{
    QList<quint64> values;
    for (const QByteArray &field : fields)
        values.append(field.toULongLong());
    return values;
}

// The value in kB of a "Name:   1234 kB" line, in bytes; -1 when missing.
qint64 kilobyteLine(const QByteArray &text, const QByteArray &name)
{
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(name + ':')) {
            const QList<QByteArray> fields = line.mid(name.size() + 1).simplified().split(' ');
            bool ok = false;
            const qint64 kilobytes = fields.value(0).toLongLong(&ok);
            return ok ? kilobytes * 1024 : -1;
        }
    }
    return -1;
}

} // namespace

namespace ProcCounters {

CpuTimes cpuTimes()
{
    CpuTimes times;
    // "cpu  user nice system idle iowait irq softirq steal ...", all processors.
    const QByteArray stat = readKernelFile(QStringLiteral("/proc/stat"));
    const QByteArray all = stat.left(stat.indexOf('\n')).simplified();
    if (all.startsWith("cpu ")) {
        const QList<quint64> ticks = numbers(all.split(' ').mid(1));
        const quint64 idle = ticks.value(3) + ticks.value(4);
        times.idle = hundredNanoseconds(idle);
        times.kernel = hundredNanoseconds(ticks.value(2) + ticks.value(5) + ticks.value(6) + ticks.value(7) + idle);
        times.user = hundredNanoseconds(ticks.value(0) + ticks.value(1));
    }
    // "pid (name) state ... utime stime ...": the name may hold blanks.
    const QByteArray self = readKernelFile(QStringLiteral("/proc/self/stat"));
    const int nameEnd = self.lastIndexOf(')');
    if (nameEnd >= 0) {
        const QList<quint64> fields = numbers(self.mid(nameEnd + 1).simplified().split(' '));
        times.processUser = hundredNanoseconds(fields.value(11));
        times.processKernel = hundredNanoseconds(fields.value(12));
    }
    return times;
}

qint64 workingSetBytes()
{
    return qMax<qint64>(0, kilobyteLine(readKernelFile(QStringLiteral("/proc/self/status")), "VmRSS"));
}

qint64 availablePhysicalBytes()
{
    const QByteArray memory = readKernelFile(QStringLiteral("/proc/meminfo"));
    const qint64 available = kilobyteLine(memory, "MemAvailable");
    return available >= 0 ? available : qMax<qint64>(0, kilobyteLine(memory, "MemFree"));
}

} // namespace ProcCounters
