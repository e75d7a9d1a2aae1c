#ifndef POLLIMPL_H
#define POLLIMPL_H

#include "linerequestserver.h"
#include "linesocketpool.h"

#include <QByteArray>

class Communicator;

// The line-protocol server of one link. It lends the client ends of the
// link's socket pairs to tag clients in other threads and, on the link's
// poll thread, carries out every waiting request at once and answers on
// the same end: reads come from the device (or the value cache where the
// request asks for it), writes go straight to the driver, past the link's
// write queue and its polling plan.
//
// A malformed request or an unknown code gets no answer; the client's own
// time-out ends its wait. Only the first request line of a receive is
// served, so clients send one request and wait for its answer.
//
// When the socket pairs cannot be made the link keeps working without the
// line protocol: allocSocket answers -1.
class PollImpl : public LineRequestServer
{
public:
    // As many pairs as the panel model asks for.
    explicit PollImpl(Communicator *link);
    PollImpl(Communicator *link, int pairCount);

    bool isValid() const { return m_pool.isValid(); }
    int pairCount() const { return m_pool.pairCount(); }

    int allocSocket() override;
    void freeSocket(int clientEnd) override;
    // Poll thread only.
    void pollRequests() override;

private:
    // Handles the request just received on one server end.
    void processCmd(int serverEnd);

    // Each handler answers whether the request line at `position` was
    // valid; it has then answered and moved `position` past the line.
    using Handler = bool (PollImpl::*)(int serverEnd, int &position);
    using SuccessPacker = int (*)(char *, int, quint16, bool);

    static const Handler handlers[];

    bool procesSyncWriteCmd(int serverEnd, int &position);
    bool processSyncReadCmd(int serverEnd, int &position);
    bool processSyncWriteOnlyCmd(int serverEnd, int &position);
    bool processSyncMultiReadCmd(int serverEnd, int &position);
    bool processSyncMultiWriteCmd(int serverEnd, int &position);
    bool processSyncMultiWriteOnlyCmd(int serverEnd, int &position);
    bool processSyncInplaceBmovDirectCmd(int serverEnd, int &position);
    bool procesSyncInplaceBmovCmd(int serverEnd, int &position);
    bool processSyncMultiReadCmdWithCache(int serverEnd, int &position);

    bool serveWrite(int serverEnd, int &position, bool writeBack, SuccessPacker pack);
    bool serveMultiWrite(int serverEnd, int &position, bool writeBack, SuccessPacker pack);
    bool serveMultiRead(int serverEnd, int &position, bool storeInCache);
    bool serveBlockMove(int serverEnd, int &position, bool direct, SuccessPacker pack);

    QByteArray lineAt(int position) const;
    template<typename Pack, typename... Args>
    void respond(int serverEnd, Pack pack, const Args &... args)
    {
        m_pool.sendResponse(serverEnd, [&](char *buffer, int size) { return pack(buffer, size, args...); });
    }

    Communicator *m_link;
    LineSocketPool m_pool;
};

#endif // POLLIMPL_H
