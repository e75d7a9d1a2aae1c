#ifndef HELDPORT_H
#define HELDPORT_H

#include <QString>
#include <QtGlobal>

#include <functional>

// A port of 127.0.0.1 that a test holds for as long as this object lives,
// so that it can hand the port's number to a program or refuse it: no
// other socket on the machine is given the port meanwhile (neither a bind
// to port 0 nor the local end of a connection).
//
// TCP: a socket bound to it that never listens, so a connection to it is
// refused while nobody listens. UDP: a socket bound to it that takes no
// datagram (it is connected to its own address).
//
// Both are bound with SO_REUSEADDR, so a program the test hands the port
// to (a peer, the host under test) binds it beside the hold if it binds
// with SO_REUSEADDR too, as Qt's TCP servers, asyncio, libmodbus, Node's
// UDP sockets and socat's "reuseaddr" do; the hold outlives it.
class HeldPort
{
public:
    enum Transport {
        Tcp = 1,
        Udp = 2,
        TcpAndUdp = Tcp | Udp,
        // Held over TCP; the same number was held over UDP too and is let
        // go at once, for a server that binds it over UDP sharing it with
        // nobody (Qt's QUdpSocket does): one that another program took
        // meanwhile fails its bind, it never reaches a stranger.
        TcpAndFreeUdp = TcpAndUdp | 4,
    };

    explicit HeldPort(Transport transport = Tcp);
    ~HeldPort();

    HeldPort(const HeldPort &) = delete;
    HeldPort &operator=(const HeldPort &) = delete;

    // 0 when no port could be held (error() says why).
    quint16 port() const { return m_port; }
    QString error() const { return m_error; }

    // For code that binds a UDP port number it is given and shares it with
    // nobody, so that no hold can keep the number for it: `bind` is given
    // numbers free on 127.0.0.1 a moment before until it takes one (another
    // program may take a number first: that bind fails, and the next number
    // is tried). The number taken, 0 when none was.
    static quint16 bindFreeUdpPort(const std::function<bool(quint16)> &bind);

private:
    // A socket of `type` bound to 127.0.0.1:`port` (0: any, then set to
    // the one it got); -1 on failure.
    int hold(int type, quint16 &port);

    int m_tcp = -1;
    int m_udp = -1;
    quint16 m_port = 0;
    QString m_error;
};

#endif // HELDPORT_H
