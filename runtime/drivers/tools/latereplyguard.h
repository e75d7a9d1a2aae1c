#ifndef LATEREPLYGUARD_H
#define LATEREPLYGUARD_H

#include <QHash>
#include <QSet>
#include <QString>

class AbstractDeviceInterface;

// Keeps a late reply from passing for the answer to the next request.
//
// On a serial line or a datagram socket a reply that comes after its
// request gave up is still on its way, and nothing can be closed to shed
// it. So once an exchange on such a line has failed (no reply in time, a
// damaged, short or foreign one), the next request waits until the line
// has been quiet for the station's time-out: whatever the device still had
// to say is discarded instead of being read as the next answer. After an
// exchange that went well, and on stream sockets (whose drivers close the
// connection after a failure), only what waits unread is dropped.
//
// A driver holds one guard and tells it where each exchange begins and
// whether it failed; the guard keeps apart the lines it has served.
class LateReplyGuard
{
public:
    // Readies `channel` for a request and opens an exchange on it. False
    // when the line did not go quiet: the request must not be sent, and
    // the line stays unsettled for the next one.
    bool beginExchange(AbstractDeviceInterface *channel);
    // The open exchange failed: its line is drained before the next request.
    void exchangeFailed();
    // Ends the open exchange; a failure reported after it is not the line's
    // (a request refused before it was sent).
    void endExchange();
    // Ends the open exchange, noting whether it went well; answers that.
    bool finishExchange(bool wentWell);

    // The error of a request that was not sent because the line did not go
    // quiet.
    static QString notQuietText();

    // Whether the next request on `channel` waits for a quiet line.
    bool isUnsettled(const AbstractDeviceInterface *channel) const;
    // beginExchange for a driver that takes a reply only from the station it
    // asked: a request to another station than the last one on `channel`
    // goes out after a plain flush, whatever that one's exchange came to (a
    // late reply of that station then fails the exchange, it is never a
    // value), so a silent station costs the next one no quiet time.
    bool beginExchangeWith(AbstractDeviceInterface *channel, int station);

    // Whether a failed exchange on `channel` can leave a reply on its way
    // that no connection close would shed: serial lines and datagrams.
    static bool keepsLateReplies(AbstractDeviceInterface *channel);

private:
    // The line of the open exchange, when it is one that keeps late replies.
    const AbstractDeviceInterface *m_open = nullptr;
    QSet<const AbstractDeviceInterface *> m_unsettled;
    QHash<const AbstractDeviceInterface *, int> m_lastStations;
};

#endif // LATEREPLYGUARD_H
