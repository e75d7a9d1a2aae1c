// The PC runtime's TCP and UDP transports on loopback peers: the panel's
// transports with the Windows socket error numbers, and the texts a channel
// shows for them once the PC transports are installed.
#include "devicesetting.h"
#include "driversetting.h"
#include "heldport.h"
#include "interface.h"
#include "loopbackpeers.h"
#include "messagecapture.h"
#include "pcerrortext.h"
#include "pcsockets.h"
#include "pctransports.h"
#include "serialportapi.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

QString loopbackTarget(quint16 port, unsigned timeout)
{
    return QStringLiteral("127.0.0.1 %1 %2").arg(port).arg(timeout);
}

// device_io_ctl takes its value by non-const reference, so a copy is handed over and callers can
// pass a literal.
bool configured(DeviceObject &device, IoCtlCode code, const QVariant &value)
{
    QVariant v = value;
    return device.device_io_ctl(IOCTL_CONFIGURE, code, v);
}

// The verdict goes to `ok`, which must point to a bool because it is written without a check. The
// returned value means something only when `ok` is true.
QVariant queried(DeviceObject &device, IoCtlCode code, bool *ok)
{
    QVariant value;
    *ok = device.device_io_ctl(IOCTL_QUERY, code, value);
    return value;
}

} // namespace

TEST(WinsockError, ErrnoValuesBecomeTheWindowsSocketNumbers)
{
    // Each row pairs an errno value with the number expected for it. ENOSPC stands for an errno
    // without a socket number of its own, which becomes SystemCallFailure.
    const struct
    {
        int error;
        int windows;
    } cases[] = {
        {0, 0},
        {ETIMEDOUT, WinsockError::TimedOut},
        {ECONNREFUSED, WinsockError::ConnectionRefused},
        {ECONNRESET, WinsockError::ConnectionReset},
        {EAGAIN, WinsockError::WouldBlock},
        {EINPROGRESS, WinsockError::InProgress},
        {EISCONN, WinsockError::IsConnected},
        {ENOTCONN, WinsockError::NotConnected},
        {EADDRINUSE, WinsockError::AddressInUse},
        {EINVAL, WinsockError::InvalidArgument},
        {EPIPE, WinsockError::Shutdown},
        {EMSGSIZE, WinsockError::MessageSize},
        {ENOSPC, WinsockError::SystemCallFailure},
        // Already Windows numbers, and the channel's "peer closed", stay.
        {WinsockError::TimedOut, WinsockError::TimedOut},
        {WinsockError::SystemCallFailure, WinsockError::SystemCallFailure},
        {DeviceObject::PeerClosedError, DeviceObject::PeerClosedError},
    };
    // The streamed errno names the row that failed, as the rows share one expectation.
    for (const auto &c : cases)
        EXPECT_EQ(WinsockError::fromErrno(c.error), c.windows) << c.error;
    // The table compares constants with constants, so two of them are pinned to their literal
    // numbers here.
    EXPECT_EQ(WinsockError::TimedOut, 10060);
    EXPECT_EQ(WinsockError::ConnectionRefused, 10061);
}

// A known number reads as name, colon, explanation and the number in brackets. An unknown one such
// as 12345 still keeps its number, after the plain word "error".
TEST(PcErrorText, NamesTheWindowsNumberAndEndsWithIt)
{
    EXPECT_EQ(PcErrorText::of(10060), QStringLiteral("WSAETIMEDOUT: the peer did not answer in time(10060)"));
    EXPECT_EQ(PcErrorText::of(PortError::WaitTimeout), QStringLiteral("WAIT_TIMEOUT: nothing came in time(258)"));
    EXPECT_EQ(PcErrorText::of(PortError::FileNotFound), QStringLiteral("ERROR_FILE_NOT_FOUND: no such port(2)"));
    EXPECT_EQ(PcErrorText::of(0), QStringLiteral("no error(0)"));
    EXPECT_EQ(PcErrorText::of(12345), QStringLiteral("error(12345)"));
}

// Runs the same refused connect twice, first with the PC transports installed and then without
// them, to show that the Windows text comes from the installed transports and not from the
// channel.
TEST(PcTcpSocket, ARefusedConnectionIsWsaRefusedInTheChannelsText)
{
    PcTransports::install();
    DeviceSetting device(DEVICE_TCP, QStringLiteral("ETHERNET"), 0, 8, 0, 0);
    const HeldPort closed;
    device.setSocketData({{QStringLiteral("127.0.0.1"), QString::number(closed.port())}});
    DriverSetting station(1000, 0, 1, 0);
    {
        // The block ends this channel before the transports are uninstalled.
        Interface channel;
        ASSERT_TRUE(channel.init(&device, &station));
        EXPECT_FALSE(channel.connect());
        EXPECT_EQ(channel.getLastError(),
                  QStringLiteral("WSAECONNREFUSED: the peer refused the connection(10061)"));
    }
    PcTransports::uninstall();
    // A new channel is needed to get the panel's transport. The refusal now carries Linux's own
    // ECONNREFUSED, 111, where the first channel showed 10061.
    Interface panelChannel;
    ASSERT_TRUE(panelChannel.init(&device, &station));
    EXPECT_FALSE(panelChannel.connect());
    EXPECT_EQ(panelChannel.getLastError(), QStringLiteral("Connection refused(111)"));
}

TEST(PcTcpSocket, AnUnansweredConnectIsWsaTimedOutWithinItsTimeAndLeavesNoSocket)
{
    LoopbackTcpServer server(0);
    // With its queue filled the server neither takes nor refuses a further connect, so only the
    // time-out can end it.
    server.fillQueue();
    // Bounds are in milliseconds. A field of 400 must wait for about that long, with 20 to spare
    // for timer rounding. A field of 0 must wait at least 2900, which shows that zero selects a
    // default of about three seconds instead of an instant failure or an endless wait.
    const struct
    {
        unsigned field;
        qint64 atLeast;
        qint64 below;
    } timeouts[] = {{400, 380, 2500}, {0, 2900, 6000}};
    for (const auto &t : timeouts) {
        // Each row gets a fresh socket, so nothing of the first attempt can shorten the second.
        PcTcpClientSocket socket;
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(socket.device_open(loopbackTarget(server.port(), t.field)));
        EXPECT_GE(timer.elapsed(), t.atLeast) << t.field;
        EXPECT_LT(timer.elapsed(), t.below) << t.field;
        EXPECT_EQ(socket.device_error(), WinsockError::TimedOut);
        bool ok = true;
        // After a failed open the query itself is refused; it does not succeed with the value
        // false.
        queried(socket, IOCTL_CONNECTED, &ok);
        EXPECT_FALSE(ok);
    }
}

TEST(PcTcpSocket, AConnectedSocketIsKeptAndTellsItsPeerAndTimeouts)
{
    LoopbackTcpServer server;
    PcTcpClientSocket socket;
    ASSERT_TRUE(socket.device_open(loopbackTarget(server.port(), 1000)));
    ASSERT_TRUE(server.accept());
    // Still connected: a second open keeps the connection.
    EXPECT_TRUE(socket.device_open(loopbackTarget(server.port(), 1000)));
    // Waits 300 ms for another connection. None may come, or the second open would have replaced
    // the first.
    EXPECT_FALSE(server.accept(300));

    bool ok = false;
    EXPECT_EQ(queried(socket, IOCTL_REMOTE_IP, &ok).toString(), QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(queried(socket, IOCTL_REMOTE_PORT, &ok).value<quint16>(), server.port());
    // Zero is taken as the default here too, so it reads back as 3000.
    EXPECT_TRUE(configured(socket, IOCTL_TIMEOUT, 0));
    EXPECT_EQ(queried(socket, IOCTL_TIMEOUT, &ok).toULongLong(), 3000u);
    EXPECT_TRUE(queried(socket, IOCTL_CONNECTED, &ok).toBool());

    server.send("reply");
    char buffer[16];
    // The buffer holds 16 bytes but the read answers with the 5 that came; it does not wait to
    // fill the buffer.
    EXPECT_EQ(socket.device_read(buffer, sizeof buffer), 5);
    char request[] = "ask";
    EXPECT_EQ(socket.device_write(request, 3), 3);
    EXPECT_EQ(server.receive(3), QByteArray("ask"));
}

TEST(PcTcpSocket, AReadThatTimesOutIsWsaWouldBlock)
{
    LoopbackTcpServer server;
    PcTcpClientSocket socket;
    ASSERT_TRUE(socket.device_open(loopbackTarget(server.port(), 1000)));
    ASSERT_TRUE(server.accept());
    // Replaces the 1000 ms given on opening, which had to be long enough for the connect.
    ASSERT_TRUE(configured(socket, IOCTL_TIMEOUT, 200));
    char buffer[8];
    // A silent TCP line answers -1 with an error, unlike the serial port, where silence is 0 bytes
    // and no error.
    EXPECT_EQ(socket.device_read(buffer, sizeof buffer), -1);
    EXPECT_EQ(socket.device_error(), WinsockError::WouldBlock);
}

TEST(PcUdpSocket, DatagramsTravelAndItsUnknownCodesAreRefused)
{
    LoopbackUdpPeer peer;
    PcUdpClientSocket socket;
    // The meta object reports the panel's class name, so code that tells transports apart by class
    // name sees no difference on the PC.
    EXPECT_STREQ(socket.metaObject()->className(), "UdpClientSocket");
    ASSERT_TRUE(socket.device_open(loopbackTarget(peer.port(), 500)));
    char request[] = "ping";
    EXPECT_EQ(socket.device_write(request, 4), 4);
    EXPECT_EQ(peer.receive(), QByteArray("ping"));
    // The answer goes to the port the request came from, so the write has to come before this.
    peer.sendTo(peer.lastSenderPort(), "pong");
    char buffer[16];
    EXPECT_EQ(socket.device_read(buffer, sizeof buffer), 4);

    bool ok = false;
    EXPECT_EQ(queried(socket, IOCTL_REMOTE_IP, &ok).toString(), QStringLiteral("127.0.0.1"));
    // The capture must exist before the query, or the message about code 14, IOCTL_CONNECTED,
    // would be missed.
    MessageCapture log;
    queried(socket, IOCTL_CONNECTED, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(log.contains(QStringLiteral("Unsupported control code: 14")));

    // Nothing more comes: the read ends at the time-out, numbered as Windows does.
    EXPECT_EQ(socket.device_read(buffer, sizeof buffer), -1);
    EXPECT_EQ(socket.device_error(), WinsockError::WouldBlock);
}

TEST(PcUdpSocket, ALocalPortBindsANewSocketAndAPortInUseIsWsaAddressInUse)
{
    LoopbackUdpPeer peer;
    PcUdpClientSocket socket;
    ASSERT_TRUE(socket.device_open(loopbackTarget(peer.port(), 500)));
    // The lambda tries a candidate port by configuring it on the socket and tells whether the bind
    // worked. A result of 0 means that no port could be bound.
    const quint16 freePort
        = HeldPort::bindFreeUdpPort([&](quint16 port) { return configured(socket, IOCTL_LOCAL_PORT, port); });
    ASSERT_NE(freePort, 0) << socket.device_error();
    // Only a socket really bound to freePort can receive this datagram.
    peer.sendTo(freePort, "to the bound port");
    char buffer[64];
    const int got = socket.device_read(buffer, sizeof buffer);
    // A failed read gives -1, and QByteArray would take a negative length as "up to the
    // terminating zero" of a buffer never filled. qMax makes that case an empty array.
    EXPECT_EQ(QByteArray(buffer, qMax(got, 0)), QByteArray("to the bound port"));
    bool ok = true;
    // The socket made by the bind has no peer, although the one opened before it had one.
    queried(socket, IOCTL_REMOTE_IP, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(socket.device_error(), WinsockError::NotConnected);

    PcUdpClientSocket second;
    ASSERT_TRUE(second.device_open(loopbackTarget(peer.port(), 500)));
    // The first socket still holds freePort, so this bind must fail.
    EXPECT_FALSE(configured(second, IOCTL_LOCAL_PORT, freePort));
    EXPECT_EQ(second.device_error(), WinsockError::AddressInUse);
}
