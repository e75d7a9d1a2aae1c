#include "replybody.h"

#include <zlib.h>

namespace {

// Unpacked a piece at a time.
constexpr int PieceBytes = 64 * 1024;

} // namespace

// A gzip stream unpacked as its bytes come.
class ReplyBody::Inflater
{
public:
    Inflater() { m_ok = ::inflateInit2(&m_stream, 16 + MAX_WBITS) == Z_OK; }
    ~Inflater() { ::inflateEnd(&m_stream); }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // Hands what `packed` unpacks to over to `take` a piece at a time;
    // false when the stream is broken or `take` refused a piece.
    template<typename Take>
    bool unpack(const QByteArray &packed, Take take)
    {
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
        m_stream.avail_in = uInt(packed.size());
        QByteArray piece(PieceBytes, '\0');
        while (m_ok && !m_ended && m_stream.avail_in > 0) {
            m_stream.next_out = reinterpret_cast<Bytef *>(piece.data());
            m_stream.avail_out = uInt(piece.size());
            const int result = ::inflate(&m_stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END) {
                m_ok = false;
                break;
            }
            m_ended = result == Z_STREAM_END;
            const int got = piece.size() - int(m_stream.avail_out);
            if (got > 0 && !take(piece.left(got)))
                return false;
        }
        return m_ok;
    }
    // Whether the whole stream arrived.
    bool ended() const { return m_ended; }

private:
    z_stream m_stream = {};
    bool m_ok = false;
    bool m_ended = false;
};

ReplyBody::ReplyBody(qint64 maxBytes)
    : m_maxBytes(maxBytes)
{
}

ReplyBody::~ReplyBody() = default;

void ReplyBody::unpackGzip()
{
    if (m_received == 0)
        m_inflater = std::make_unique<Inflater>();
}

bool ReplyBody::append(const QByteArray &bytes)
{
    if (m_tooLarge || m_broken)
        return false;
    m_received += bytes.size();
    if (m_received > m_maxBytes) {
        refuse();
        return false;
    }
    if (!m_inflater)
        return keep(bytes);
    if (!m_inflater->unpack(bytes, [this](const QByteArray &piece) { return keep(piece); }))
        m_broken = !m_tooLarge;
    return !m_tooLarge && !m_broken;
}

bool ReplyBody::keep(const QByteArray &bytes)
{
    if (m_bytes.size() + bytes.size() > m_maxBytes) {
        refuse();
        return false;
    }
    m_bytes += bytes;
    return true;
}

void ReplyBody::refuse()
{
    m_tooLarge = true;
    m_bytes.clear();
    m_bytes.squeeze();
}

QByteArray ReplyBody::bytes() const
{
    if (m_tooLarge || m_broken || (m_inflater && !m_inflater->ended()))
        return QByteArray();
    return m_bytes;
}
