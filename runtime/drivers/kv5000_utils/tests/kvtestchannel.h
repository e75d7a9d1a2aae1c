#ifndef KVTESTCHANNEL_H
#define KVTESTCHANNEL_H

#include "communicatorcommand.h"
#include "drivercommand.h"
#include "scriptedchannel.h"

#include <cstring>
#include <initializer_list>

// The lines a driver must have sent.
inline QList<QByteArray> kvLines(std::initializer_list<const char *> texts)
{
    QList<QByteArray> list;
    for (const char *text : texts)
        list << QByteArray(text);
    return list;
}

// A scripted channel for the host-link tests: replies arrive in pieces
// (each receive attempt hands out at most one chunk), and the channel
// keeps a connection state that a driver opens and closes, with an open
// that can be made to fail.
class KvTestChannel : public ScriptedChannel
{
public:
    // The chunks of the reply to one request.
    using ChunkResponder = std::function<QList<QByteArray>(const QByteArray &request)>;

    void setChunkResponder(ChunkResponder responder) { m_chunker = std::move(responder); }
    // Replies every request with `reply` in one piece.
    void answerAlways(const QByteArray &reply)
    {
        setChunkResponder([reply](const QByteArray &) { return QList<QByteArray>{reply}; });
    }
    void setChunks(const QList<QByteArray> &chunks) { m_chunks = chunks; }
    void refuseConnections(const QString &reason) { m_refusal = reason; }

    int write(char *buf, int len) override
    {
        if (!m_connected)
            return 0;
        const int written = ScriptedChannel::write(buf, len);
        if (m_chunker)
            m_chunks += m_chunker(QByteArray(buf, len));
        return written;
    }

    int readSome(char *buf, int len) override
    {
        if (m_chunks.isEmpty())
            return 0;
        QByteArray &chunk = m_chunks.first();
        const int count = qMin(len, chunk.size());
        std::memcpy(buf, chunk.constData(), size_t(count));
        chunk.remove(0, count);
        if (chunk.isEmpty())
            m_chunks.removeFirst();
        ++receives;
        return count;
    }

    // As a serial read: receive attempts until `len` bytes came or one
    // brings nothing.
    int read(char *buf, int len) override
    {
        int received = 0;
        while (received < len) {
            const int count = readSome(buf + received, len - received);
            if (count < 1)
                break;
            received += count;
        }
        return received;
    }

    bool connect() override
    {
        ++connects;
        m_connected = m_refusal.isEmpty();
        return m_connected;
    }
    void disconnect() override
    {
        ++disconnects;
        m_connected = false;
        m_chunks.clear();
    }
    bool isConnected() override { return m_connected; }
    QString getLastError() override { return m_connected ? QStringLiteral("timed out") : m_refusal; }

    int receives = 0;
    int connects = 0;
    int disconnects = 0;

private:
    ChunkResponder m_chunker;
    QList<QByteArray> m_chunks;
    QString m_refusal;
    bool m_connected = false;
};

#endif // KVTESTCHANNEL_H
