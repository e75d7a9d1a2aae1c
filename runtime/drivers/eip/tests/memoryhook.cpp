/*
 * Plays a connection in memory: sendData() logs a copy of the frame, even when the send is to
 * fail, and recvData() takes queued replies first, then asks the responder about the last frame
 * sent.
 */
#include "memoryhook.h"

#include "eipencap.h"

#include <cstdlib>
#include <cstring>

_Encap_Header *MemoryHook::heapFrame(const QByteArray &bytes)
{
    // malloc(0) may return null, so an empty frame still asks for one byte.
    void *block = malloc(size_t(qMax(bytes.size(), 1)));
    memcpy(block, bytes.constData(), size_t(bytes.size()));
    return static_cast<_Encap_Header *>(block);
}

_Encap_Header *MemoryHook::recvData(int)
{
    ++receives;
    if (replies.isEmpty() && responder && !sent.isEmpty()) {
        const QByteArray reply = responder(sent.last());
        return reply.isEmpty() ? nullptr : heapFrame(reply);
    }
    if (replies.isEmpty())
        return nullptr;
    return heapFrame(replies.takeFirst());
}

int MemoryHook::sendData(const _Encap_Header *frame)
{
    const QByteArray bytes(reinterpret_cast<const char *>(frame), ENCAP_HEADER_SIZE + frame->length);
    sent.append(bytes);
    return sendResult(bytes);
}

_Encap_Header *MemoryHook::sendDataWaitReply(const _Encap_Header *frame, int, int rx_timeout_ms)
{
    if (sendData(frame) <= 0)
        return nullptr;
    return recvData(rx_timeout_ms);
}
