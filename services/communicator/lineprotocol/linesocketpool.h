#ifndef LINESOCKETPOOL_H
#define LINESOCKETPOOL_H

#include "synccommtools.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QVector>

#include <atomic>

#include <sys/epoll.h>

// The server side of a link's line protocol: up to a fixed number of
// connected, non-blocking socket pairs. Tag clients borrow the client end
// of a pair; the poll thread waits for requests on the server ends without
// blocking, receives one request at a time and answers on the same end.
//
// A pair is made when a client first needs one and kept from then on, so a
// link nobody talks to holds one descriptor, not two per pair. When the
// readiness set cannot be made, the pool is logged as unusable and lends
// nothing; when a pair cannot be made, that loan fails and the link goes on.
//
// allocSocket and freeSocket are safe from any thread. The rest belongs to
// the poll thread.
class LineSocketPool
{
public:
    static constexpr int DefaultPairCount = 16;
    static constexpr int LargePairCount = 64;

    // 64 pairs on an x86 panel and on panel types 4 and 5, else 16.
    static int pairCountFor(bool x86Panel, int panelType);

    // `pairCount` is the most pairs the pool makes.
    explicit LineSocketPool(int pairCount = DefaultPairCount);
    // Closes both ends of every pair, lent or not.
    ~LineSocketPool();

    LineSocketPool(const LineSocketPool &) = delete;
    LineSocketPool &operator=(const LineSocketPool &) = delete;

    bool isValid() const { return m_epollFd >= 0; }
    // The pairs made so far.
    int pairCount() const;

    // The client end of the free pair with the smallest server end, or of
    // a new pair when none is free; -1 when every end is lent, no pair can
    // be made or the pool is unusable. Clients keep their end and never
    // close it.
    int allocSocket();
    // An end that is not lent is ignored.
    void freeSocket(int clientEnd);

    // Server ends with data waiting now; never blocks.
    QVector<int> readyServerEnds();
    // Receives what waits on `serverEnd`. True when it ends with a line
    // feed; request() then holds it, followed by a zero byte. A line that
    // does not fit the buffer is dropped whole, up to its line feed.
    bool receiveRequest(int serverEnd);
    // The last received request, valid until the next receiveRequest.
    QByteArray request() const;
    // Packs a response into the response buffer with `pack(buffer, size)`
    // (one of the PackSync...Rsp functions) and sends it; false when it did
    // not fit or could not be sent whole.
    template<typename Packer>
    bool sendResponse(int serverEnd, Packer pack)
    {
        const int length = pack(m_response.data(), m_response.size());
        return length > 0 && sendLine(serverEnd, length);
    }

private:
    // Makes a pair and watches its server end; the caller holds the lock.
    bool makePair();
    bool makeReadinessSet();
    bool sendLine(int serverEnd, int length);

    const int m_capacity;
    int m_epollFd = -1;
    QList<int> m_serverEnds;  // guarded by m_lock
    QMap<int, int> m_free;  // server end -> client end
    QMap<int, int> m_lent;  // client end -> server end
    mutable QMutex m_lock;
    // Set by the first allocSocket, from any thread; read by the poll thread.
    std::atomic<bool> m_everLent{false};
    QVector<epoll_event> m_events;  // the poll thread's readiness buffer
    QByteArray m_request;
    int m_requestLength = 0;
    // Server ends whose current line came without its line feed; the rest
    // of it is dropped as it comes in.
    QSet<int> m_droppingCutLine;
    QByteArray m_response;
};

#endif // LINESOCKETPOOL_H
