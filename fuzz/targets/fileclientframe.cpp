// What a file server sends the simple file client: heads and payload, in
// pieces as they come off the network, from a server on 127.0.0.1 that
// closes the connection after its last piece. Input: the number of
// pieces, each piece's length (two bytes) and bytes; the last piece is the
// rest.
#include "fuzzinput.h"
#include "simplefileclient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static QTcpServer server;
    if (!server.isListening() && !server.listen(QHostAddress::LocalHost))
        __builtin_trap();

    FuzzInput input(data, size);
    QList<QByteArray> pieces;
    for (int n = input.takeByte() % 4; n > 0; --n)
        pieces << input.take(input.takeWord());
    pieces << input.rest();

    SimpleFileClient client;
    client.setHost(QStringLiteral("127.0.0.1"), server.serverPort());
    client.setTimeout(20);
    QEventLoop loop;
    QObject::connect(&client, &SimpleFileClient::dataReady, &loop, &QEventLoop::quit);
    QObject::connect(&client, &SimpleFileClient::requestFailed, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    if (!client.requestData(QStringLiteral("recipe.db")))
        __builtin_trap();
    if (!server.waitForNewConnection(1000))
        __builtin_trap();
    QTcpSocket *peer = server.nextPendingConnection();
    // The client sends its request from its own event loop.
    QElapsedTimer asked;
    asked.start();
    while (peer->bytesAvailable() < SimpleFileClient::FrameSize && asked.elapsed() < 1000) {
        QCoreApplication::processEvents();
        peer->waitForReadyRead(1);
    }
    peer->readAll();
    for (const QByteArray &piece : qAsConst(pieces)) {
        peer->write(piece);
        peer->waitForBytesWritten(100);
        QCoreApplication::processEvents();
    }
    peer->disconnectFromHost();
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    if (client.state() != QAbstractSocket::UnconnectedState)
        loop.exec();
    client.getData();
    delete peer;
    return 0;
}
