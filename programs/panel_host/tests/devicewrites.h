#ifndef DEVICEWRITES_H
#define DEVICEWRITES_H

#include "hostrun.h"
#include "scripteddevice.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

// A tag written through the host, and where the value must land in a
// scripted device's memory: `memory` from element `number` of `area`.
struct DeviceWrite
{
    const char *tag;
    const char *value;
    const char *area;
    int number;
    QList<int> memory;
};

// Runs the host once per write (`run` adds the project), watching the tag
// and writing it: each run ends well and shows the written value, and the
// device holds it. Wrap in ASSERT_NO_FATAL_FAILURE.
inline void expectWritesReachDevice(ScriptedDevice &device, const std::function<HostRun(const QStringList &)> &run,
                                    std::initializer_list<DeviceWrite> writes)
{
    for (const DeviceWrite &w : writes) {
        const QString tag = QLatin1String(w.tag);
        const HostRun written = run({"--watch", tag, "--write", tag + "=" + QLatin1String(w.value), "--duration", "1"});
        ASSERT_EQ(written.exitCode, 0) << w.tag << ": " << qPrintable(written.err);
        EXPECT_EQ(written.lastValue(tag), QLatin1String(w.value)) << w.tag << qPrintable(written.out.join('\n'));
        EXPECT_EQ(device.get(QLatin1String(w.area), w.number, w.memory.size()), w.memory) << w.tag;
    }
}

#endif // DEVICEWRITES_H
