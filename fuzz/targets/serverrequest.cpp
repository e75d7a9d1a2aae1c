// Request lines from tag clients in other threads, served by a link's
// line-protocol server: the bytes go down a client's socket end and the
// server handles them as its poll thread would, against a byte-map driver.
#include "fuzzinput.h"
#include "pollimpl.h"
#include "polltesting.h"

#include <QCoreApplication>

#include <sys/socket.h>

namespace {

struct Server
{
    Server()
    {
        auto *lineServer = new PollImpl(&t.link);
        t.link.setLineRequestServer(lineServer);
        server = lineServer;
        clientEnd = t.link.allocSocket();
        t.ownDriver.setFailing(QStringLiteral("BAD"), true);
        resetDevice();
    }

    // Every input starts from the same device: the test device logs every
    // access and keeps every address written, which would otherwise grow
    // with each input and end the run out of memory.
    void resetDevice()
    {
        t.ownDriver.clearLog();
        t.ownDriver.clearValues();
        t.ownDriver.setValue(QStringLiteral("D1"), QByteArray::fromHex("1234"));
        t.ownDriver.setValue(QStringLiteral("D2"), QByteArray::fromHex("abcd0001"));
    }

    TestLink t;
    PollImpl *server = nullptr;
    int clientEnd = -1;
};

void drain(int end)
{
    char buffer[4096];
    while (::recv(end, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    // Never destroyed, as the application.
    static Server &server = *new Server;
    if (!server.t.initResult || !server.server->isValid() || server.clientEnd < 0)
        __builtin_trap();
    // A request must fit the server's buffer, as clients make sure.
    if (size == 0 || size >= size_t(SyncComm::BufferSize))
        return 0;
    if (::send(server.clientEnd, data, size, MSG_NOSIGNAL) != ssize_t(size))
        __builtin_trap();
    server.server->pollRequests();
    drain(server.clientEnd);
    // Writes hand their updates to the application thread's event loop,
    // which in a panel runs all the time.
    QCoreApplication::sendPostedEvents();
    server.resetDevice();
    return 0;
}
