/*
 * Parses an HTTP/1.x reply that arrives in pieces of any size and collects its body up to a limit.
 * read() gathers line parts in m_line for readLine() and passes body bytes to readBody(), with
 * m_part saying what comes next: status line, headers, then a body bounded by length, chunks or
 * the close. m_state leaves Reading once, for Done or Failed, and stays there. The owner has to
 * call closed() when the connection ends, since a body without length or chunks is completed only
 * by that.
 */
#include "httpreplyreader.h"

#include <algorithm>
#include <cstring>

#include <QList>

namespace {

// The hex digits of a chunk size past which it cannot be below any limit.
constexpr int MaxChunkSizeDigits = 15;

// For "gzip, Chunked" this gives "chunked"; split() returns at least one element, so last() is
// valid even for empty input.
QByteArray lastCoding(const QByteArray &codings)
{
    const QList<QByteArray> all = codings.split(',');
    return all.last().trimmed().toLower();
}

} // namespace

HttpReplyReader::HttpReplyReader(qint64 maxBodyBytes)
    : m_body(maxBodyBytes)
{
}

HttpReplyReader::State HttpReplyReader::read(const char *data, qint64 size)
{
    qint64 at = 0;
    while (at < size && m_state == State::Reading) {
        if (m_part == Part::LengthBody || m_part == Part::ChunkData || m_part == Part::UntilClose) {
            // Each round takes at least one byte, because a length or chunk of 0 never enters
            // these parts; otherwise this loop would not end.
            at += readBody(data + at, size - at);
            continue;
        }
        const char *end = static_cast<const char *>(memchr(data + at, '\n', size_t(size - at)));
        const qint64 taken = end ? end - (data + at) : size - at;
        // Tested before appending, so m_line stays within MaxLineBytes even when a peer never
        // sends a line end.
        if (m_line.size() + taken > MaxLineBytes) {
            fail(QStringLiteral("a line of its head or of its chunks is longer than %1 bytes").arg(MaxLineBytes));
            break;
        }
        m_line.append(data + at, int(taken));
        at += taken;
        // The line goes on in the next piece: "HTTP/1." is held in m_line until "1 200 OK\r\n"
        // completes it.
        if (!end)
            break;
        ++at;
        // Lines may end in CR LF or in LF alone.
        if (m_line.endsWith('\r'))
            m_line.chop(1);
        const QByteArray line = m_line;
        m_line.clear();
        readLine(line);
    }
    // Bytes past the end belong to no request, and on a reused connection they would be read as
    // the next reply.
    if (m_state == State::Done && at < size)
        m_bytesAfterEnd = true;
    return m_state;
}

bool HttpReplyReader::leavesConnectionOpen() const
{
    // HTTP/1.0 closes by default, and a body that runs until the close leaves no connection to
    // reuse.
    return m_state == State::Done && m_http11 && !m_closes && m_part != Part::UntilClose && !m_bytesAfterEnd;
}

qint64 HttpReplyReader::readBody(const char *data, qint64 size)
{
    // m_remaining bounds the length and chunk parts only; what lies past it stays for read() to
    // handle.
    const qint64 taken = m_part == Part::UntilClose ? size : qMin(size, m_remaining);
    if (!m_body.append(QByteArray(data, int(taken)))) {
        if (m_body.tooLarge())
            refuse();
        else
            fail(QStringLiteral("its gzip body is broken"));
        return taken;
    }
    m_remaining -= taken;
    // A length used up ends the reply, whereas a chunk used up is still followed by its line end
    // and further chunks.
    if (m_part == Part::LengthBody && m_remaining == 0)
        m_state = State::Done;
    else if (m_part == Part::ChunkData && m_remaining == 0)
        m_part = Part::ChunkEnd;
    return taken;
}

HttpReplyReader::State HttpReplyReader::closed()
{
    if (m_state != State::Reading)
        return m_state;
    // Only here is the close a proper end; anywhere else the reply was cut short.
    if (m_part == Part::UntilClose)
        m_state = State::Done;
    else if (m_part == Part::StatusLine && m_line.isEmpty())
        fail(QStringLiteral("the connection closed without a reply"));
    else
        fail(QStringLiteral("the connection closed before the reply's end"));
    return m_state;
}

void HttpReplyReader::readLine(const QByteArray &line)
{
    switch (m_part) {
    case Part::StatusLine:
        // Blank lines before a reply are passed over.
        if (!line.isEmpty())
            readStatusLine(line);
        break;
    case Part::Headers:
        readHeader(line);
        break;
    case Part::ChunkSize:
        readChunkSize(line);
        break;
    case Part::ChunkEnd:
        // After "5\r\nhello" the rest of the line must be empty; any text there means that the
        // chunk size was wrong.
        if (line.isEmpty())
            m_part = Part::ChunkSize;
        else
            fail(QStringLiteral("a chunk is longer than its size"));
        break;
    case Part::Trailers:
        if (line.isEmpty())
            m_state = State::Done;
        else
            countHeaderLine();
        break;
    default:
        break;
    }
}

void HttpReplyReader::readStatusLine(const QByteArray &line)
{
    // "HTTP/1.x NNN reason"
    bool ok = false;
    // In "HTTP/1.1 200 OK" the space is at 8, the status at 9 to 11 and the next space at 12,
    // which may be missing together with the reason. mid() gives an empty array for a short line,
    // and at(8) is reached only after the size test.
    const int status = line.mid(9, 3).toInt(&ok);
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line.at(8) != ' ' || !ok || status < 100
        || (line.size() > 12 && line.at(12) != ' ')) {
        fail(QStringLiteral("it is no HTTP reply"));
        return;
    }
    m_status = status;
    m_http11 = line.startsWith("HTTP/1.1");
    m_part = Part::Headers;
}

bool HttpReplyReader::countHeaderLine()
{
    // The count is not reset after an interim reply, so the headers of all of them share one
    // limit.
    if (++m_headerLines <= MaxHeaderLines)
        return true;
    fail(QStringLiteral("its head has more than %1 lines").arg(MaxHeaderLines));
    return false;
}

void HttpReplyReader::readHeader(const QByteArray &line)
{
    if (line.isEmpty()) {
        startBody();
        return;
    }
    if (!countHeaderLine())
        return;
    const int colon = line.indexOf(':');
    if (colon <= 0) {
        fail(QStringLiteral("a line of its head is no header"));
        return;
    }
    const QByteArray name = line.left(colon).trimmed().toLower();
    const QByteArray value = line.mid(colon + 1).trimmed();
    if (name == "transfer-encoding") {
        // Repeated headers are joined in order: "gzip" and then "chunked" become "gzip,chunked",
        // whose last coding counts.
        m_transferEncoding += (m_transferEncoding.isEmpty() ? "" : ",") + value;
    } else if (name == "connection") {
        m_closes = m_closes || value.toLower().contains("close");
    } else if (name == "content-encoding") {
        m_contentEncoding = value.toLower();
    } else if (name == "content-length") {
        // The same length given twice is accepted; two different ones would leave the body's end
        // open to doubt.
        if (!m_contentLength.isNull() && m_contentLength != value)
            fail(QStringLiteral("it announces two lengths"));
        m_contentLength = value;
    }
}

void HttpReplyReader::startBody()
{
    if (m_status < 200) {
        // An interim reply: the real one follows.
        m_part = Part::StatusLine;
        // The interim reply's headers must not shape the real one: after "HTTP/1.1 100 Continue"
        // the next status line starts afresh. A null length means that none was announced.
        m_transferEncoding.clear();
        m_contentLength = QByteArray();
        m_contentEncoding.clear();
        return;
    }
    m_headersRead = true;
    if (m_contentEncoding == "gzip")
        m_body.unpackGzip();
    // These replies have no body, even when their headers announce a length.
    if (m_status == 204 || m_status == 304) {
        m_state = State::Done;
    } else if (!m_transferEncoding.isEmpty()) {
        // Chunks take precedence over an announced length. With another last coding nothing marks
        // the end but the close.
        m_part = lastCoding(m_transferEncoding) == "chunked" ? Part::ChunkSize : Part::UntilClose;
    } else if (!m_contentLength.isNull()) {
        bool ok = false;
        m_remaining = m_contentLength.toLongLong(&ok);
        // toLongLong() would also accept a sign, as in "+5" or "-1", so the digits are checked one
        // by one.
        const bool digits = !m_contentLength.isEmpty()
                            && std::all_of(m_contentLength.cbegin(), m_contentLength.cend(),
                                           [](char c) { return c >= '0' && c <= '9'; });
        if (!digits)
            fail(QStringLiteral("its length is no number"));
        else if (!ok || m_remaining > m_body.maxBytes())  // !ok: past 64 bits
            refuse();
        else if (m_remaining == 0)
            m_state = State::Done;
        else
            m_part = Part::LengthBody;
    } else {
        m_part = Part::UntilClose;
    }
}

void HttpReplyReader::readChunkSize(const QByteArray &line)
{
    const int extension = line.indexOf(';');
    // "1A;name=x" gives "1A", a chunk of 26 bytes; the extension is ignored.
    QByteArray digits = (extension < 0 ? line : line.left(extension)).trimmed();
    bool ok = !digits.isEmpty();
    for (char c : qAsConst(digits))
        ok = ok && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
    if (!ok) {
        fail(QStringLiteral("a chunk size is no number"));
        return;
    }
    // Padding zeros must not count as digits: "000000000000000001" is a size of 1. One digit is
    // left, so "000" still reads as 0, the last chunk.
    while (digits.size() > 1 && digits.startsWith('0'))
        digits.remove(0, 1);
    if (digits.size() > MaxChunkSizeDigits) {
        refuse();
        return;
    }
    // At most 15 hex digits make 60 bits, so this cannot overflow.
    const qint64 size = digits.toLongLong(nullptr, 16);
    if (size == 0)
        m_part = Part::Trailers;
    else if (size > m_body.maxBytes())
        refuse();
    else {
        m_remaining = size;
        m_part = Part::ChunkData;
    }
}

void HttpReplyReader::fail(const QString &fault)
{
    // The first fault is kept, and a finished reply cannot fail afterwards.
    if (m_state != State::Reading)
        return;
    m_state = State::Failed;
    m_fault = fault;
}

void HttpReplyReader::refuse()
{
    m_body.refuse();
    fail(QStringLiteral("it is larger than %1 bytes").arg(m_body.maxBytes()));
}
