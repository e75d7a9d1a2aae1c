#ifndef ENIPCAPTURERUN_H
#define ENIPCAPTURERUN_H

#include "eipframes.h"
#include "peerprocess.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class CipTcpCallback;
class ScriptedDevice;

// A session with the scripted target read back by tshark: captured on "lo"
// by the target's capture script while the run lasts (or, where capturing
// is not allowed, taken from the target's log), then decoded.
class EnipCaptureRun
{
public:
    EnipCaptureRun(ScriptedDevice &device, CipTcpCallback &hook, HeapSession &session);
    ~EnipCaptureRun();

    // Starts capturing and connects the hook again, so that the whole TCP
    // connection is in the capture; `session` is a new one, to register.
    bool start();
    QString lastError() const { return m_lastError; }
    // Ends the capture; what is wrong with its decoding (empty: nothing)
    // with at least `frames` EtherNet/IP frames and every protocol named.
    QString finish(int frames, const QStringList &protocols);

private:
    ScriptedDevice &m_device;
    CipTcpCallback &m_hook;
    HeapSession &m_session;
    QTemporaryDir m_folder;
    std::unique_ptr<PeerProcess> m_capture;
    bool m_live = false;
    QString m_lastError;
};

#endif // ENIPCAPTURERUN_H
