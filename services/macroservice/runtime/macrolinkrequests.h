#ifndef MACROLINKREQUESTS_H
#define MACROLINKREQUESTS_H

#include "communicatorcommand.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QVector>

#include <atomic>
#include <functional>

#include <sys/epoll.h>

class CommunicatorInterface;

// A macro runner's way to the device links: one line-protocol socket end
// borrowed from each link, one readiness set over these ends and an
// interrupt socket. A request waits for the answer with its own sequence
// number; answers to requests given up on earlier are skipped. The wait
// ends on the answer, on an exit request from another thread, or when the
// time-out has passed since the send. Requests to several links can be
// outstanding together: one per link, all sent before the first answer is
// waited for, so that slow links do not add up.
//
// Everything but requestExit belongs to the runner's thread.
class MacroLinkRequests
{
public:
    enum class DelayResult { Elapsed, Failed, Interrupted };
    // Commands or values by link id.
    using LinkCommands = QMap<int, QList<CommunicatorCommand>>;
    using LinkValues = QMap<int, QList<QByteArray>>;

    MacroLinkRequests();
    // Closes the interrupt pair and the readiness set. The borrowed ends
    // stay with their links, which may be gone already.
    ~MacroLinkRequests();

    MacroLinkRequests(const MacroLinkRequests &) = delete;
    MacroLinkRequests &operator=(const MacroLinkRequests &) = delete;

    // Borrows a socket end from the link; a link that lends none (no line
    // protocol, or all ends lent) fails every request.
    void addLink(int linkId, CommunicatorInterface *link);
    bool hasSocket(int linkId) const { return m_sockets.contains(linkId); }

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
    int timeout() const { return m_timeoutMs; }

    // The number of the last request sent; numbers run 1 to 65535 and wrap to 1.
    quint16 sequence() const { return m_sequence; }
    quint16 nextSequence();

    // Code 02. Empty after a failure answer, a time-out or an exit request.
    QByteArray read(int linkId, const CommunicatorCommand &command);
    // Code 01 with readBack (the poll thread reads the value back into its
    // cache), else code 03.
    bool write(int linkId, const CommunicatorCommand &command, const QByteArray &data, bool readBack);
    // Code 04: one value per command.
    bool multiRead(int linkId, const QList<CommunicatorCommand> &commands, QList<QByteArray> &values);
    // Code 05 with readBack, else code 06.
    bool multiWrite(int linkId, const QList<CommunicatorCommand> &commands, const QList<QByteArray> &data,
                    bool readBack);
    // Code 04 to every link at once; `values` gets one value per command of
    // each link. False when any link fails or has no socket; nothing is
    // sent then to a link without one.
    bool multiRead(const LinkCommands &commands, LinkValues &values);
    // Code 05 to the links in `readBack`, code 06 to the others, all at once.
    // An error answer of one link fails the batch once the others have
    // answered; the links that acknowledged keep their values.
    bool multiWrite(const LinkCommands &commands, const LinkValues &data, const QSet<int> &readBack);
    // Code 08 through the link's value cache, else code 07 straight on the device.
    bool blockMove(int linkId, const QList<CommunicatorCommand> &sources,
                   const QList<CommunicatorCommand> &destinations, bool throughCache);

    // Waits `milliseconds`, dropping late answers meanwhile; an exit
    // request ends it at once.
    DelayResult delay(unsigned long milliseconds);

    // From any thread: ends the wait in progress and every later one until
    // clearExit.
    void requestExit();
    bool exitRequested() const { return m_exitRequested.load(); }
    // Readable while an exit request stands: other waits of the runner
    // (its COM ports) watch it too.
    int interruptDescriptor() const { return m_interrupt[1]; }
    void clearExit();

    // Whether a request went out since the last reset.
    bool requestSent() const { return m_requestSent; }
    void resetRequestSent() { m_requestSent = false; }

private:
    using Packer = std::function<int(char *, int, quint16)>;
    // 0 for the success answer, SyncComm::NotFound for a line that is not
    // the answer (a late one), anything else for the failure answer.
    using Checker = std::function<int(const QByteArray &, quint16)>;

    struct Exchange
    {
        int linkId;
        Packer pack;
        Checker check;
    };

    bool exchange(int linkId, const Packer &pack, const Checker &check);
    // Sends every request, one link each, then waits for all answers.
    bool exchangeAll(const QVector<Exchange> &exchanges);
    // The request with the next sequence number; 0 when it could not go out.
    quint16 send(int socket, const Packer &pack);
    // One wait on the readiness set; interrupted waits are repeated.
    int waitReady(int milliseconds);
    // Receives what waits on `socket` and hands each complete line to
    // `onLine` until it returns false. False when the peer has gone.
    bool receiveLines(int socket, const std::function<bool(const QByteArray &)> &onLine);
    void dropLines(int socket);
    void drainInterrupt();

    QHash<int, int> m_sockets;  // link id -> borrowed end
    // The start of a line whose end has not come in yet, per end.
    QHash<int, QByteArray> m_partialLines;
    int m_epoll = -1;
    int m_interrupt[2] = {-1, -1};  // written to, watched
    QVector<epoll_event> m_events;
    std::atomic<bool> m_exitRequested{false};
    bool m_requestSent = false;
    quint16 m_sequence = 0;
    int m_timeoutMs = 5000;
    QByteArray m_sendBuffer;
    QByteArray m_receiveBuffer;
};

#endif // MACROLINKREQUESTS_H
