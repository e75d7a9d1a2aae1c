#ifndef S7FAKEPLC_H
#define S7FAKEPLC_H

#include <QByteArray>
#include <QMap>
#include <QPair>

// An S7-300 PLC behind ISO on TCP, written from the protocol's frames: it
// answers one request packet (TPKT, COTP, S7 PDU) at a time with the
// packet a PLC sends back. Connection requests get a connection confirm,
// setup communication the granted PDU length, read and write jobs their
// items from and into the memory the test gives it. Its answers are
// honest; tests that need a broken peer cut or change them on the way.
class S7FakePlc
{
public:
    // Area codes as on the wire (0x84 data blocks, 0x83 flags, 0x1D timers ...).
    void setMemory(int area, int db, const QByteArray &bytes) { m_memory[{area, db}] = bytes; }
    QByteArray memory(int area, int db = 0) const { return m_memory.value({area, db}); }
    // The PDU length it grants: the smaller of this and the one asked for.
    void setPduLength(int length) { m_pduLength = length; }

    QByteArray answer(const QByteArray &packet);

    // The called TSAP of the last connection request, high byte first.
    int calledTsap() const { return m_calledTsap; }

    // A data packet (TPKT, COTP DT) around an S7 PDU.
    static QByteArray dataPacket(const QByteArray &pdu);
    // The connection confirm for a 22-byte connection request.
    static QByteArray connectConfirm();
    // The S7 PDU inside a data packet, empty when the packet holds none.
    static QByteArray pduOf(const QByteArray &packet);

private:
    QByteArray answerPdu(const QByteArray &pdu);
    QByteArray setupCommunication(const QByteArray &pdu) const;
    QByteArray readVariables(const QByteArray &pdu);
    QByteArray writeVariables(const QByteArray &pdu);
    QByteArray readItem(const unsigned char *item);
    unsigned char writeItem(const unsigned char *item, const QByteArray &value);

    QMap<QPair<int, int>, QByteArray> m_memory;
    int m_pduLength = 960;
    int m_calledTsap = -1;
};

#endif // S7FAKEPLC_H
