// Reading HTTP/1.1 replies as their bytes come: lengths, chunks, gzip,
// interim replies, and every part held to its size.
#include "httpreplyreader.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

using State = HttpReplyReader::State;

// The cases below spell this limit out as 1024, as 1025 for one byte more, and as the hex chunk
// size 401, so they have to change along with it.
constexpr qint64 Limit = 1024;

QByteArray gzipped(const QByteArray &plain)
{
    z_stream stream = {};
    // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of its own.
    deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() gives the most the packed bytes can take, so a single deflate() with Z_FINISH
    // is enough; the buffer is cut to the real size afterwards.
    QByteArray packed(int(deflateBound(&stream, uLong(plain.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(plain.constData()));
    stream.avail_in = uInt(plain.size());
    stream.next_out = reinterpret_cast<Bytef *>(packed.data());
    stream.avail_out = uInt(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(int(stream.total_out));
    deflateEnd(&stream);
    return packed;
}

// Frames a body as HTTP chunks with their sizes in hex, ended by the chunk of size 0. Twelve bytes
// in steps of 5 become chunks of 5, 5 and 2. `chunkBytes` has to be above 0, or the loop would not
// move on.
QByteArray chunked(const QByteArray &body, int chunkBytes)
{
    QByteArray framed;
    for (int at = 0; at < body.size(); at += chunkBytes) {
        const QByteArray chunk = body.mid(at, chunkBytes);
        framed += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return framed + "0\r\n\r\n";
}

// What the reader holds after a reply, copied out because the reader ends with readReply().
struct Read
{
    State state;
    int status;
    bool tooLarge;
    QByteArray body;
    QString fault;
};

// The reply read whole, or a byte at a time; `close` closes the connection
// after it.
Read readReply(const QByteArray &bytes, bool close, bool byteWise)
{
    HttpReplyReader reader(Limit);
    if (byteWise) {
        // The loop does not stop when the reply is over, so the reader also has to stay as it is
        // when bytes such as "trailing" follow a finished or failed reply.
        for (char c : bytes)
            reader.read(&c, 1);
    } else {
        reader.read(bytes.constData(), bytes.size());
    }
    if (close)
        reader.closed();
    return {reader.state(), reader.status(), reader.tooLarge(), reader.body(), reader.fault()};
}

} // namespace

TEST(HttpReplyReader, RepliesThatArriveWhole)
{
    // Twelve bytes long, which the cases write as Content-Length 12 and as the chunk size 00C.
    const QByteArray json = R"({"Motor": 7})";
    const QByteArray full(Limit, 'x');
    // Only the reply without a length or chunks needs the close to end it; the others have to be
    // done by themselves. The 102 with its length of 99 and the 204 with its length of 5 have no
    // body, so a reader that waited for those bytes would never finish.
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool close;
        int status;
        QByteArray body;
    } cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n" + json + "trailing", false, 200, json},
        {"length at the limit", "HTTP/1.1 200 OK\r\nContent-Length: 1024\r\n\r\n" + full, false, 200, full},
        {"no reason, bare line feeds", "HTTP/1.0 500\nContent-length:12\n\n" + json, false, 500, json},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(json, 5), false, 200, json},
        {"chunked, extension and trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n00C;x=y\r\n" + json + "\r\n0\r\nX-T: 1\r\n\r\n",
         false, 200, json},
        {"interim replies first",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nContent-Length: 99\r\n\r\n"
         "HTTP/1.1 201 Created\r\nContent-Length: 12\r\n\r\n" + json,
         false, 201, json},
        {"gzip with a length",
         "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: "
             + QByteArray::number(gzipped(json).size()) + "\r\n\r\n" + gzipped(json),
         false, 200, json},
        {"gzip in chunks", "HTTP/1.1 200 OK\r\nContent-Encoding: GZIP\r\nTransfer-Encoding: chunked\r\n\r\n"
                               + chunked(gzipped(full), 7), false, 200, full},
        {"up to the close", "HTTP/1.1 200 OK\r\n\r\n" + json, true, 200, json},
        {"no content", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n", false, 204, ""},
        {"empty", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, 200, ""},
    };
    for (const auto &c : cases) {
        // Byte by byte, the input is also split inside a line end, a chunk size and the gzip
        // header, and the result has to be the same.
        for (bool byteWise : {false, true}) {
            const Read read = readReply(c.bytes, c.close, byteWise);
            EXPECT_EQ(read.state, State::Done) << c.name << byteWise << qPrintable(read.fault);
            EXPECT_EQ(read.status, c.status) << c.name << byteWise;
            EXPECT_EQ(read.body, c.body) << c.name << byteWise;
        }
    }
}

TEST(HttpReplyReader, RepliesThatFailOrAreTooLarge)
{
    const QByteArray head = "HTTP/1.1 200 OK\r\n";
    const QByteArray chunkedHead = head + "Transfer-Encoding: chunked\r\n\r\n";
    const QByteArray over(Limit + 1, 'x');
    QByteArray manyHeaders = head;
    // The `<=` makes one header line more than the reader takes.
    for (int i = 0; i <= HttpReplyReader::MaxHeaderLines; ++i)
        manyHeaders += "X-" + QByteArray::number(i) + ": 1\r\n";
    const QByteArray longLine(HttpReplyReader::MaxLineBytes + 1, 'a');
    // 65536 equal bytes pack into far fewer than 1024, so only counting the unpacked bytes can
    // find this body too large.
    const QByteArray bomb = gzipped(QByteArray(64 * Limit, '0'));
    // The expected status tells how far the reader came: 0 when it failed within the head, 200
    // when the head was complete and the body was at fault. `tooLarge` is set apart from malformed
    // input, and holds even for sizes that fit no 64-bit number. In "chunks over the limit" ten
    // chunks of 100 bytes still fit, and the eleventh, of 25, brings the sum to 1025.
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool close;
        int status;
        bool tooLarge;
    } cases[] = {
        {"no HTTP", "SSH-2.0-OpenSSH\r\n", false, 0, false},
        {"a status of two digits", "HTTP/1.1 20 OK\r\n", false, 0, false},
        {"an endless status line", "HTTP/1.1 200 " + longLine, false, 0, false},
        {"an endless header", head + "X-Pad: " + longLine, false, 0, false},
        {"too many headers", manyHeaders + "\r\n", false, 0, false},
        {"a header without a name", head + ": x\r\n\r\n", false, 0, false},
        {"two lengths", head + "Content-Length: 1\r\nContent-Length: 2\r\n\r\nx", false, 0, false},
        {"a length that is no number", head + "Content-Length: -1\r\n\r\n", false, 200, false},
        {"a length over the limit", head + "Content-Length: 1025\r\n\r\n", false, 200, true},
        {"a length past 64 bits", head + "Content-Length: 99999999999999999999999\r\n\r\n", false, 200, true},
        {"more than the length", head + "Content-Length: 3\r\n\r\nab", true, 200, false},
        {"closed without a reply", "", true, 0, false},
        {"closed in the head", head, true, 0, false},
        {"a body over the limit up to the close", head + "\r\n" + over, false, 200, true},
        {"a chunk over the limit", chunkedHead + "401\r\n", false, 200, true},
        {"chunks over the limit", chunkedHead + chunked(over, 100), false, 200, true},
        {"a chunk size of 80 bits", chunkedHead + "ffffffffffffffffffff\r\n", false, 200, true},
        {"an endless chunk-size line", chunkedHead + QByteArray(HttpReplyReader::MaxLineBytes + 1, '0'), false,
         200, false},
        {"a chunk size that is no number", chunkedHead + "zz\r\n", false, 200, false},
        {"a chunk longer than its size", chunkedHead + "1\r\nab\r\n", false, 200, false},
        {"a chunked body closed early", chunkedHead + "5\r\nab", true, 200, false},
        {"endless trailers", chunkedHead + chunked("ab", 1).chopped(2) + manyHeaders.mid(head.size()), false, 200,
         false},
        {"a gzip bomb", head + "Content-Encoding: gzip\r\n\r\n" + bomb, true, 200, true},
        {"broken gzip", head + "Content-Encoding: gzip\r\n\r\nnot gzip at all", true, 200, false},
    };
    for (const auto &c : cases) {
        for (bool byteWise : {false, true}) {
            const Read read = readReply(c.bytes, c.close, byteWise);
            EXPECT_EQ(read.state, State::Failed) << c.name << byteWise;
            EXPECT_FALSE(read.fault.isEmpty()) << c.name << byteWise;
            EXPECT_EQ(read.status, c.status) << c.name << byteWise;
            EXPECT_EQ(read.tooLarge, c.tooLarge) << c.name << byteWise << qPrintable(read.fault);
            // A failed reply hands out no part of its body, not even the two bytes that came of a
            // promised three.
            EXPECT_TRUE(read.body.isEmpty()) << c.name << byteWise;
        }
    }
}

// A reply that has not ended yet is still being read, whatever came.
TEST(HttpReplyReader, AReplyWithoutItsEndIsStillRead)
{
    HttpReplyReader reader(Limit);
    const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc";
    // Three of the ten bytes have come: the status is known once the head has ended, but the body
    // stays empty until it is whole.
    EXPECT_EQ(reader.read(start.constData(), start.size()), State::Reading);
    EXPECT_EQ(reader.status(), 200);
    EXPECT_TRUE(reader.body().isEmpty());
}
