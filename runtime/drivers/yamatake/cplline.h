#ifndef CPLLINE_H
#define CPLLINE_H

#include "stationframes.h"

#include <QByteArray>
#include <QVector>

class AbstractDeviceInterface;

// One CPL request and its reply on a device channel: what waits unread is
// discarded, the frame sent whole and the reply collected from its STX up to
// its LF into a receive buffer of a fixed size, reused by every exchange.
// Another station's whole reply (a neighbour's late one) is passed over.
class CplLine
{
public:
    explicit CplLine(int bufferSize);

    // Sends `frame` and receives the reply into the buffer; the reply as
    // read, empty when none came, and whether more came right behind it.
    StationFrame exchange(AbstractDeviceInterface *channel, const QByteArray &frame);

    const char *reply() const { return m_buffer.constData(); }
    int size() const { return m_size; }
    // The buffer filled before the reply's LF came: the reply is cut.
    bool overflowed() const;

private:
    QVector<char> m_buffer;
    int m_size = 0;
};

#endif // CPLLINE_H
