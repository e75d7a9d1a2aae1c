#include "lgxpipeclient.h"

#include "ciphooks.h"
#include "lgxpipe.h"

LgxPipeClient::LgxPipeClient(CipTcpCallback &pipes)
    : m_pipes(pipes)
{
}

namespace {

// Pipes are 0 and 1; anything else must not index past the counters.
int pipeIndex(int pipe)
{
    Q_ASSERT(pipe == 0 || pipe == 1);
    return pipe & 1;
}

} // namespace

quint16 LgxPipeClient::nextTID(int pipe)
{
    return ++m_tids[pipeIndex(pipe)];
}

quint16 LgxPipeClient::tid(int pipe) const
{
    return m_tids[pipeIndex(pipe)];
}

LgxPipeClient::Outcome LgxPipeClient::exchange(int pipe, const Packer &pack, QByteArray &reply)
{
    reply.clear();
    QByteArray line(LgxPipe::BufferSize, '\0');
    const int length = pack(line.data(), line.size(), nextTID(pipe));
    if (length < 0)
        return TooLong;
    if (m_pipes.sendClientPipe(pipe, line.constData(), length) != length)
        return NotSent;
    // One byte short of the buffer, as a packer never fills more.
    QByteArray received(LgxPipe::BufferSize - 1, '\0');
    bool complete = false;
    const int count = m_pipes.recvClientPipeUntilLF(pipe, received.data(), received.size(), &complete);
    if (!complete)
        return NoReply;
    reply = received.left(count);
    return Replied;
}
