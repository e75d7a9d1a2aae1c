#ifndef ISOLINK_H
#define ISOLINK_H

#include "tcplink.h"

#include <QByteArray>
#include <QList>

// ISO on TCP to the server: each PDU in a TPKT packet with a COTP data
// header; every packet that went each way is kept for the dissector.
class IsoLink
{
public:
    explicit IsoLink(quint16 port)
        : m_link(port, 2000)
    {
    }

    // Connect request and confirm, then the setup of the PDU length.
    bool open()
    {
        if (!m_link.channel.connect())
            return false;
        const QByteArray confirm =
            exchangePacket(QByteArray::fromHex("0300001611E00000000100C0010AC1020100C2020102"));
        if (confirm.size() < 6 || quint8(confirm.at(5)) != 0xD0)
            return false;
        const QByteArray setup = exchange(QByteArray::fromHex("32010000000000080000F0000001000103C0"));
        return setup.size() >= 20 && quint8(setup.at(12)) == 0xF0;
    }

    // The reply PDU to `pdu`; empty when no whole packet came back.
    QByteArray exchange(const QByteArray &pdu)
    {
        const QByteArray payload = QByteArray::fromHex("02F080") + pdu;
        QByteArray packet = QByteArray::fromHex("0300");
        packet.append(char((payload.size() + 4) >> 8)).append(char(payload.size() + 4)).append(payload);
        return exchangePacket(packet).mid(7);
    }

    QList<QByteArray> sent;
    QList<QByteArray> received;

private:
    QByteArray exchangePacket(QByteArray packet)
    {
        sent.append(packet);
        m_link.channel.write(packet.data(), packet.size());
        QByteArray reply(4, '\0');
        if (m_link.channel.read(reply.data(), 4) != 4)
            return QByteArray();
        const int length = quint8(reply.at(2)) << 8 | quint8(reply.at(3));
        if (length < 4)
            return QByteArray();
        reply.resize(length);
        if (m_link.channel.read(reply.data() + 4, length - 4) != length - 4)
            return QByteArray();
        received.append(reply);
        return reply;
    }

    TcpLink m_link;
};

#endif // ISOLINK_H
