#ifndef REPLYBODY_H
#define REPLYBODY_H

#include <QByteArray>

#include <memory>

// The body of a reply, taken as it comes and held to a size: a body that
// comes or unpacks to more is refused, so that a peer cannot fill the
// memory. A gzip-encoded body is unpacked here, piece by piece, the
// unpacked bytes counted as they come.
class ReplyBody
{
public:
    explicit ReplyBody(qint64 maxBytes);
    ~ReplyBody();
    ReplyBody(const ReplyBody &) = delete;
    ReplyBody &operator=(const ReplyBody &) = delete;

    // The bytes that follow are gzip-encoded; before the first of them.
    void unpackGzip();
    // False once the body is refused (too large) or its gzip is broken.
    bool append(const QByteArray &bytes);
    // Refuses the body, as when it announces more than the limit.
    void refuse();

    bool tooLarge() const { return m_tooLarge; }
    qint64 maxBytes() const { return m_maxBytes; }
    // What arrived; empty when too large or not unpacked whole.
    QByteArray bytes() const;

private:
    class Inflater;

    bool keep(const QByteArray &bytes);

    const qint64 m_maxBytes;
    QByteArray m_bytes;
    // The bytes as they came, before unpacking: held to the limit too, so
    // that a gzip stream cannot trail endless bytes after its end.
    qint64 m_received = 0;
    std::unique_ptr<Inflater> m_inflater;
    bool m_tooLarge = false;
    bool m_broken = false;
};

#endif // REPLYBODY_H
