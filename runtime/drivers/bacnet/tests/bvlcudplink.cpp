/*
 * Carries the client's messages over a loopback UDP socket and keeps a copy of what went out and
 * came in for tests to inspect. Send runs in the caller's thread, while a thread begun by Start
 * polls the socket, checks the BVLC header and hands the rest to the client. The mutex guards the
 * two lists; flags and client pointer are atomic because both threads use them. Set the client
 * before traffic is expected, as datagrams that arrive without one are recorded but go no further.
 */
#include "bvlcudplink.h"

#include <QMutexLocker>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

constexpr unsigned char BvlcType = 0x81;
constexpr unsigned char OriginalUnicast = 0x0A;
constexpr unsigned char OriginalBroadcast = 0x0B;
// The receiver looks at m_stop between polls, so this bounds how long an idle link keeps Stop
// waiting.
constexpr int ReceivePollMs = 50;

// Host and port go into the structure in network byte order. Port 0, as Start passes it, lets the
// system choose a free one.
sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// A BACnet/IP address: the four octets of the host and the port.
QSharedPointer<BACnet::BacnetAddress> ipAddress(const sockaddr_in &from)
{
    const quint32 host = ntohl(from.sin_addr.s_addr);
    const quint16 port = ntohs(from.sin_port);
    return QSharedPointer<BACnet::BacnetAddress>::create(
        BACnet::BacnetAddress::IP, 0,
        std::vector<unsigned char>{static_cast<unsigned char>(host >> 24), static_cast<unsigned char>(host >> 16),
                                   static_cast<unsigned char>(host >> 8), static_cast<unsigned char>(host),
                                   static_cast<unsigned char>(port >> 8), static_cast<unsigned char>(port)});
}

} // namespace

BvlcUdpLink::BvlcUdpLink(quint16 devicePort) : m_devicePort(devicePort) {}

BvlcUdpLink::~BvlcUdpLink()
{
    // The thread uses the members, and destroying a std::thread that is still joinable would end
    // the program.
    Stop();
}

void BvlcUdpLink::setClient(BACnet::MstpClient *client)
{
    m_client = client;
}

bool BvlcUdpLink::Start()
{
    if (m_socket >= 0)
        return false;
    m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in any = loopback(0);
    if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<const sockaddr *>(&any), sizeof any) != 0)
        return false;
    // Cleared before the thread begins; after an earlier Stop the loop would otherwise end at
    // once.
    m_stop = false;
    m_receiver = std::thread([this] { receive(); });
    return true;
}

void BvlcUdpLink::Stop()
{
    m_stop = true;
    // Joined before the socket is closed, because the receiver may still be polling it. A second
    // Stop finds no thread and no socket and does nothing.
    if (m_receiver.joinable())
        m_receiver.join();
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
}

// Returns the message length without the BVLC header, or -1 when the datagram was not sent whole.
// Only sent ones are recorded.
int BvlcUdpLink::Send(const unsigned char *buffer, int offset, int length,
                      QSharedPointer<BACnet::BacnetAddress> destination, bool, int)
{
    // Everything goes to the one device; the broadcast goes as one.
    const bool broadcast = destination->net == BACnet::BacnetAddress::GlobalBroadcast;
    // The length field counts its own header: 10 octets of message give 14, written as 00 0E.
    const int total = BvlcLength + length;
    QByteArray datagram;
    datagram.append(char(BvlcType)).append(char(broadcast ? OriginalBroadcast : OriginalUnicast));
    datagram.append(char(total >> 8)).append(char(total & 0xFF));
    datagram.append(reinterpret_cast<const char *>(buffer + offset), length);
    const sockaddr_in device = loopback(m_devicePort);
    if (::sendto(m_socket, datagram.constData(), size_t(datagram.size()), 0,
                 reinterpret_cast<const sockaddr *>(&device), sizeof device)
        != datagram.size())
        return -1;
    QMutexLocker locker(&m_mutex);
    m_sent.append(datagram);
    return length;
}

QSharedPointer<BACnet::BacnetAddress> BvlcUdpLink::GetBroadcastAddress() const
{
    return QSharedPointer<BACnet::BacnetAddress>::create(BACnet::BacnetAddress::IP,
                                                         BACnet::BacnetAddress::GlobalBroadcast);
}

QList<QByteArray> BvlcUdpLink::sentDatagrams() const
{
    QMutexLocker locker(&m_mutex);
    return m_sent;
}

QList<QByteArray> BvlcUdpLink::receivedDatagrams() const
{
    QMutexLocker locker(&m_mutex);
    return m_received;
}

int BvlcUdpLink::confirmedRequestsSent() const
{
    QMutexLocker locker(&m_mutex);
    int count = 0;
    // Skips the BVLC header and an NPDU of two octets, so it counts right for messages without
    // network addresses. The high half of the next octet is the PDU type: 0x00 is a confirmed
    // request, 0x10 an unconfirmed one such as Who-Is.
    for (const QByteArray &datagram : m_sent)
        count += datagram.size() > BvlcLength + 2 && (quint8(datagram.at(BvlcLength + 2)) & 0xF0) == 0;
    return count;
}

void BvlcUdpLink::receive()
{
    std::vector<unsigned char> buffer(1500);
    while (!m_stop) {
        pollfd ready{m_socket, POLLIN, 0};
        if (::poll(&ready, 1, ReceivePollMs) <= 0)
            continue;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const ssize_t received = ::recvfrom(m_socket, buffer.data(), buffer.size(), 0,
                                            reinterpret_cast<sockaddr *>(&from), &fromLength);
        // A failed read gives -1 and is caught by the first test, before the buffer is looked at.
        // A datagram longer than the buffer is cut by the system and then fails the length
        // comparison.
        if (received < BvlcLength || buffer[0] != BvlcType
            || ((buffer[2] << 8) | buffer[3]) != static_cast<int>(received))
            continue;
        {
            // Recorded before the fault flags apply, so tests can see what arrived even when it is
            // dropped. The lock ends with this block: a client that calls Send from OnRecieve
            // would otherwise block on the same mutex.
            QMutexLocker locker(&m_mutex);
            m_received.append(QByteArray(reinterpret_cast<const char *>(buffer.data()), int(received)));
        }
        if (dropReplies)
            continue;
        // Another port makes another address, since ipAddress includes it. The sum is done in host
        // byte order.
        if (answerAsAnotherStation)
            from.sin_port = htons(quint16(ntohs(from.sin_port) + 1));
        if (BACnet::MstpClient *client = m_client)
            client->OnRecieve(nullptr, buffer.data(), BvlcLength, int(received) - BvlcLength, ipAddress(from));
    }
}
