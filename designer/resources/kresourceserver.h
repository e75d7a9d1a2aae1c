#ifndef KRESOURCESERVER_H
#define KRESOURCESERVER_H

#include "kconnectedproperties.h"

#include <QTcpServer>

// The editor's resource server: shares the resource store of this
// application folder with the editor's other processes over TCP on
// 127.0.0.1 (KResourceEndpoint's port), one KResourceThread per connection.
//
// Starting it first asks whoever listens on the port for its version: when
// that is this server's version, another server is running and this one
// stays idle; anything else on the port leaves the port taken. The program
// that made the server decides what the process does then.
class KResourceServer : public QTcpServer
{
    Q_OBJECT

public:
    enum class Start {
        Listening,
        AnotherServerRunning,
        PortTaken,
        ListenFailed,
    };

    explicit KResourceServer(QObject *parent = nullptr);
    ~KResourceServer() override;

    bool isListened() const { return m_listened; }
    Start startResult() const { return m_start; }

    // The program that opens a project for command 256; empty (the
    // default) opens nothing.
    void setDesignerProgram(const QString &program) { m_designerProgram = program; }

    // Ends the event loop of the thread that runs the server, with code 0:
    // the application's loop when that is the main thread.
    void shutdown();

protected slots:
    void incomingConnection(qintptr handle) override;

private:
    enum class Occupant { Nobody, ResourceServer, OtherProgram };
    static Occupant occupantOfPort();

    bool m_listened = false;
    Start m_start = Start::ListenFailed;
    QString m_designerProgram;
    KConnectedProperties m_properties;
};

#endif // KRESOURCESERVER_H
