#ifndef S7TESTSERVER_H
#define S7TESTSERVER_H

#include "heldport.h"
#include "peerprocess.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The snap7 S7 server (hmi_s7_test_server) serving ISO on TCP on a port of
// 127.0.0.1 this object holds (see HeldPort), and its memory, read and set through the files the
// server maps. Stopped and started again, it serves on the same port with
// the memory as it was.
class S7TestServer
{
public:
    struct Options
    {
        QList<int> dataBlocks{1};
        // Bytes of each area.
        int areaSize = 1024;
        // The PDU length the server grants, whatever is asked; 0: what is asked.
        int pduLength = 0;
    };

    S7TestServer();
    explicit S7TestServer(const Options &options);
    ~S7TestServer();

    // Starts the server and waits until it serves; lastError() says why not.
    // Each start serves on the same port.
    bool start();
    void stop();
    QString lastError() const { return m_lastError; }
    quint16 port() const { return m_port.port(); }

    // `area` names a file of the server: "PE", "PA", "MK", "TM", "CT", "DB<n>".
    // Empty when the bytes are not there.
    QByteArray memory(const QString &area, int offset, int count) const;
    bool setMemory(const QString &area, int offset, const QByteArray &bytes) const;

private:
    QString areaPath(const QString &area) const;

    Options m_options;
    QTemporaryDir m_folder;
    std::unique_ptr<PeerProcess> m_process;
    const HeldPort m_port;
    QString m_lastError;
};

#endif // S7TESTSERVER_H
