#ifndef DRIVERBACNETBRIDGECLIENT_H
#define DRIVERBACNETBRIDGECLIENT_H

#include "communicatorcommand.h"
#include "bridgeimagereader.h"
#include "bridgelinelock.h"
#include "bridgewholenumbertags.h"
#include "connectionpacing.h"
#include "driverbase.h"
#include "klocalsocket.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QSharedMemory>
#include <QString>

#include <memory>

// BACnet objects on an MS/TP line, through the bridge server program: one
// bacnet_bridge_server per serial port speaks BACnet on the line and keeps
// the polled values in a shared-memory image; this driver hands it the
// link's serial port, reads values from the image without waiting, and
// sends session and write commands to the server's command socket.
//
// Addresses are "TYPE.INSTANCE.PROPERTY" (bridgeaddress.h). A bit tag takes
// bit 0 of a stored value, a word tag the first two bytes of a stored REAL
// or integer; a 64-bit integer tag of the project reads and writes a REAL
// or Double property's number (bridgewholenumbertags.h), and an address a
// Double tag names too is refused, since one value cannot serve both. While
// the server reports an error (its flag in the image), every call fails
// with the server's text. A read of an object the link's session lacks (a
// written tag read back) adds it to what the server polls, and waits for
// its first poll; an object the server still does not poll (the image marks
// those it does) puts the station in error: its value would be one the
// device gave long ago.
//
// The first read or write frees the serial port (waits for the line to
// settle), starts the server unless a live one already serves the port, and
// attaches the image; a failed start is tried again at the next call. The
// driver holds the image from before it starts a server, so that what a
// server that ended at once (a line that does not open) said stays there:
// the call fails with that reason, station in error, until a server runs.
// Every call looks at the server's claim of the line (bridgelinelock.h):
// a server that has died is noticed at the next read and one new server
// is started, paced like any link whose device is gone. A server that
// holds the line but leaves a request unanswered past its time-out is hung:
// the driver ends it and starts one new server the same way. While only
// reading, the driver asks the server whether it is alive once a probe
// interval. The session is sent again to every server the driver connects
// to; the server keeps it while the connection lasts, beside other hosts'
// sessions, and the driver waits a while for its objects' first polls. The driver counts its host among the line's users (bridgelinelock.h)
// for as long as it lives; the server ends once no host uses the line.
class DriverBacnetBridgeClient : public DriverBase
{
    Q_OBJECT
    // Its exchanges go through the bridge server, not the link's channel.
    Q_CLASSINFO("DriverTransport", "own")

public:
    struct Timing
    {
        int lineFreeMs = 3000;     // after closing the channel
        int attachTries = 3;
        int attachPauseMs = 1000;  // between tries
        int socketTimeoutMs = 3000;
        // A write is answered once the device has answered it.
        int writeReplyMs = 12000;
        // How often a connected server is asked whether it still answers.
        int probeIntervalMs = 1000;
        // How long a hung server is given to end once killed.
        int hungServerEndMs = 2000;
        // How long a server just started is given to take its line or end.
        int serverStartMs = 2000;
        // How long a session just sent is given for its objects' first polls.
        int firstPollMs = 5000;
    };

    DriverBacnetBridgeClient();
    explicit DriverBacnetBridgeClient(const Timing &timing);
    ~DriverBacnetBridgeClient() override;

    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;
    bool isSupportSessionCommand() override { return true; }
    void setSessionCommand(QList<CommunicatorCommand> commands) override;
    void clearSessionCommand() override;
    // The connection to the bridge server; the link's serial channel is
    // closed for the server's sake.
    bool isConnected(AbstractDeviceInterface *channel) override;

    // The session start line for `commands`: the objects the image lists,
    // each once, in the order of the commands.
    QByteArray startSessionLine(const QList<CommunicatorCommand> &commands);

private:
    bool init(AbstractDeviceInterface *channel);
    bool runServer();
    // Whether the line's lock file is refused, its cause then the link's error.
    bool lineRefused();
    // Starts a new server when none holds the line, as often as the
    // pacing lets it; the call then fails with the restart's text.
    void checkAndRestartServer();
    // True when the server holds the line; else checkAndRestartServer.
    bool serverAlive();
    bool attachOnce();
    bool attachImage();
    // Attaches the port's image, or makes it when no server has; false
    // when neither works.
    bool holdImage();
    // Waits until the server just started holds the line or has written
    // into the image.
    void waitForServerStart();
    // What a server that ended left in the image as its failure; empty
    // when it left none.
    QString endedServerFailure();
    // Waits until the session's objects that the image keeps are polled.
    void waitForFirstPolls();
    // Adds the command's object, which the session lacks, to what the
    // server is asked to poll and waits for its first poll; false when the
    // session had it already or the server did not take it.
    bool pollAlso(const CommunicatorCommand &command, const BridgeAddress &address);
    // The link's session and the commands read outside it.
    QList<CommunicatorCommand> sessionCommands() const;
    // What read and write do first; false when the call fails.
    bool prepareCall(AbstractDeviceInterface *channel);
    bool connectServer();
    // False when the server, asked once the probe interval has passed,
    // does not answer.
    bool serverAnswers();
    // Counts this host among the line's users, on the file now under its name.
    void joinUsers();
    void endHungServer();
    bool sendSessionIfDue();
    // One command line out, one reply line back within `replyMs`; true on
    // "ok".
    bool controlServer(const QByteArray &line, int replyMs);
    bool controlServer(const QByteArray &line) { return controlServer(line, m_timing.socketTimeoutMs); }
    bool sendCmd(const QByteArray &line);
    enum class Reply { Received, Closed, TimedOut };
    Reply recvRsp(int replyMs);
    // The stored value of the command's address, in the tag's size.
    QByteArray valueBytes(const CommunicatorCommand &command);
    std::optional<BridgeImageReader::StoredValue> storedValue(const CommunicatorCommand &command);
    // A 64-bit whole-number tag's kind (none for any other tag).
    BridgeWholeNumberTags::Kind wholeNumberKind(const CommunicatorCommand &command) const;
    // What a write sends: a 64-bit whole-number tag's number as a double
    // for a REAL or Double property, otherwise the tag's bytes.
    QByteArray bytesToWrite(const CommunicatorCommand &command, const BridgeAddress &address, const QByteArray &data);
    // The object is listed, but the image had no room for its values.
    bool isLeftOut(const BridgeAddress &address);

    const Timing m_timing;
    int m_portNumber = -1;
    int m_baudRate = 0;
    unsigned char m_station = 0;
    bool m_initialised = false;
    KLocalSocket m_socket;
    QSharedMemory m_shm;
    // Why the image was last not attached or made.
    QString m_imageFailure;
    std::unique_ptr<BridgeLineLock> m_line;
    // This driver among the hosts that keep the port's server.
    std::unique_ptr<BridgeLineUsers> m_users;
    // Each start of a server counts as failed until the server is reached.
    ConnectionPacing m_pacing;
    QElapsedTimer m_clock;
    // When the server last answered (m_clock).
    qint64 m_lastAnswerAt = 0;
    // The link's session, and whether the server connected to has it.
    BridgeWholeNumberTags m_wholeNumbers;
    QList<CommunicatorCommand> m_session;
    bool m_sessionSent = false;
    // Commands read outside the link's session, polled since, until the
    // link's next session.
    QList<CommunicatorCommand> m_readOutside;
    // The session went to the server and its first polls are not awaited yet.
    bool m_firstPollsDue = false;
    // Why the last server ended, told until a server holds the line again.
    QString m_serverFailure;
    QByteArray m_response;
};

#endif // DRIVERBACNETBRIDGECLIENT_H
