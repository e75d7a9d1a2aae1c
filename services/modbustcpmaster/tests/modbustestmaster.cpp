/*
 * Acts as a simple blocking Modbus TCP master for tests and writes the tag map files a server
 * loads. Requests are framed and sent at once, while incoming bytes collect in one buffer from
 * which response() takes a frame per call. connectTo() must succeed before anything can be
 * exchanged, and sent and received frames are recorded along the way.
 */
#include "modbustestmaster.h"
#include "kcompilefile.h"
#include "modbusframes.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

ModbusTestMaster::~ModbusTestMaster()
{
    close();
}

bool ModbusTestMaster::connectTo(quint16 port, int from)
{
    close();
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in own{};
    own.sin_family = AF_INET;
    // Picks the loopback address to connect from, so that one machine can pose as several masters:
    // 1 gives the usual loopback address, 2 the one after it. The port stays 0, so the system
    // chooses it.
    own.sin_addr.s_addr = htonl(INADDR_LOOPBACK - 1 + quint32(from));
    if (m_socket >= 0 && ::bind(m_socket, reinterpret_cast<sockaddr *>(&own), sizeof own) != 0) {
        close();
        return false;
    }
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_socket < 0 || ::connect(m_socket, reinterpret_cast<sockaddr *>(&server), sizeof server) != 0) {
        close();
        return false;
    }
    // Only the closed flag and the unread bytes start anew; the transaction number and the
    // recorded frames carry on across connections.
    m_closed = false;
    m_received.clear();
    return true;
}

void ModbusTestMaster::close()
{
    if (m_socket >= 0)
        ::close(m_socket);
    // Marks the socket as gone, so that a second close() does not close a descriptor number that
    // has since been reused.
    m_socket = -1;
}

QByteArray ModbusTestMaster::ask(const QByteArray &pdu, int unitId, int ms)
{
    send(pdu, unitId);
    return response(ms);
}

void ModbusTestMaster::send(const QByteArray &pdu, int unitId)
{
    const QByteArray frame = ModbusFrames::mbapFrame(++m_transaction, unitId, pdu);
    m_sent.append(frame);
    // MSG_NOSIGNAL keeps a connection closed by the server from ending the test process with
    // SIGPIPE.
    if (m_socket >= 0)
        ::send(m_socket, frame.constData(), size_t(frame.size()), MSG_NOSIGNAL);
}

QByteArray ModbusTestMaster::response(int ms)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // The MBAP length field, high byte first, counts the unit id and the PDU. The unit id is
        // also part of the header size, hence the -1 below: a length of 7 makes a frame of 6 + 7 =
        // 13 bytes.
        const int length = m_received.size() >= ModbusFrames::MbapHeaderSize
                               ? (quint8(m_received.at(4)) << 8 | quint8(m_received.at(5)))
                               : 0;
        const QByteArray raw = m_received.left(ModbusFrames::MbapHeaderSize - 1 + length);
        ModbusRequestFrame frame;
        if (ModbusFrames::takeMbapFrame(m_received, frame) == ModbusFrames::Parse::Complete) {
            m_receivedFrames.append(raw);
            return frame.pdu;
        }
        // The time left of the whole call, so a response arriving in pieces cannot stretch the
        // wait beyond ms. Frames already buffered are returned before this check, even with ms at
        // 0 or after the server has closed.
        const int left = ms - int(waited.elapsed());
        pollfd readable{m_socket, POLLIN, 0};
        if (m_socket < 0 || m_closed || left <= 0 || ::poll(&readable, 1, left) <= 0)
            return QByteArray();
        char buffer[512];
        const ssize_t received = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (received <= 0) {
            m_closed = true;
            return QByteArray();
        }
        m_received.append(buffer, int(received));
    }
}

bool ModbusTestMaster::closedByServer(int ms)
{
    QElapsedTimer waited;
    waited.start();
    // Reads until the server's end shows. Data that arrives first is kept for response(), and a
    // socket closed on this side does not count as closed by the server.
    while (!m_closed && m_socket >= 0) {
        const int left = ms - int(waited.elapsed());
        pollfd readable{m_socket, POLLIN, 0};
        if (left <= 0 || ::poll(&readable, 1, left) <= 0)
            return false;
        char buffer[512];
        const ssize_t received = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (received <= 0)
            m_closed = true;
        else
            m_received.append(buffer, int(received));
    }
    return m_closed;
}

QByteArray tagMapFile(const QList<QPair<quint16, qint32>> &entries, qint32 version, int count)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream writes big-endian: 4 bytes of version, 4 of count, then 6 per entry, so two
    // entries make 20 bytes. A count of 0 or more replaces the real one, which allows a header
    // that does not match its entries.
    out << version << quint32(count < 0 ? entries.size() : count);
    for (const auto &entry : entries)
        out << entry.first << entry.second;
    return bytes;
}

bool writeTagMap(const char *name, const QList<QPair<quint16, qint32>> &entries)
{
    QFile file(KCompileFile::compilePath().filePath(QString::fromLatin1(name)));
    const QByteArray bytes = tagMapFile(entries);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool ModbusTestMaster::sendRaw(const QByteArray &bytes)
{
    // True only if the system took all the bytes in one call. Unlike send(), this adds no header
    // and records nothing, so a test can send broken or partial frames.
    return m_socket >= 0 && ::send(m_socket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}
