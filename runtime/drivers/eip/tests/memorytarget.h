#ifndef MEMORYTARGET_H
#define MEMORYTARGET_H

#include "cipconnection.h"
#include "eipframes.h"
#include "memoryhook.h"

#include <QByteArray>

#include <functional>

// An unconnected reply frame carrying the message-router reply.
QByteArray unconnectedReply(const QByteArray &mrReply);
// The message-router request inside an unconnected request frame.
QByteArray sentRequest(const QByteArray &frame);
// The message of a connected request frame, behind its sequence count.
QByteArray sentMessage(const QByteArray &frame);

// A registered session on a hook in memory.
struct MemoryTarget
{
    MemoryTarget();

    MemoryHook hook;
    HeapSession session;
};

// A target holding one connection, answering every connected request with
// `reply(message)` under the request's sequence count.
struct ConnectedMemoryTarget : MemoryTarget
{
    ConnectedMemoryTarget();

    std::unique_ptr<_Eip_Connection, FreeBlock> connection;
    std::function<QByteArray(const QByteArray &message)> reply = [](const QByteArray &) {
        return QByteArray::fromHex("cc000000");
    };
};

#endif // MEMORYTARGET_H
