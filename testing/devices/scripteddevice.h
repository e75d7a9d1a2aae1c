#ifndef SCRIPTEDDEVICE_H
#define SCRIPTEDDEVICE_H

#include "peerprocess.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpSocket>

#include <memory>

// A row of a misbehaviour table: what the device is told to do wrong (see
// ScriptedDevice::fault()) and the error text the driver then reports.
struct ExpectedFault
{
    const char *mode;
    QJsonObject parameters;
    const char *error;

    // Whether the device sends no whole reply under this fault, so that the
    // driver ends the exchange at its time-out: no reply, or a cut one.
    bool endsAtTimeout() const { return qstrcmp(mode, "silence") == 0 || qstrcmp(mode, "cut") == 0; }
};

// A scripted device of testing/devices run by a test: the device program
// (on devicekit.py) answering a driver on a TCP or UDP port of 127.0.0.1 or
// on a serial line, and its control port, through which the test reads and sets
// the device's memory, sees the requests it got and orders faults.
class ScriptedDevice
{
public:
    // `script` is relative to testing/devices ("omron/finsdevice.py");
    // `arguments` are the family's own options.
    explicit ScriptedDevice(const QString &script, const QStringList &arguments = {});
    ~ScriptedDevice();

    // Full path of a device program.
    static QString scriptPath(const QString &script);

    bool startTcp();
    bool startUdp();
    // Serves UDP on `host` (a loopback address) and `port`: a controller
    // whose peer binds the same port number on 127.0.0.1.
    bool startUdp(quint16 port, const QString &host);
    // startUdp on `host` and a port the device binds itself (udpPort()),
    // for a peer that then binds the same number on 127.0.0.1.
    bool startUdp(const QString &host);
    // Answers on `serialPath`, the device's end of a pty pair.
    bool startSerial(const QString &serialPath);
    // Listens on a Unix-domain stream socket at `socketPath`.
    bool startUnix(const QString &socketPath);
    // Starts a device that serves no port or line: its options name what it
    // watches (the USB-disk panel's volume file).
    bool startWithoutTransport();
    void stop();
    // Why the last start or order failed; where the control line failed,
    // whether the device still runs or how it ended, and its last words.
    QString lastError() const { return m_lastError; }
    bool isRunning() const;
    quint16 tcpPort() const { return m_tcpPort; }
    quint16 udpPort() const { return m_udpPort; }

    // One control order and its answer; {"ok": false, "error": ...} when the
    // device refused it or did not answer within 30 s (the control line is
    // then closed: the device takes no more orders).
    QJsonObject control(const QJsonObject &order);

    // Elements of 32 bits come back as their bit pattern (0xFFFFFFFF as -1).
    QList<int> get(const QString &area, int start, int count);
    bool set(const QString &area, int start, const QList<int> &values);
    // The next `count` requests misbehave as `mode` says, with `parameters`.
    bool fault(const QString &mode, int count = 1, const QJsonObject &parameters = {});
    bool clearFaults();
    // The requests the device received so far, as lower-case hex.
    QStringList requests();
    // The requests once at least `count` of those starting with `prefix`
    // were received, or as they are after `waitMs`: a request a call gave
    // up on unanswered may still be on its way to the device (a bound only
    // a failing test reaches).
    QStringList requestsOnceHeard(int count, const QString &prefix = {}, int waitMs = 30000);
    QStringList replies();
    bool clearLog();
    int acceptedConnections();
    bool dropConnections();
    // The device is gone for `ms` and then back on the same port (a serial
    // device stays deaf that long).
    bool goAway(int ms);

private:
    bool start(const QStringList &transport);

    QString m_script;
    QStringList m_arguments;
    std::unique_ptr<PeerProcess> m_process;
    QTcpSocket m_control;
    quint16 m_tcpPort = 0;
    quint16 m_udpPort = 0;
    QString m_lastError;
};

#endif // SCRIPTEDDEVICE_H
