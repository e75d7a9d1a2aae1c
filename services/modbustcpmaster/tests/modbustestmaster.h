#ifndef MODBUSTESTMASTER_H
#define MODBUSTESTMASTER_H

#include <QByteArray>
#include <QList>
#include <QPair>

// A Modbus TCP master of the tests' own on 127.0.0.1 (from any address of
// 127.0.0.0/8, to stand for masters of several peers): request data units
// out, response data units in, each wait bounded.
class ModbusTestMaster
{
public:
    ModbusTestMaster() = default;
    ~ModbusTestMaster();
    ModbusTestMaster(const ModbusTestMaster &) = delete;
    ModbusTestMaster &operator=(const ModbusTestMaster &) = delete;

    // `from` is the last byte of the master's own address 127.0.0.x.
    bool connectTo(quint16 port, int from = 1);
    bool isConnected() const { return m_socket >= 0; }
    void close();

    // The response's data unit; empty when none came within `ms` or the
    // server closed the connection.
    QByteArray ask(const QByteArray &pdu, int unitId = 1, int ms = 5000);
    void send(const QByteArray &pdu, int unitId = 1);
    // Bytes as they stand, a part of a frame say.
    bool sendRaw(const QByteArray &bytes);
    QByteArray response(int ms = 5000);
    // Whether the server closed the connection within `ms`.
    bool closedByServer(int ms);

    // Every frame sent and every whole frame received, as on the wire.
    const QList<QByteArray> &sentFrames() const { return m_sent; }
    const QList<QByteArray> &receivedFrames() const { return m_receivedFrames; }

private:
    int m_socket = -1;
    quint16 m_transaction = 0;
    QByteArray m_received;
    QList<QByteArray> m_sent;
    QList<QByteArray> m_receivedFrames;
    bool m_closed = false;
};

// A tag map file as the project compiler writes it: the stream version,
// the count, then address and tag id per entry; `count` -1 counts them.
QByteArray tagMapFile(const QList<QPair<quint16, qint32>> &entries, qint32 version = 10, int count = -1);
// Writes such a file as `name` ("hr_tag_id_map" ...) into the compiled
// project's folder.
bool writeTagMap(const char *name, const QList<QPair<quint16, qint32>> &entries);

#endif // MODBUSTESTMASTER_H
