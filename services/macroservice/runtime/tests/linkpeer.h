#ifndef LINKPEER_H
#define LINKPEER_H

#include "fakelink.h"

#include <QByteArray>

#include <functional>
#include <thread>

// The poll thread's side of one line-protocol socket pair, played by the
// test: the link lends the other end. A script, run on a thread of its
// own, answers requests with whatever bytes the test wants.
class LinkPeer : public FakeLink
{
public:
    LinkPeer();
    ~LinkPeer() override;

    int allocSocket() override { return m_clientEnd; }
    bool hasError() override { return failing; }

    // Runs `script` on the peer thread; the previous script must be done.
    void run(std::function<void(LinkPeer &)> script);
    void join();

    // The next request line (line feed included), waiting up to `ms`;
    // empty when none came.
    QByteArray nextRequest(int ms = 5000);
    void send(const QByteArray &bytes);
    void closeEnd();

    // A request's code and sequence number.
    static int codeOf(const QByteArray &line);
    static quint16 sequenceOf(const QByteArray &line);

    bool failing = false;

private:
    int m_clientEnd = -1;
    int m_serverEnd = -1;
    QByteArray m_pending;
    std::thread m_thread;
};

#endif // LINKPEER_H
