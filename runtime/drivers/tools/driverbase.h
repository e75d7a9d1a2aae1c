#ifndef DRIVERBASE_H
#define DRIVERBASE_H

#include "commandconnection.h"
#include "devicetypes.h"
#include "driverinterface.h"
#include "latereplyguard.h"
#include "stationframes.h"

#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>

class AbstractDeviceInterface;

// What a plug-in says about itself. DriverBase answers the descriptive
// operations of the driver interface from it, so a plug-in's own class
// states only its reads, writes, validation and what truly differs.
struct DriverIdentity
{
    // The default port of a serial link; a null port name: the plug-in
    // proposes none (getDefaultSerialDeviceSetting() gives null).
    struct SerialDefaults
    {
        device_type type;
        const char *portName;
        int baudRate;
        int dataBits;
        int stopBits; // channel code: 0 one, 2 two
        int parity;   // channel code: 0 none, 1 odd, 2 even
    };
    // The default settings of a station.
    struct StationDefaults
    {
        int timeout; // ms
        int retry;
        int stationId;
        int delay;   // ms
    };

    const char *name;
    const char *vender;
    const char *version;
    int communicationFlags;        // device_type bits
    const char *defaultSetting;    // "RS422,9600,EVEN,7,1", or the TCP port
    SerialDefaults serial;
    StationDefaults station;
    int blockSize;                 // words one block access carries
    int bitBlockSize;              // bits one block access carries
    int totalSize;
};

// The plug-in glue every driver shares: the interface's descriptive answers
// from a DriverIdentity, the error flag and last-error text, and the attempt
// loop and connection handling the device families have in common.
class DriverBase : public QObject, public DriverInterface
{
    Q_OBJECT
    Q_INTERFACES(DriverInterface)

public:
    explicit DriverBase(const DriverIdentity &identity, QObject *parent = nullptr);

    int totalSize() override;
    // Nothing to prepare by default.
    bool initialize(AbstractDeviceInterface *channel) override;
    // No address is taken by default.
    bool validation(const QString &text) override;
    QString name() override;
    QString vender() override;
    QString getVersionNumber() override;
    DeviceSetting *getDefaultSerialDeviceSetting() override;
    DriverSetting *getDefaultDriverSetting() override;
    QString getStringBasedDefaultDriverSetting() override;
    int supportedCommunicationFlags() override;
    void setDebugMode(bool on) override;
    int getBlockAccessSize() override;
    int getBitBlockAccessSize() override;
    bool hasError() override;
    QString getLastError() override;
    QObject *getThisObject() override;
    ErrorKind lastErrorKind() override;

    bool isDebugMode() const { return m_debug; }
    const DriverIdentity &identity() const { return m_identity; }

    // Sets the error flag and replaces the last-error text: the device or
    // the line failed. Inside an exchange on a serial line or datagram
    // socket the line is drained before the next request (see
    // LateReplyGuard).
    void setCommError(const QString &text);
    // The same for the device's error answer (a reply from the asked
    // station that passed the frame's checks and carries an error,
    // exception or NAK code, whatever the code) or an address the driver
    // does not send: the link fails this command alone, the station
    // answers. runAttempts does not try it again.
    void setAddressRefused(const QString &text);
    // setAddressRefused for the device's error answer of `code`, spelt as
    // its protocol spells it: whatever the code, the text ends with it,
    // "Unknown error (code G)".
    void setErrorAnswer(const QString &text, const QString &code);
    // `text` ending with the device's code: "Unknown error (code G)".
    static QString withCode(const QString &text, const QString &code);
    // Clears the flag; the text stays until the next failure replaces it.
    void clearError();
    // Clears the flag and replaces the text: for a driver whose text tells
    // that its last call went well.
    void clearError(const QString &text);
    // Leads the last error with what was accessed, "read D100> " for
    // `access` "read" and `address` D100, unless it holds a ">" already:
    // for drivers that name the access once the attempts are used up.
    void prefixLastError(const char *access, const QString &address);
    // Leads the last error with `text`; the flag and the kind stay.
    void prependToLastError(const QString &text) { m_lastError.prepend(text); }

    // Starts a thread the driver needs beside the poll (DriverThread::start)
    // and sets the thread failure of `name` to its refusal, or clears it;
    // true when it runs. Within a second of a refusal it is not tried
    // again: the system says no at once, and a poll asking again at every
    // access would only fill the log.
    bool startThread(QThread *thread, const QString &name, QThread::Priority priority = QThread::InheritPriority);
    // Whether the thread `name` was refused within the last second, so that
    // startThread would not try it: a driver need not make what it would
    // run (a worker with its pipes) only to drop it again.
    bool threadRecentlyRefused(const QString &name) const;
    // That the thread `name` the driver needs was refused by the system
    // (`failure`, "cannot start the listener thread: the system allows no
    // more threads"), or runs after all (empty). While a failure stands,
    // every access fails with it and sends nothing: the station is in error
    // with the cause instead of a driver silently half dead.
    void setThreadFailure(const QString &name, const QString &failure);
    // The first failure standing, or empty.
    QString threadFailure() const;

protected:
    // Runs `attempt` at most 1 + the station's retries times, each after the
    // station's command delay and with the error flag cleared, until one
    // attempt leaves no error or a refusal (setAddressRefused). True when the last attempt succeeded. Each
    // attempt starts outside any exchange (see clearLineForRequest).
    bool runAttempts(AbstractDeviceInterface *channel, const std::function<void()> &attempt);
    // Makes every attempt of runAttempts wait at least `ms`, whatever the
    // station's delay: for devices that need a pause between frames.
    void setMinimumCommandDelay(int ms) { m_minimumDelayMs = ms; }
    // Makes runAttempts end after the running attempt, its error standing:
    // for a failure that no retry mends (a connection that cannot be opened).
    void stopAttempts() { m_stopAttempts = true; }

    // runAttempts for the TCP drivers: each attempt first opens a closed
    // channel; one that does not open ends the loop with its reason.
    bool runConnectedAttempts(AbstractDeviceInterface *channel, const std::function<void()> &attempt);

    // Opens a closed channel (TCP drivers connect it themselves); false with
    // the channel's reason as the error. The attempts of one runAttempts
    // open one connection at most: once it has closed (a framing fault, a
    // device that hangs up) the later attempts fail at once with the last
    // error, and the link paces the next connection.
    bool ensureConnected(AbstractDeviceInterface *channel);
    // Whether the last ensureConnected that failed tried to connect (rather
    // than meet the connection its command had opened closed since).
    bool connectFailed() const { return m_connectFailed; }
    // Sets the error and closes the channel, so that the next attempt starts
    // on a new connection; false, for returning.
    bool failAndDisconnect(AbstractDeviceInterface *channel, const QString &text);
    // What every request starts with: discards what the channel received
    // and nobody read and, after a failed exchange on a line that keeps late
    // replies, waits until the line has been quiet for the station's
    // time-out (and confirms an answer of the attempt before it). Opens the
    // exchange whose failure (setCommError) makes the next request wait.
    // False, with the error set, when an answer used without asking was
    // followed by another reply: the request is not to be sent; a quiet
    // wait that ran out holds no request back. `replyShape`: what the
    // driver's checks of the reply take, as a number (LateReplyGuard): an
    // answer of a shape no failed request of the station awaited is used
    // without waiting for silence after it.
    bool clearLineForRequest(AbstractDeviceInterface *channel, quint32 replyShape = LateReplyGuard::AnyReply);
    // The same for a request to `station`, which a frame made elsewhere
    // (a pass-through client's) names instead of the channel's.
    bool clearLineForRequestTo(AbstractDeviceInterface *channel, int station,
                               quint32 replyShape = LateReplyGuard::AnyReply);
    // For a driver that fails every reply whose frame names another station
    // than the one asked (and takes no value or acknowledgement from a frame
    // that names none): after a failed exchange, a request to another
    // station goes out without the quiet wait, since a late reply of the
    // failed one can only fail that exchange. A station that falls silent on
    // a shared line then costs the others no more than its own time-out.
    void takeRepliesOnlyFromTheAskedStation() { m_repliesNameTheStation = true; }
    // For a driver whose replies name their request (a transaction number
    // it checks): a late reply fails the exchange it meets, so after a
    // failure the line only waits for quiet, where it goes quiet, and no
    // answer is confirmed.
    void takeRepliesOnlyToTheRequestAsked()
    {
        m_lateReplies.setAfterFailure(LateReplyGuard::AfterFailure::ConfirmNoAnswer);
    }
    // The bytes of `reply`, the open exchange's answer; where more came
    // right behind it, the answer is no value while it waits to be shown in
    // step after a failure (LateReplyGuard::answerFollowed).
    QByteArray takeAnswer(const StationFrame &reply);
    // Ends the open exchange; whether, with no error standing, its answer
    // may be used (LateReplyGuard::answersInStep), the error set when not;
    // an error answer is not confirmed, being no value. runAttempts ends every attempt with it, so an
    // attempt that went well on a line out of step fails unless its answers
    // are shown in step; a driver that uses an answer inside an attempt
    // loop of its own asks it first. Outside runAttempts, which asks the
    // request again to confirm an answer, a silence confirms it.
    bool answersInStep();
    // Waits the station's command delay, at least `minimumMs`: what every
    // attempt starts with.
    static void waitCommandDelay(AbstractDeviceInterface *channel, int minimumMs = 0);

private:
    const DriverIdentity m_identity;
    bool m_debug = false;
    bool m_error = false;
    ErrorKind m_errorKind = ErrorKind::DeviceFailure;
    bool m_stopAttempts = false;
    bool m_runningAttempts = false;
    bool m_connectFailed = false;
    CommandConnection m_commandConnection;
    int m_minimumDelayMs = 0;
    bool m_repliesNameTheStation = false;
    QString m_lastError;
    LateReplyGuard m_lateReplies;
    struct ThreadFailure
    {
        QString text;
        QElapsedTimer since;
    };
    mutable QMutex m_threadFailureLock;
    QMap<QString, ThreadFailure> m_threadFailures;
};

#endif // DRIVERBASE_H
