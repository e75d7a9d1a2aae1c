/*
 * Collects the body of a network reply while it arrives. The headers decide between gzip and
 * plain, then each piece read goes through the Inflater or straight to append(), which counts it
 * against the limit. Anything too large ends in refuse(), after which take() gives an empty array.
 */
#include "replybody.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include <zlib.h>

namespace {

// Read and unpacked a piece at a time.
constexpr qint64 PieceBytes = 64 * 1024;

} // namespace

// A gzip stream unpacked as its bytes come.
class ReplyBody::Inflater
{
public:
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
    Inflater() { m_ok = ::inflateInit2(&m_stream, 16 + MAX_WBITS) == Z_OK; }
    ~Inflater() { ::inflateEnd(&m_stream); }
    Inflater(const Inflater &) = delete;
    Inflater &operator=(const Inflater &) = delete;

    // Hands what `packed` unpacks to over to `take` a piece at a time;
    // false when the stream is broken or `take` refused a piece.
    template<typename Take>
    bool unpack(const QByteArray &packed, Take take)
    {
        // zlib declares its input pointer non-const but only reads through it.
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
        m_stream.avail_in = uInt(packed.size());
        QByteArray piece(int(PieceBytes), '\0');
        while (m_ok && !m_ended && m_stream.avail_in > 0) {
            m_stream.next_out = reinterpret_cast<Bytef *>(piece.data());
            m_stream.avail_out = uInt(piece.size());
            const int result = ::inflate(&m_stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END) {
                m_ok = false;
                break;
            }
            m_ended = result == Z_STREAM_END;
            // avail_out is the room left over: of 65536 bytes with 60000 left, 5536 were filled.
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

void ReplyBody::acceptEncodings(QNetworkRequest &request)
{
    request.setRawHeader("Accept-Encoding", "gzip, identity");
}

ReplyBody::ReplyBody(QNetworkReply *reply, qint64 maxBytes)
    : QObject(reply)
    , m_reply(reply)
    , m_maxBytes(maxBytes)
{
    // The reply's own buffer holds no more than one piece over the limit.
    reply->setReadBufferSize(maxBytes + 1);
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyBody::checkHeaders);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyBody::readSome);
}

// Defined where Inflater is complete, as unique_ptr needs that to delete it.
ReplyBody::~ReplyBody() = default;

QByteArray ReplyBody::take()
{
    readSome();
    // A gzip stream that broke or stopped early never reached its end, so its partial bytes are
    // withheld.
    if (m_tooLarge || (m_inflater && !m_inflater->ended()))
        return QByteArray();
    return m_bytes;
}

void ReplyBody::readSome()
{
    while (!m_tooLarge && m_reply->bytesAvailable() > 0) {
        const QByteArray bytes = m_reply->read(PieceBytes);
        if (bytes.isEmpty())
            break;
        const bool kept = m_inflater ? m_inflater->unpack(bytes, [this](const QByteArray &piece) { return append(piece); })
                                     : append(bytes);
        if (!kept)
            break;
    }
}

bool ReplyBody::append(const QByteArray &bytes)
{
    // The limit itself still fits: with a limit of 100 and 90 bytes held, 10 more are kept and 11
    // are refused.
    if (m_bytes.size() + bytes.size() > m_maxBytes) {
        refuse();
        return false;
    }
    m_bytes += bytes;
    return true;
}

void ReplyBody::checkHeaders()
{
    if (!m_inflater && m_bytes.isEmpty()
        && m_reply->rawHeader("Content-Encoding").trimmed().toLower() == QByteArrayLiteral("gzip"))
        m_inflater = std::make_unique<Inflater>();
    bool known = false;
    // The announced length counts encoded bytes, so append() still has to check what they unpack
    // to.
    const qint64 announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (known && announced > m_maxBytes)
        refuse();
}

void ReplyBody::refuse()
{
    if (m_tooLarge)
        return;
    // Set before the abort, which emits finished() at once: a handler calling take() or tooLarge()
    // from there must already see the refusal.
    m_tooLarge = true;
    m_bytes.clear();
    if (m_reply->isRunning())
        m_reply->abort();
}
