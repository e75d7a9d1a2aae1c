#ifndef SERIALDEVICE_H
#define SERIALDEVICE_H

#include "ptypair.h"
#include "rawtty.h"
#include "scripteddevice.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A scripted device on the serial side of a pty pair and the runtime's end
// of the line, opened raw, for tests that speak the device's frames
// themselves.
class SerialDevice
{
public:
    explicit SerialDevice(const QString &script, const QStringList &arguments = {});
    ~SerialDevice();

    SerialDevice(const SerialDevice &) = delete;
    SerialDevice &operator=(const SerialDevice &) = delete;

    // Starts socat and the device and opens the line; false with
    // lastError() when one of them did not come up.
    bool start();
    QString lastError() const { return m_lastError; }

    ScriptedDevice &device() { return m_device; }

    bool send(const QByteArray &bytes);
    // Reads until `count` bytes came or no byte came for `quietMs` (long by
    // default: an awaited reply ends the wait, and a loaded machine is slow).
    QByteArray receive(int count, int quietMs = 5000);
    // One request and the reply of `count` bytes.
    QByteArray ask(const QByteArray &request, int count, int quietMs = 5000);
    // Everything that arrives until the line has been quiet for `quietMs`.
    QByteArray drain(int quietMs = 150);

private:
    PtyPair m_line;
    ScriptedDevice m_device;
    RawTty m_end;
    QString m_lastError;
};

#endif // SERIALDEVICE_H
