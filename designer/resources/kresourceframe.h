#ifndef KRESOURCEFRAME_H
#define KRESOURCEFRAME_H

#include <QByteArray>
#include <QDataStream>
#include <QVariant>
#include <QtGlobal>

// The frames of the resource server, both directions: a 2-byte command and a
// signed 4-byte payload length, both little-endian, then the payload, which
// is in Qt 4.8 data-stream form except for the object bytes of a reply.
namespace KResourceFrame {

enum Code : quint16 {
    // 0 marks that no frame is pending; it is never a command.
    NoCommand = 0,
    cmdResult = 3,
    cmdExecuteError = 4,
    cmdServerVersion = 24,
    cmdShutdown = 25,
    cmdEcho = 26,
    cmdGetStringValue = 125,
    cmdSetStringValue = 126,
    cmdGetObjectValue = 127,
    cmdSetObjectValue = 128,
    cmdSetObjectKey = 129,
    cmdOpenWXR = 256,
    cmdSetConnectProperty = 257,
    cmdGetConnectProperty = 258,
};

constexpr int HeadSize = 6;
// A longer payload ends the connection: nothing the store keeps comes near it.
constexpr qint32 MaxPayload = 16 * 1024 * 1024;

struct Frame
{
    quint16 code = NoCommand;
    QByteArray payload;
};

QByteArray head(quint16 code, qint32 length);
QByteArray encode(quint16 code, const QByteArray &payload);

// A stream over a payload as the frames carry it.
inline void prepare(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_4_8);
    stream.setByteOrder(QDataStream::BigEndian);
}

// Builds a payload from values in stream order: payload(id, value).
template<typename... Values>
QByteArray payload(const Values &...values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    prepare(out);
    (out << ... << values);
    return bytes;
}

// Reads one value of a payload. Variants come from the peer and go
// through the bounded reader: Qt's own sizes a list by the count the bytes
// claim before it reads a single element.
template<typename T>
void readValue(QDataStream &stream, T &value)
{
    stream >> value;
}
void readValue(QDataStream &stream, QVariant &value);

// Reads the values of a payload in stream order; false when it does not
// hold them.
template<typename... Values>
bool read(const QByteArray &payload, Values &...values)
{
    QDataStream in(payload);
    prepare(in);
    (readValue(in, values), ...);
    return in.status() == QDataStream::Ok;
}

// Cuts frames from bytes as they arrive: a head split across arrivals waits
// for its missing bytes, and bytes past the end of a frame are kept for the
// next one. A length below 0 or above MaxPayload breaks the stream for good.
class Reader
{
public:
    void append(const QByteArray &bytes);
    // Takes the next whole frame; false when none is complete yet.
    bool takeFrame(Frame &frame);
    bool isBroken() const { return m_broken; }
    // The length the broken frame announced.
    qint32 brokenLength() const { return m_brokenLength; }
    void clear();

private:
    QByteArray m_buffer;
    bool m_broken = false;
    qint32 m_brokenLength = 0;
};

} // namespace KResourceFrame

#endif // KRESOURCEFRAME_H
