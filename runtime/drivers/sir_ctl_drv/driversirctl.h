#ifndef DRIVERSIRCTL_H
#define DRIVERSIRCTL_H

#include "driverbase.h"
#include "sirframe.h"

#include <QByteArray>

#include <functional>

class CommunicatorCommand;

// A SIR unit on an RS-232 line (frames of sirframe.h). Addresses:
// SIR_PARAMn the 10 parameter bytes from offset n (a read asks the unit, a
// write changes the driver's copy only), SET_PARAM, START_SIR and STOP_SIR
// (a write of 1 sends the command; reads give the last flag written) and
// COUNTDOWNn the 2 countdown bytes, asked at most once per 950 ms.
//
// Each exchange is one frame and one answer of its fixed size; an answer
// that is short, of another command or with a wrong sum is an error, tried
// again up to the node's retries. Parameter writes past the 10 bytes are
// refused, so the set-parameter frame always carries what its length says.
// A text that names none of the keywords is a refused address, unsent.
class DriverSirCtl : public DriverBase
{
    Q_OBJECT

public:
    // Monotonic milliseconds.
    using Clock = std::function<qint64()>;

    DriverSirCtl();
    // Countdown queries timed by another clock than the system's.
    explicit DriverSirCtl(Clock clock);

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool validation(const QString &text) override;

    static constexpr qint64 CountdownQueryIntervalMs = 950;

protected:
    // For a controller that speaks this unit's commands under a plug-in of
    // its own: the same write path, another identity.
    explicit DriverSirCtl(const DriverIdentity &identity);

    // Sends `frame` and reads an answer of `answerSize` bytes; the answer
    // when it came whole, else empty with the error set.
    QByteArray exchange(AbstractDeviceInterface *channel, const QByteArray &frame, int answerSize);
    // Whether `text` names one of the commands the write takes.
    static bool isCommandAddress(const QString &text);
    // Refuses `address` as naming nothing this driver serves, unsent.
    void refuseAddress(const QString &address);

private:
    QByteArray readParameters(AbstractDeviceInterface *channel, int offset, int size);
    QByteArray readCountdown(AbstractDeviceInterface *channel, int offset, int size);
    // Fails a query answer that is not the one asked for, saying whether
    // its sum failed.
    void failQueryAnswer(const QByteArray &answer, const QString &query);
    bool writeParameters(int offset, const QByteArray &data, int size);
    // A write of 1 sends `frame`; any other value only clears the flag.
    bool writeCommandFlag(AbstractDeviceInterface *channel, char &flag, const QByteArray &data,
                          const QByteArray &frame, SirFrame::Command command);
    // The answer of `command`'s size.
    QByteArray exchange(AbstractDeviceInterface *channel, const QByteArray &frame, SirFrame::Command command);

    Clock m_clock;
    QByteArray m_parameters;
    QByteArray m_countdown;
    char m_startFlag = 0;
    char m_stopFlag = 0;
    char m_setParameterFlag = 0;
    bool m_countdownAnswered = false;
    qint64 m_countdownAnsweredAt = 0;
};

#endif // DRIVERSIRCTL_H
