#ifndef HTTPREPLYREADER_H
#define HTTPREPLYREADER_H

#include "replybody.h"

#include <QByteArray>
#include <QString>

// Reads one HTTP/1.1 reply from its bytes as they come off the connection,
// every part held to a size, so that what a peer sends cannot grow the
// memory: the status line and each header or chunk-size line to
// MaxLineBytes, the header lines (trailers included) to MaxHeaderLines, the
// body, after its transfer and content encoding, to the body's limit. A
// body comes with a length, in chunks, or up to the connection's close;
// gzip is unpacked as it comes. Interim (1xx) replies are passed over.
class HttpReplyReader
{
public:
    static constexpr int MaxLineBytes = 8 * 1024;
    static constexpr int MaxHeaderLines = 100;

    enum class State { Reading, Done, Failed };

    explicit HttpReplyReader(qint64 maxBodyBytes);

    // Takes the next bytes of the connection; what comes after the reply's
    // end is left alone.
    State read(const char *data, qint64 size);
    // The connection closed: the end of a body that runs to the close.
    State closed();

    State state() const { return m_state; }
    // The reply's status once its headers arrived whole, else 0.
    int status() const { return m_headersRead ? m_status : 0; }
    bool tooLarge() const { return m_body.tooLarge(); }
    // Why the reply failed.
    QString fault() const { return m_fault; }
    // The decoded body once the reply is done.
    QByteArray body() const { return m_state == State::Done ? m_body.bytes() : QByteArray(); }
    // Whether the connection may carry another request: the reply is done,
    // HTTP/1.1 without "Connection: close", its body ended by its framing
    // and nothing came after it.
    bool leavesConnectionOpen() const;

private:
    enum class Part { StatusLine, Headers, LengthBody, ChunkSize, ChunkData, ChunkEnd, Trailers, UntilClose };

    // The bytes of a body or chunk at `data`; how many were taken.
    qint64 readBody(const char *data, qint64 size);
    void readLine(const QByteArray &line);
    void readStatusLine(const QByteArray &line);
    void readHeader(const QByteArray &line);
    void startBody();
    void readChunkSize(const QByteArray &line);
    bool countHeaderLine();
    void fail(const QString &fault);
    void refuse();

    ReplyBody m_body;
    State m_state = State::Reading;
    Part m_part = Part::StatusLine;
    QByteArray m_line;
    int m_status = 0;
    bool m_headersRead = false;
    int m_headerLines = 0;
    QByteArray m_transferEncoding;
    QByteArray m_contentLength;
    QByteArray m_contentEncoding;
    bool m_http11 = false;
    bool m_closes = false;
    bool m_bytesAfterEnd = false;
    qint64 m_remaining = 0;
    QString m_fault;
};

#endif // HTTPREPLYREADER_H
