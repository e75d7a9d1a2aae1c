/*
 * Turns frame type, addresses and data into MS/TP octets and back, both ways through the codec in
 * mstp.h. mstpFrame makes what a test delivers; seenFrame splits captured octets, with their time,
 * into fields that a test can compare.
 */
#ifndef MSTPTESTING_H
#define MSTPTESTING_H

#include "mstp.h"

#include <QByteArray>

#include <vector>

// Frames for a test to deliver, built by the codec that the vectors prove.
inline QByteArray mstpFrame(unsigned char frameType, unsigned char destination, unsigned char source,
                            const QByteArray &data = {})
{
    // Room for header, data and data CRC; Encode returns the length it used, and the result is cut
    // to that.
    std::vector<unsigned char> octets(BACnet::MSTP::HeaderLength + data.size() + BACnet::MSTP::DataCrcLength);
    std::copy(data.begin(), data.end(), octets.begin() + BACnet::MSTP::HeaderLength);
    const int length = BACnet::MSTP::Encode(octets.data(), 0, frameType, destination, source, data.size());
    return QByteArray(reinterpret_cast<const char *>(octets.data()), length);
}

// One frame as a test reads it back.
struct SeenFrame
{
    qint64 at = -1;
    int frameType = -1;
    int destination = -1;
    int source = -1;
    QByteArray data;
    bool valid = false;   // preamble and both CRCs right
};

inline SeenFrame seenFrame(qint64 at, const QByteArray &octets)
{
    SeenFrame seen;
    seen.at = at;
    unsigned char frameType = 0, destination = 0, source = 0;
    int length = 0;
    const auto *raw = reinterpret_cast<const unsigned char *>(octets.constData());
    const int decoded = BACnet::MSTP::Decode(raw, 0, octets.size(), frameType, destination, source, length);
    // Decode must use up exactly the octets given, so octets left over behind a frame make it
    // invalid too.
    seen.valid = decoded == octets.size();
    seen.frameType = frameType;
    seen.destination = destination;
    seen.source = source;
    if (seen.valid && length > 0)
        seen.data = octets.mid(BACnet::MSTP::HeaderLength, length);
    return seen;
}

#endif // MSTPTESTING_H
