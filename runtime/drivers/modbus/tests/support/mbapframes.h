#ifndef MBAPFRAMES_H
#define MBAPFRAMES_H

#include <QByteArray>

class FakeModbusSlave;

// Modbus TCP units for scripted peers.

// Transaction id, protocol id, length (by default the bytes after it),
// unit id, then the PDU.
QByteArray mbap(quint16 transaction, quint8 unit, const QByteArray &pdu, quint16 protocol = 0, int length = -1);
quint16 transactionOf(const QByteArray &adu);
// The in-memory slave's answer to an MBAP request, as an MBAP reply to the
// same transaction; nothing when the slave keeps silent.
QByteArray mbapAnswer(FakeModbusSlave &slave, const QByteArray &request);

#endif // MBAPFRAMES_H
