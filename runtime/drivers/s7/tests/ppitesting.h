#ifndef PPITESTING_H
#define PPITESTING_H

#include "communicatorcommand.h"
#include "drivercommand.h"
#include "scriptedchannel.h"

#include <QByteArray>

#include <functional>

// Commands and replies of an S7-200 as the tests script them, and a
// controller on a scripted channel that answers each request with SC and each poll with
// the reply its script makes of the request.

// Hex text with spaces, as the frames are written down.
inline QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// An SD2 frame from station `sa` to `da` with function code `fc`.
inline QByteArray ppiFrame(unsigned char da, unsigned char sa, unsigned char fc, const QByteArray &pdu)
{
    QByteArray frame;
    const auto length = char(pdu.size() + 3);
    frame.append('\x68').append(length).append(length).append('\x68');
    frame.append(char(da)).append(char(sa)).append(char(fc)).append(pdu);
    unsigned char sum = 0;
    for (int i = 4; i < frame.size(); ++i)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(frame.at(i)));
    frame.append(char(sum)).append('\x16');
    return frame;
}

inline QByteArray ppiReplyFrame(unsigned char station, const QByteArray &pdu)
{
    return ppiFrame(0, station, 0x08, pdu);
}

// A reply PDU (message type 3) with the given parameter and data parts,
// error class and code 0, reference 0 (the controller copies the
// request's in).
inline QByteArray ppiReplyPdu(const QByteArray &param, const QByteArray &data, unsigned char errorClass = 0,
                              unsigned char errorCode = 0)
{
    QByteArray pdu = QByteArray::fromHex("320300000000");
    pdu.append(char(param.size() >> 8)).append(char(param.size()));
    pdu.append(char(data.size() >> 8)).append(char(data.size()));
    pdu.append(char(errorClass)).append(char(errorCode));
    return pdu + param + data;
}

// A read reply of one item: return code, transport size, length field, data.
inline QByteArray ppiReadReply(unsigned char returnCode, unsigned char transportSize, int lengthField,
                               const QByteArray &data)
{
    QByteArray item;
    item.append(char(returnCode)).append(char(transportSize)).append(char(lengthField >> 8)).append(char(lengthField));
    return ppiReplyPdu(QByteArray::fromHex("0401"), item + data);
}

// Byte-range data (transport size 4, the length in bits).
inline QByteArray ppiBytesReply(const QByteArray &data)
{
    return ppiReadReply(0xFF, 0x04, data.size() * 8, data);
}

// Object entries (transport size 9, the length in bytes).
inline QByteArray ppiObjectsReply(const QByteArray &entries)
{
    return ppiReadReply(0xFF, 0x09, entries.size(), entries);
}

// A write reply with one return code per item.
inline QByteArray ppiWriteReply(const QByteArray &codes)
{
    QByteArray param = QByteArray::fromHex("05");
    param.append(char(codes.size()));
    return ppiReplyPdu(param, codes);
}

// A controller on a scripted channel. Each request frame is answered with
// `requestAnswer` (SC by default); each poll with the SD2 reply of the
// last request, made by `reply` from its PDU with the request's reference
// copied in, passed through `damage`. `pollAnswer`, when set, answers
// the polls instead.
struct PpiController
{
    explicit PpiController(unsigned char station = 2)
        : station(station)
    {
        channel.setStation(station);
        channel.setResponder([this](const QByteArray &frame) { return answer(frame); });
    }

    QByteArray answer(const QByteArray &frame)
    {
        if (frame.startsWith('\x68') && frame.size() > 9) {
            const QByteArray pdu = frame.mid(7, frame.size() - 9);
            requests.append(pdu);
            QByteArray replyPdu = reply ? reply(pdu) : QByteArray();
            if (replyPdu.size() >= 6 && copyReference) {
                replyPdu[4] = pdu.at(4);
                replyPdu[5] = pdu.at(5);
            }
            pending = replyPdu.isEmpty() ? QByteArray() : damage(ppiReplyFrame(station, replyPdu));
            return requestAnswer;
        }
        if (frame.startsWith('\x10')) {
            ++polls;
            return pollAnswer.isNull() ? pending : pollAnswer;
        }
        return QByteArray();
    }

    unsigned char station;
    ScriptedChannel channel;
    std::function<QByteArray(const QByteArray &requestPdu)> reply;
    std::function<QByteArray(const QByteArray &frame)> damage = [](const QByteArray &frame) { return frame; };
    QByteArray requestAnswer = QByteArray(1, '\xE5');
    QByteArray pollAnswer;
    bool copyReference = true;
    QByteArray pending;
    QList<QByteArray> requests;
    int polls = 0;
};

#endif // PPITESTING_H
