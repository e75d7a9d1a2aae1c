#ifndef LINEREQUESTSERVER_H
#define LINEREQUESTSERVER_H

// The line-protocol side of a link: lends socket ends to tag clients in
// other threads and serves their requests on the link's poll thread, at
// the start of every cycle, before the queued writes.
class LineRequestServer
{
public:
    virtual ~LineRequestServer() = default;

    // -1 when every end is lent.
    virtual int allocSocket() = 0;
    // An end that is not lent is ignored.
    virtual void freeSocket(int clientEnd) = 0;
    // Serves every request waiting now, without blocking.
    virtual void pollRequests() = 0;
};

#endif // LINEREQUESTSERVER_H
