#ifndef DRIVERTOSHIBALINK_H
#define DRIVERTOSHIBALINK_H

#include "driverbase.h"
#include "toshibaframes.h"

#include <QByteArray>

#include <functional>

// A Toshiba controller's bit areas IO, GIO and PIO over UDP
// (toshibaframes.h). An address is an area and a 1-based bit number: IO1,
// GIO12, PIO3. Reads take a whole area image and cut the bits or bytes out
// of it; writes go one bit at a time, each after reading its area, and only
// for a bit that differs. The panel's UDP port is the controller's port
// number; the addresses each area has are read once, before the first
// access. Area reads are at least 30 ms apart; after an unknown message
// the access's next attempt waits 2 s. Both are timed on the monotonic
// clock.
class DriverToshibaLink : public DriverBase
{
    Q_OBJECT

public:
    DriverToshibaLink();

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

    // How long one exchange may wait for the controller, in ms (0 until the
    // first access).
    qint64 exchangeTimeoutMs() const { return m_exchangeTimeoutMs; }

private:
    bool startCommunication(AbstractDeviceInterface *channel);
    bool bindLocalPort(AbstractDeviceInterface *channel);
    bool readMasks(AbstractDeviceInterface *channel);

    QByteArray readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command);
    void writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data);
    bool writeBit(AbstractDeviceInterface *channel, const Toshiba::Area &area, int bit, bool value);

    // One area read exchange: the area's image characters, or false with
    // the error set.
    bool readArea(AbstractDeviceInterface *channel, const Toshiba::Area &area, QByteArray &characters);
    // Acknowledges an answer and waits for the EOT that closes the exchange.
    bool closeExchange(AbstractDeviceInterface *channel, const QString &waitedOut);
    // Receives, skipping the controller's waiting texts until the exchange
    // time-out since `sinceMs`; false with the error set. A bit write's
    // answer looks like a waiting text: `awaitedBit` of `area` stands.
    bool receiveAnswer(AbstractDeviceInterface *channel, qint64 sinceMs, const QString &waitedOut,
                       const Toshiba::Area *area = nullptr, int awaitedBit = 0);
    bool receive(AbstractDeviceInterface *channel);
    bool send(AbstractDeviceInterface *channel, const QByteArray &message);
    // An unexpected message fails the attempt with its text, or `otherwise`,
    // and makes the next attempt wait.
    bool refusedByController();
    void failOnMessage(const QString &otherwise);
    // runAttempts, each attempt after an unexpected message first waiting.
    bool runPausingAttempts(AbstractDeviceInterface *channel, const std::function<void()> &attempt);
    void paceAreaRead();
    bool exchangeTimedOut(qint64 sinceMs) const;
    const QByteArray &mask(const Toshiba::Area &area) const;

    QByteArray m_received;
    qint64 m_lastExchangeMs = 0;
    qint64 m_exchangeTimeoutMs = 0;
    bool m_portBound = false;
    bool m_areasKnown = false;
    bool m_pauseDue = false;
    QByteArray m_ioMask;
    QByteArray m_gioMask;
    QByteArray m_pioMask;
};

#endif // DRIVERTOSHIBALINK_H
