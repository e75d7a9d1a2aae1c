#ifndef LINEREPLYCHANNEL_H
#define LINEREPLYCHANNEL_H

#include "scriptedchannel.h"

// A scripted channel for the line protocols of the host link: each line a
// driver sends is answered with the next line of `replies` (up to and with
// its LF; all that is left when there is none), and what is pending is
// handed out at most `chunk` bytes per receive attempt.
class LineReplyChannel : public ScriptedChannel
{
public:
    LineReplyChannel(int chunk, const QByteArray &replies)
        : m_chunk(chunk)
        , m_replies(replies)
    {
        setResponder([this](const QByteArray &) {
            const int end = m_replies.indexOf('\n');
            const QByteArray reply = end < 0 ? m_replies : m_replies.left(end + 1);
            m_replies.remove(0, reply.size());
            return reply;
        });
    }

    int readSome(char *buf, int len) override { return ScriptedChannel::readSome(buf, qMin(len, m_chunk)); }

private:
    int m_chunk;
    QByteArray m_replies;
};

#endif // LINEREPLYCHANNEL_H
