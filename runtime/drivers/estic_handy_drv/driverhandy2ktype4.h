#ifndef DRIVERHANDY2KTYPE4_H
#define DRIVERHANDY2KTYPE4_H

#include "driverbase.h"
#include "handy2krecord.h"

#include <QMutex>

#include <memory>

class Handy2kListenThread;

// ESTIC Handy2000 Type4 nutrunner controllers. The controller is not
// polled: it pushes its results, which a listener thread receives, answers
// and keeps as the latest result record (Handy2kListenThread). Reads take
// their bytes from that record by address (any case):
//   JUDGE_ASCII  the judgement letter and a 0 byte;
//   REGDWn       the eight-digit field (n 0);
//   REGBn        bytes 0-7: the two two-digit fields, the judgement code
//                (0 O, 1 N, 2 C, 3 A), month, day, hour, minute, second;
//   REGWn        the year (n 0);
//   REGFn        the four numbers as floats (n 0-3);
//   DATE         the twelve date-time digits;
//   DIRTY        (bits) 1 while the latest result has not been taken.
// A read past the end of an area fails. While the last frame came wrong,
// every read gives nothing and hasError() tells the reason. Writes of a
// non-zero first byte act: DIRTY takes the result (clears the flag),
// CLEARALL zeroes the record, CLEARCOMMERR clears the line error.
//
// The listener starts with the first access and stops when its channel
// closes (the link stops or goes); the next access after a reconnect
// starts it again.
class DriverHandy2kType4 : public DriverBase
{
    Q_OBJECT

public:
    DriverHandy2kType4();
    ~DriverHandy2kType4() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    // The line's state while a listener runs; before, the driver's own.
    bool hasError() override;
    QString getLastError() override;

    // The areas' sizes, in elements.
    static constexpr int MaxRegB = 8;
    static constexpr int MaxRegF = 4;
    static constexpr int MaxRegW = 1;
    static constexpr int MaxRegDW = 1;

private slots:
    void stopListening();

private:
    // A listener on `channel`; false, with the error set, when the line is
    // not open.
    bool ensureListening(AbstractDeviceInterface *channel);
    bool isListening();
    // Stops and deletes the listener; the caller holds the listener lock.
    void endListener();

    QByteArray readRegisters(const CommunicatorCommand &command);
    QByteArray readBits(const CommunicatorCommand &command);
    QByteArray refuseRead(const CommunicatorCommand &command);

    Handy2k::SharedRecord m_record;
    Handy2k::LineStatus m_lineStatus;
    QMutex m_listenerLock;
    std::unique_ptr<Handy2kListenThread> m_listener;
};

#endif // DRIVERHANDY2KTYPE4_H
