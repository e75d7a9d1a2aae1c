#ifndef MEMORYHOOK_H
#define MEMORYHOOK_H

#include "ciphooks.h"

#include <QByteArray>
#include <QList>

#include <functional>

// An I/O hook in memory for the library's tests: it keeps every frame the
// library sends and hands out the reply frames queued for it, one per
// receive. A send can be made to fail, as a hook whose connection broke.
class MemoryHook : public CipCallback
{
public:
    QList<QByteArray> sent;
    QList<QByteArray> replies;
    int receives = 0;
    // The result of every send; 0 or less makes it fail.
    std::function<int(const QByteArray &frame)> sendResult = [](const QByteArray &frame) { return frame.size(); };
    // When set, answers each frame sent (after the queued replies are used up).
    std::function<QByteArray(const QByteArray &request)> responder;

    _Encap_Header *recvData(int timeout_ms) override;
    int sendData(const _Encap_Header *frame) override;
    _Encap_Header *sendDataWaitReply(const _Encap_Header *frame, int, int rx_timeout_ms) override;

    // A frame in a block from malloc, as a hook returns it.
    static _Encap_Header *heapFrame(const QByteArray &bytes);
};

#endif // MEMORYHOOK_H
