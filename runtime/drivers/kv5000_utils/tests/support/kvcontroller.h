#ifndef KVCONTROLLER_H
#define KVCONTROLLER_H

#include "scripteddevice.h"

// The scripted KV controller of one model ("kv5000" or "kv8000"),
// answering the host link on a loopback port.
struct KvController
{
    explicit KvController(const char *model)
        : device(QStringLiteral("keyence/kvdevice.py"), {QStringLiteral("--model"), QLatin1String(model)})
    {
        started = device.startTcp();
    }
    ScriptedDevice device;
    bool started = false;
};

#endif // KVCONTROLLER_H
