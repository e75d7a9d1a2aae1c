#ifndef RTUTESTMASTER_H
#define RTUTESTMASTER_H

#include <QByteArray>
#include <QList>
#include <QString>

// A Modbus RTU master of the tests' own on the far end of a pty: frames
// out as given, replies taken by their function codes, each wait bounded.
// Every frame that crossed the line is kept, in order.
class RtuTestMaster
{
public:
    RtuTestMaster() = default;
    ~RtuTestMaster();
    RtuTestMaster(const RtuTestMaster &) = delete;
    RtuTestMaster &operator=(const RtuTestMaster &) = delete;

    bool open(const QString &path);
    // Sends the data unit to `station` with its CRC.
    void send(int station, const QByteArray &pdu);
    void sendRaw(const QByteArray &bytes);
    // The next reply frame whole; empty when none came within `ms`.
    QByteArray reply(int ms = 5000);
    QByteArray ask(int station, const QByteArray &pdu, int ms = 5000);

    const QList<QByteArray> &frames() const { return m_frames; }

private:
    int m_descriptor = -1;
    QList<QByteArray> m_frames;
};

#endif // RTUTESTMASTER_H
