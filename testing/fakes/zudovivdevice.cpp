/*
 * Runs a TCP server in a worker thread and cuts each connection's byte stream into frames of a
 * station byte, a two-byte length and a body. start() builds the server inside that thread; from
 * there a new connection goes to accept(), its data to serve(), and a request with no scripted
 * reply to answer(), which reads or changes the point tables. The test's thread sets and inspects
 * the same tables, script and request log through the public methods, so one mutex guards them.
 * Destruction reverses start(): the objects of the thread go first, then the thread ends.
 */
#include "zudovivdevice.h"

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <array>
#include <initializer_list>

namespace {

constexpr int PointCount = 256;
constexpr int HeaderSize = 3;
constexpr int MeterSize = 28;
constexpr quint8 IllegalFunction = 0x01;

// Bits count from the least significant one of byte 0, so n = 10 is bit 2 of byte 1. A bit past
// the end reads as false.
bool bitOf(const QByteArray &bytes, int n)
{
    return n / 8 < bytes.size() && ((quint8(bytes.at(n / 8)) >> (n % 8)) & 1);
}

// Can set a bit but not clear one, so the caller passes a zero-filled array that already has byte
// n / 8.
void putBit(QByteArray &bytes, int n, bool on)
{
    if (on)
        bytes[n / 8] = char(quint8(bytes.at(n / 8)) | (1 << (n % 8)));
}

// Keeps the low byte of each value. Taking ints lets callers pass expressions such as `code |
// 0x80` without a cast.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

// The length is big-endian and counts the body alone, not the three header bytes: a body of 300
// bytes gives 0x01 0x2C.
QByteArray frame(quint8 station, const QByteArray &body)
{
    QByteArray bytes;
    bytes.append(char(station));
    bytes.append(char(body.size() >> 8));
    bytes.append(char(body.size() & 0xFF));
    return bytes + body;
}

} // namespace

struct ZudOvivDevice::Private
{
    // Device side: runs in the device thread.
    void accept();
    // `pending` holds the bytes of this one connection that do not yet make a whole frame.
    void serve(QTcpSocket *socket, QByteArray *pending);
    QByteArray answer(const QByteArray &request);
    QByteArray readBits(const std::array<bool, PointCount> &points, quint8 start, quint8 count) const;
    QByteArray readAnalog(quint8 kind, quint8 start, quint8 count) const;
    QByteArray readCurtains(quint8 start, quint8 count) const;

    QThread thread;
    QObject *context = nullptr;     // lives in the device thread
    // A child of `context`, so it is deleted with it, in the device thread.
    QTcpServer *server = nullptr;
    // Written in the device thread while start() blocks, and not changed afterwards, so it is read
    // without the mutex. 0 means not listening.
    quint16 port = 0;

    // Guards the members below it; mutable so that const readers can lock it.
    mutable QMutex mutex;
    std::array<bool, PointCount> outputs{};
    std::array<bool, PointCount> inputs{};
    // Indexed by kind (0 to 2), then by channel.
    std::array<std::array<quint16, PointCount>, 3> analog{};
    std::array<quint8, PointCount> curtains{};
    QHash<int, QByteArray> meters;
    // A queue: script() appends at the end, serve() takes from the front.
    QList<Reply> replies;
    QList<QByteArray> requests;
    int connections = 0;
};

void ZudOvivDevice::Private::accept()
{
    // One newConnection signal may stand for several waiting connections, so take them until none
    // is left.
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        {
            QMutexLocker locker(&mutex);
            ++connections;
        }
        // Owned by the connection: the buffer must outlive every readyRead call, so it is freed
        // when the socket is destroyed and not at the disconnect.
        auto *pending = new QByteArray;
        // With `context` as the receiver the lambda runs in the device thread, where the socket
        // lives.
        QObject::connect(socket, &QTcpSocket::readyRead, context, [this, socket, pending] { serve(socket, pending); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QObject::destroyed, [pending] { delete pending; });
    }
}

void ZudOvivDevice::Private::serve(QTcpSocket *socket, QByteArray *pending)
{
    // TCP keeps no frame borders: one call may bring half a frame or several. What is incomplete
    // stays in `pending` for the next call.
    pending->append(socket->readAll());
    while (pending->size() >= HeaderSize) {
        const int length = (quint8(pending->at(1)) << 8) | quint8(pending->at(2));
        // With 01 00 03 05 received, the length is 3 and six bytes are needed, so wait for two
        // more.
        if (pending->size() < HeaderSize + length)
            return;
        const QByteArray request = pending->left(HeaderSize + length);
        // Taken out before the reply is chosen, so that the loop goes on with the next frame
        // whatever the reply is.
        pending->remove(0, HeaderSize + length);

        Reply reply = Reply::answer();
        {
            // The lock must end with this block: answer() locks the same non-recursive mutex and
            // would deadlock.
            QMutexLocker locker(&mutex);
            // Recorded before the reply is chosen, so requests met with silence or a close are
            // logged too.
            requests.append(request);
            if (!replies.isEmpty())
                reply = replies.takeFirst();
        }
        const quint8 station = quint8(request.at(0));
        // An empty body has no code byte; 0 stands in for it.
        const quint8 code = length > 0 ? quint8(request.at(HeaderSize)) : 0;
        switch (reply.kind) {
        case Reply::Answer:
            socket->write(answer(request));
            break;
        case Reply::Silence:
            break;
        case Reply::Close:
            // Frames still waiting in `pending` get no reply from this call.
            socket->disconnectFromHost();
            return;
        case Reply::Exception:
            // Code 0x05 comes back as 0x85, followed by the scripted exception code.
            socket->write(frame(station, bytes({code | 0x80, reply.exceptionCode})));
            break;
        case Reply::Raw:
            socket->write(reply.bytes);
            if (reply.closeAfter) {
                socket->flush();
                // Qt sends what is still unwritten before it closes the connection, so the raw
                // bytes go out first.
                socket->disconnectFromHost();
                return;
            }
            break;
        }
        socket->flush();
    }
}

// Needs a whole frame, as serve() cuts it. The point and meter requests act on the tables; the
// reply repeats the station and the code in front of its data.
QByteArray ZudOvivDevice::Private::answer(const QByteArray &request)
{
    const quint8 station = quint8(request.at(0));
    const QByteArray body = request.mid(HeaderSize);
    // Body bytes by index, with 0 for those the request left out, so short requests need no checks
    // of their own below.
    const auto field = [&body](int i) { return i < body.size() ? quint8(body.at(i)) : quint8(0); };
    const quint8 code = field(0);
    QByteArray data;

    // Held to the end: the read helpers called below rely on it and do not lock.
    QMutexLocker locker(&mutex);
    switch (code) {
    case 0x01:
        data = readBits(outputs, field(1), field(2));
        break;
    case 0x02:
        data = readBits(inputs, field(1), field(2));
        break;
    case 0x03:
        // Bits are inverted on the wire, so a 0 switches the output on. Start 8, count 3 and a
        // data byte of 0x05 turn 8 off, 9 on and 10 off. The data begins at body byte 4, and
        // points from 256 on are ignored.
        for (int i = 0; i < field(2) && field(1) + i < PointCount; ++i)
            outputs[field(1) + i] = !bitOf(body.mid(4), i);
        data = bytes({field(1), field(2)});
        break;
    case 0x04:
        // Flips each output of the range; the reply repeats start and count, as for the write
        // above.
        for (int i = 0; i < field(2) && field(1) + i < PointCount; ++i)
            outputs[field(1) + i] = !outputs[field(1) + i];
        data = bytes({field(1), field(2)});
        break;
    case 0x05:
        data = readAnalog(field(1), field(2), field(3));
        break;
    case 0x06:
        // Acknowledged by an echo of the two bytes; no table changes.
        data = bytes({field(1), field(2)});
        break;
    case 0x07:
        data = readCurtains(field(1), field(2));
        break;
    case 0x08:
        // Two bits per point, four points per byte, lowest first: a data byte of 0xE4 gives four
        // points the values 0, 1, 2 and 3. Point i = 5 comes from body byte 5, shifted by 2.
        for (int i = 0; i < field(2) && field(1) + i < PointCount; ++i)
            curtains[field(1) + i] = (field(4 + i / 4) >> (2 * (i % 4))) & 3;
        data = bytes({field(1), field(2)});
        break;
    case 0x09:
    case 0x0C:
    case 0x21:
        // The reply is the code alone.
        break;
    case 0x30:
        // Seven bytes this fake leaves zero, then the meter record.
        data = QByteArray(7, '\0') + meters.value(field(2), QByteArray(MeterSize, '\0'));
        break;
    default:
        return frame(station, bytes({code | 0x80, IllegalFunction}));
    }
    return frame(station, char(code) + data);
}

// Byte count, then the bits inverted, least significant first.
QByteArray ZudOvivDevice::Private::readBits(const std::array<bool, PointCount> &points, quint8 start,
                                            quint8 count) const
{
    // Rounded up to whole bytes, so 10 points take 2. The zero fill matters, as putBit() only sets
    // bits; spare bits at the end stay 0.
    QByteArray bits((count + 7) / 8, '\0');
    // A point past the table counts as off and so goes out as 1: with start 250 and count 10, that
    // holds from i = 6.
    for (int i = 0; i < count; ++i)
        putBit(bits, i, !(start + i < PointCount && points[start + i]));
    return char(bits.size()) + bits;
}

// One byte this fake sets to the kind, the byte count, then the data.
QByteArray ZudOvivDevice::Private::readAnalog(quint8 kind, quint8 start, quint8 count) const
{
    QByteArray data;
    // Kinds above 2 share the third table, though the reply still carries the kind as asked.
    const auto &channels = analog[kind < 3 ? kind : 2];
    for (int i = 0; i < count; ++i) {
        const quint16 value = start + i < PointCount ? channels[start + i] : 0;
        // Kind 1 sends one byte per channel; the others send two, high byte first.
        if (kind != 1)
            data.append(char(value >> 8));
        data.append(char(value & 0xFF));
    }
    // The byte count is a single byte: 200 two-byte channels would make 400 bytes, which it could
    // not tell.
    data = data.left(255);
    return bytes({kind, data.size()}) + data;
}

QByteArray ZudOvivDevice::Private::readCurtains(quint8 start, quint8 count) const
{
    // Four points per byte, so 5 points take 2 bytes. The values are ORed into zeros and must stay
    // within two bits, which both writers of the table ensure by masking with 3.
    QByteArray data((count + 3) / 4, '\0');
    for (int i = 0; i < count; ++i) {
        const quint8 value = start + i < PointCount ? curtains[start + i] : 0;
        data[i / 4] = char(quint8(data.at(i / 4)) | (value << (2 * (i % 4))));
    }
    return char(data.size()) + data;
}

ZudOvivDevice::ZudOvivDevice()
    : d(std::make_unique<Private>())
{
}

// The context is deleted in its own thread while that thread's event loop still runs, and the
// blocking call waits for it. The server, its sockets and their buffers go with it. Without a
// start() there is no context, and quit() and wait() have nothing to do.
ZudOvivDevice::~ZudOvivDevice()
{
    if (d->context) {
        QObject *context = d->context;
        QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
    }
    d->thread.quit();
    d->thread.wait();
}

bool ZudOvivDevice::start()
{
    // A second call repeats the first result; a failed start is not tried again.
    if (d->context)
        return d->port != 0;
    // The thread must run before the blocking call below, which waits for its event loop.
    d->thread.start();
    d->context = new QObject;
    d->context->moveToThread(&d->thread);
    Private *p = d.get();
    // The server is created inside the device thread because a QObject and its parent must share
    // one. Blocking means that `port` is set when start() returns.
    QMetaObject::invokeMethod(
        d->context,
        [p] {
            p->server = new QTcpServer(p->context);
            QObject::connect(p->server, &QTcpServer::newConnection, p->context, [p] { p->accept(); });
            if (p->server->listen(QHostAddress::LocalHost, 0))
                p->port = p->server->serverPort();
        },
        Qt::BlockingQueuedConnection);
    return d->port != 0;
}

quint16 ZudOvivDevice::port() const
{
    return d->port;
}

// A point outside 0 to 255 makes at() throw std::out_of_range, negative ones included, as they
// turn into huge indexes. The other point and channel accessors do the same.
void ZudOvivDevice::setDigitalOutput(int point, bool on)
{
    QMutexLocker locker(&d->mutex);
    d->outputs.at(size_t(point)) = on;
}

bool ZudOvivDevice::digitalOutput(int point) const
{
    QMutexLocker locker(&d->mutex);
    return d->outputs.at(size_t(point));
}

void ZudOvivDevice::setDigitalInput(int point, bool on)
{
    QMutexLocker locker(&d->mutex);
    d->inputs.at(size_t(point)) = on;
}

void ZudOvivDevice::setAnalogInput(int kind, int channel, quint16 value)
{
    QMutexLocker locker(&d->mutex);
    d->analog.at(size_t(kind)).at(size_t(channel)) = value;
}

void ZudOvivDevice::setCurtain(int point, quint8 value)
{
    QMutexLocker locker(&d->mutex);
    // Keeps the two bits that fit on the wire: 6 is stored as 2.
    d->curtains.at(size_t(point)) = value & 3;
}

quint8 ZudOvivDevice::curtain(int point) const
{
    QMutexLocker locker(&d->mutex);
    return d->curtains.at(size_t(point));
}

void ZudOvivDevice::setMeter(int meter, const QByteArray &wireBytes)
{
    QMutexLocker locker(&d->mutex);
    // Cut or zero-padded to 28 bytes, so that the reply's size does not depend on the test's data.
    // Requests carry the meter number in one byte, so numbers above 255 are out of their reach.
    d->meters.insert(meter, wireBytes.left(MeterSize).leftJustified(MeterSize, '\0'));
}

void ZudOvivDevice::script(const QList<Reply> &replies)
{
    QMutexLocker locker(&d->mutex);
    d->replies.append(replies);
}

QList<QByteArray> ZudOvivDevice::requests() const
{
    QMutexLocker locker(&d->mutex);
    // A snapshot: later requests do not show up in it.
    return d->requests;
}

void ZudOvivDevice::clearRequests()
{
    QMutexLocker locker(&d->mutex);
    d->requests.clear();
}

// Connections accepted so far, closed ones included; clearRequests() does not reset it.
int ZudOvivDevice::connectionCount() const
{
    QMutexLocker locker(&d->mutex);
    return d->connections;
}
