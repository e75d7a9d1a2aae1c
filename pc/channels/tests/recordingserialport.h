#ifndef RECORDINGSERIALPORT_H
#define RECORDINGSERIALPORT_H

#include "serialportapi.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

// A COM port that records the calls made on it and keeps what they set.
// What a test wants it to do is in its Script, which the test keeps a
// pointer to while the transport owns the port.
class RecordingSerialPort : public SerialPortApi
{
public:
    struct Script
    {
        QStringList calls;          // "open \\.\COM3", "setState", ...
        QString openedPath;
        bool open = false;
        SerialState state;
        SerialTimeouts timeouts;
        unsigned purged = 0;
        QByteArray input;           // bytes a read finds
        QByteArray output;          // bytes written
        bool interrupt = false;     // the next wait finds its interrupt signalled
        QString failingCall;        // the call that fails ...
        int failure = PortError::GeneralFailure;   // ... with this error
    };

    explicit RecordingSerialPort(std::shared_ptr<Script> script);

    bool open(const QString &path) override;
    bool close() override;
    bool isOpen() const override { return m_script->open; }
    bool getState(SerialState &state) override;
    bool setState(const SerialState &state) override;
    bool getTimeouts(SerialTimeouts &timeouts) override;
    bool setTimeouts(const SerialTimeouts &timeouts) override;
    bool purge(unsigned what) override;
    bool bytesWaiting(quint32 &count) override;
    int waitReadable(int ms) override;
    int waitReady(bool forWriting, int ms, int interruptFd, bool &interrupted) override;
    bool read(char *buffer, int count, int &transferred) override;
    bool write(const char *buffer, int count, int &transferred) override;
    void cancelIo() override;
    int lastError() const override { return m_error; }

private:
    // Records the call; false (with the scripted error) when it is the failing one.
    bool call(const QString &name, const QString &argument = QString());

    std::shared_ptr<Script> m_script;
    int m_error = 0;
};

#endif // RECORDINGSERIALPORT_H
