#ifndef ZUDOVIVDEVICE_H
#define ZUDOVIVDEVICE_H

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <memory>

// A scripted ZUD-Oviv I/O station for tests: a TCP server on 127.0.0.1 with
// a free port, running in a thread of its own so that a driver may block on
// its socket in the test's thread. It keeps 256 DO, DI and curtain points,
// analogue inputs of the three kinds and meter records, answers every
// request from that state, and records each request frame as it came.
// A script of replies can replace the next answers one request at a time.
class ZudOvivDevice
{
public:
    // What the device does with one request instead of answering it.
    struct Reply
    {
        enum Kind { Answer, Silence, Close, Exception, Raw };

        static Reply answer() { return {Answer, 0, {}, false}; }
        static Reply silence() { return {Silence, 0, {}, false}; }
        static Reply close() { return {Close, 0, {}, false}; }
        // The request's code with bit 7 set, then `code`.
        static Reply exception(quint8 code) { return {Exception, code, {}, false}; }
        // `bytes` exactly as given, header included.
        static Reply raw(const QByteArray &bytes, bool closeAfter = false) { return {Raw, 0, bytes, closeAfter}; }

        Kind kind;
        quint8 exceptionCode;
        QByteArray bytes;
        bool closeAfter;
    };

    ZudOvivDevice();
    ~ZudOvivDevice();

    ZudOvivDevice(const ZudOvivDevice &) = delete;
    ZudOvivDevice &operator=(const ZudOvivDevice &) = delete;

    // Starts listening; false when no port could be had.
    bool start();
    quint16 port() const;

    // Points are 0-based, as on the wire.
    void setDigitalOutput(int point, bool on);
    bool digitalOutput(int point) const;
    void setDigitalInput(int point, bool on);
    // Kind 1 channels answer the low byte.
    void setAnalogInput(int kind, int channel, quint16 value);
    void setCurtain(int point, quint8 value);
    quint8 curtain(int point) const;
    // The 28 meter bytes of a meter response, as they go on the wire.
    void setMeter(int meter, const QByteArray &wireBytes);

    // Appended to the script; each request takes the first entry left.
    void script(const QList<Reply> &replies);

    // Every request frame received, header included.
    QList<QByteArray> requests() const;
    void clearRequests();
    int connectionCount() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

#endif // ZUDOVIVDEVICE_H
