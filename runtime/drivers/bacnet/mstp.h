#ifndef BACNET_MSTP_H
#define BACNET_MSTP_H

#include "manualresetevent.h"

#include <QList>
#include <QMutex>
#include <QSharedPointer>

#include <vector>

namespace BACnet {

// MS/TP frames: preamble 55 FF, type, destination, source, data length
// (high octet first), header CRC, then the data and its CRC (low octet
// first) when there is data.
class MSTP
{
public:
    enum FrameType : unsigned char {
        Token = 0,
        PollForMaster = 1,
        ReplyToPollForMaster = 2,
        TestRequest = 3,
        TestResponse = 4,
        DataExpectingReply = 5,
        DataNotExpectingReply = 6,
        ReplyPostponed = 7,
    };

    static constexpr unsigned char Broadcast = 0xFF;
    static constexpr int HeaderLength = 8;
    static constexpr int DataCrcLength = 2;
    // The longest data a frame may carry; the receive buffer holds such a
    // frame whole.
    static constexpr int MaxDataLength = 502;
    static constexpr int MaxFrameLength = HeaderLength + MaxDataLength + DataCrcLength;

    // Writes the header at offset and, for length above 0, the data CRC
    // behind the data that already stands at offset + 8. The frame's length.
    static int Encode(unsigned char *buffer, int offset, unsigned char frameType, unsigned char destination,
                      unsigned char source, int length);
    // The length of the frame at offset, or -1 when its preamble, header
    // CRC or (once all of it is there) data CRC is wrong. A header whose
    // data has not all arrived gives the frame's full length unchecked. The
    // outputs are the header's fields whenever 8 octets are available.
    static int Decode(const unsigned char *buffer, int offset, int available, unsigned char &frameType,
                      unsigned char &destination, unsigned char &source, int &length);

    // One step of the header CRC-8, and the complete CRC over count octets.
    static unsigned char CRC_Calc_Header(unsigned char octet, unsigned char crc);
    static unsigned char CRC_Calc_Header(const unsigned char *buffer, int offset, int count);
    // One step of the data CRC-16, and the complete CRC over count octets.
    static unsigned short CRC_Calc_Data(unsigned char octet, unsigned short crc);
    static unsigned short CRC_Calc_Data(const unsigned char *buffer, int offset, int count);
};

// One frame waiting to be sent. A data frame keeps room for its header in
// front of the data and for the data CRC behind it, so it is encoded in
// place.
class MessageFrame
{
public:
    MessageFrame(unsigned char frameType, unsigned char destination, int length);

    const unsigned char frameType;
    const unsigned char destination;
    const int length;
    // Set once the frame has been written to the line.
    ManualResetEvent sentEvent;
    std::vector<unsigned char> data;
};

// The frames a node sends when it holds the token, shared between the
// client threads that queue them and the node's thread.
class MessageFrameQueue
{
public:
    void enqueue(QSharedPointer<MessageFrame> frame);
    // The first frame, taken out; null when the queue is empty.
    QSharedPointer<MessageFrame> dequeue();
    int count() const;
    bool removeOne(const QSharedPointer<MessageFrame> &frame);
    int removeAll(const QSharedPointer<MessageFrame> &frame);

private:
    mutable QMutex m_mutex;
    QList<QSharedPointer<MessageFrame>> m_frames;
};

} // namespace BACnet

#endif // BACNET_MSTP_H
