#ifndef DISSECTEDFRAMES_H
#define DISSECTEDFRAMES_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Frames of a TCP exchange read back by tshark's dissectors, for a second
// opinion on every field a driver or a device sends: the requests (inbound
// to `serverPort`) and their replies go through text2pcap into a capture,
// and tshark prints it in full (-V), with `tsharkArguments` added (a
// "decode as" for a port the dissector does not claim by itself).
struct DissectedFrames
{
    bool ok = false;   // both programs ran and ended cleanly
    QString text;      // tshark's output, or what went wrong

    // Nothing malformed, no expert warning or error.
    bool isClean() const;
};

DissectedFrames dissectFrames(const QList<QByteArray> &requests, const QList<QByteArray> &replies,
                              quint16 serverPort, const QStringList &tsharkArguments = {});

// The same for UDP: each request and reply one datagram.
DissectedFrames dissectDatagrams(const QList<QByteArray> &requests, const QList<QByteArray> &replies,
                                 quint16 serverPort, const QStringList &tsharkArguments = {});

// Whole BACnet MS/TP frames (preamble to data CRC) as tshark's mstp
// dissector reads them off a capture of the MS/TP link type, with its
// expert summary: a wrong header or data CRC is an expert warning, so
// isClean() holds only when both CRCs of every frame are correct.
constexpr int MstpLinkType = 165;
DissectedFrames dissectMstpFrames(const QList<QByteArray> &frames);

// The frames of a serial line, in the order they crossed it, on a capture
// of the first user link type that `dissector` ("mbrtu") reads.
constexpr int UserLinkType = 147;
DissectedFrames dissectSerialFrames(const QList<QByteArray> &frames, const QString &dissector,
                                    const QStringList &tsharkArguments = {});

#endif // DISSECTEDFRAMES_H
