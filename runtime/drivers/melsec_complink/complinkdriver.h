#ifndef COMPLINKDRIVER_H
#define COMPLINKDRIVER_H

#include "complinkframe.h"
#include "driverbase.h"

#include <QByteArray>

// What the computer-link drivers share: the attempt loop, the node's
// station, the room their buffers give a request and its reply, one
// exchange of a request and its reply on the channel, and the check of a
// data reply. The PLC series differ in their commands and head devices and
// in how they word a failure; their drivers derive from this class.
class ComplinkDriver : public DriverBase
{
    Q_OBJECT

public:
    // How a series words the failures of a data reply.
    struct Texts
    {
        const char *shortFirstPart; // some of the reply's first part came
        const char *badSum;
        bool checksPcNumber;        // a reply naming another PC number is refused
        QString (*refusal)(const char *reply); // the text of a NAK
    };
    // The room of the buffers.
    struct Room
    {
        int request;    // characters one request may hold
        int reply;      // bytes a reply may have
        int countLimit; // points or units the two count digits stand for
    };

    // Bits, bytes, words, double words and byte blocks, one exchange (or a
    // word read and its write-back) an attempt; other types are answered at
    // once, without an error.
    QByteArray read(AbstractDeviceInterface *channel, const CommunicatorCommand &command) override;
    bool write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data) override;

protected:
    ComplinkDriver(const DriverIdentity &identity, ComplinkFormat format, const Room &room, const Texts &texts);

    // One attempt of a served command; `data` is fitted to its length.
    virtual QByteArray readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command) = 0;
    virtual bool writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                           const QByteArray &data) = 0;

    ComplinkFormat format() const { return m_format; }

    // The units of one exchange whose request carries `requestChars` and
    // whose reply `replyChars` characters a unit, with a head device of
    // `headWidth` characters.
    int unitLimit(int headWidth, int requestChars, int replyChars) const;
    // Whether one exchange carries `units`; otherwise the refusal is the
    // error, nothing is sent and no attempt follows.
    bool admits(int units, int limit);
    // Refuses the command's address before anything is sent; empty, for
    // returning.
    QByteArray refuse(const QString &text);
    // The error of the NAK in the reply buffer: a refusal of the address
    // when its code says so (device range, character error), a failure of
    // the line or the PLC otherwise; false.
    bool failNak();

    // The node's station; false, with the refusal as the error, when it
    // does not fit the frame's two digits.
    bool stationOf(AbstractDeviceInterface *channel, quint8 &station);

    // Discards unread input (a late reply) and sends `frame`, a request to
    // `station`; the reply buffer is emptied.
    void send(AbstractDeviceInterface *channel, quint8 station, const QByteArray &frame);
    // Receives until `total` bytes are in the reply buffer or the line goes
    // quiet; the bytes received so far. In format 4 the first call takes
    // the asked station's whole reply, whatever `total` (see receiveFrame).
    int receive(AbstractDeviceInterface *channel, int total);
    const char *reply() const { return m_reply.constData(); }
    int received() const { return m_received; }

    // Sends a request and receives its data reply of `dataChars`
    // characters of data: the reply is checked (station, refusal, length,
    // sum) and confirmed. False with the error set.
    bool exchangeData(AbstractDeviceInterface *channel, quint8 station, const QByteArray &request, int dataChars);
    // The first part of a reply came short: "PLC no response" when none of
    // it came, else `someCame`; false.
    bool failShort(const char *someCame);
    // Whether a reply names the node's station (and the PC number "FF"
    // where the series checks it); false with the error set.
    bool isFromStation(const char *bytes, quint8 station);
    // A data reply's data that is not of its form ends the attempt.
    QByteArray valuesOrFail(const QByteArray &values);

private:
    // Format 4's replies (data, acknowledgement, refusal) run from their
    // control character to their LF and name their station: another
    // station's whole one (a neighbour's late reply) and stray bytes ahead
    // of the answer are passed over within the reply's time.
    void receiveFrame(AbstractDeviceInterface *channel);

    const ComplinkFormat m_format;
    const Room m_room;
    const Texts m_texts;
    QByteArray m_reply;
    int m_received = 0;
    quint8 m_askedStation = 0;
    bool m_frameTaken = false;
};

#endif // COMPLINKDRIVER_H
