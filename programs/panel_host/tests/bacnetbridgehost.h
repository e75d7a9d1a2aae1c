#ifndef BACNETBRIDGEHOST_H
#define BACNETBRIDGEHOST_H

#include "bridgeline.h"
#include "hostrun.h"
#include "tempappdir.h"

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

// The host end to end on a BACnet line (testing/fixtures/sample_bacnet_bridge.json):
// its COM1 is one end of a socat pty pair below the host's root folder, the
// MS/TP relay to npm @bacnet-js/client's device (analog input 1 at 21.5,
// analog value 3 at 20, binary value 4 inactive, and what a test adds) the
// other. The link's driver starts the bridge server on the port; the host
// watches and writes the device's objects.
//
// COM1 is port 0 in every test: the port's image, command socket and line
// claim live in the test process's own temporary folder and IPC namespace
// (testing/testmain.cpp), so tests in other processes run beside it.
class PanelHostBacnetBridge : public ::testing::Test
{
protected:
    // The server's start-up: the line's token passing and the device search.
    static constexpr int ServingMs = 60000;
    // A server looks for its hosts twice a second and then ends its session.
    static constexpr int HostGoneMs = 2000;

    void SetUp() override;
    void TearDown() override;

    // The device with `options` (bacnetdevice.js) and the relay in front of it.
    void open(const QStringList &options = {QStringLiteral("values")});

    HostRun run(const QStringList &arguments, int timeoutMs = 20000);
    // The host started in the background, its output read by hostValues()
    // and hostErrors().
    void start(const QStringList &arguments);
    // The values the background host printed for `tag` so far.
    QStringList hostValues(const QString &tag);
    QString hostErrors();

    // The process id in the image, 0 while there is no image; remembered
    // to be ended after the test.
    qint64 serverPid();
    void rememberServer(qint64 pid);
    // Gone, or ended and not yet reaped (a detached server's parent may
    // never reap it).
    static bool hasEnded(qint64 pid);
    // The bridge server processes of this test's application folder now
    // running for port 0.
    QList<qint64> serversOfLine() const;

    // The host watches a changing value through a serving server, then
    // `signal` goes to the server: within `replacedMs` that server is gone
    // and a new one runs, exactly one, given the session again, so the
    // value goes on changing. `beforeSignal` runs just before the signal.
    void expectOneNewServerAfter(int signal, int replacedMs, const std::function<void()> &beforeSignal = {});

    BridgeLine line;
    TempAppDir app;
    QList<qint64> servers;
    QProcess host;
    QString hostOut;
    QString hostErr;
};

#endif // BACNETBRIDGEHOST_H
