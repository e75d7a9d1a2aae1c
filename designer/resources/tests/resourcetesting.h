#ifndef RESOURCETESTING_H
#define RESOURCETESTING_H

#include "kresourceserver.h"

#include <QByteArray>
#include <QSemaphore>
#include <QString>
#include <QThread>

class QTcpSocket;

namespace ResourceTesting {

// The kernel's socket table where the server looks for the owner of a
// peer: below the root folder of the test run, a link to the machine's own.
void showKernelSocketTable();

// Points the server and its clients at a port of this test, with short
// connect and reply waits.
void useOwnPort();

// A socket connected to the server's port, or null.
QTcpSocket *connectRaw(QTcpSocket &socket);
// Writes the bytes and reads until `count` bytes came or the wait ran out.
QByteArray exchangeRaw(QTcpSocket &socket, const QByteArray &request, int count, int waitMs = 5000);
// Whether the server closed the connection within the wait.
bool closedByPeer(QTcpSocket &socket, int waitMs = 5000);

// Text of the SQLite program for a query on a database file.
QString sqlite3(const QString &file, const QString &query);

} // namespace ResourceTesting

// A resource server with an event loop of its own, for clients that block
// the test's thread. The store goes with it when the loop ends.
class ServerThread : public QThread
{
public:
    explicit ServerThread(const QString &designerProgram = QString());
    ~ServerThread() override;

    // Starts the server and waits until it has started or given up.
    KResourceServer::Start startServer();
    // Whether the server's loop ended (a client shut it down) within the wait.
    bool endsWithin(int waitMs) { return wait(waitMs); }

protected:
    void run() override;

private:
    QString m_designerProgram;
    KResourceServer::Start m_start = KResourceServer::Start::ListenFailed;
    QSemaphore m_started;
};

#endif // RESOURCETESTING_H
