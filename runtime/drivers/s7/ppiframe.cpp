#include "ppiframe.h"

#include "checksum.h"

QByteArray S7_200_PPIPackLayer2SD2Request(unsigned char da, unsigned char sa, const QByteArray &pdu)
{
    if (pdu.size() > Ppi::MaxPduLength)
        return QByteArray();
    const auto length = char(pdu.size() + Ppi::LengthOverPdu);
    QByteArray frame;
    frame.reserve(pdu.size() + Ppi::SD2HeadLength + 2);
    frame.append(char(Ppi::SD2)).append(length).append(length).append(char(Ppi::SD2));
    frame.append(char(da)).append(char(sa)).append(char(Ppi::RequestFC)).append(pdu);
    const int checked = pdu.size() + Ppi::LengthOverPdu;
    frame.append(char(UInt8CheckSum(reinterpret_cast<const unsigned char *>(frame.constData()) + 4, checked)));
    frame.append(char(Ppi::ED));
    return frame;
}

QByteArray S7_200_PPIPackLayer2SD1Poll(unsigned char da, unsigned char sa)
{
    const unsigned char frame[] = {Ppi::SD1, da, sa, Ppi::PollFC, static_cast<unsigned char>(da + sa + Ppi::PollFC),
                                   Ppi::ED};
    return QByteArray(reinterpret_cast<const char *>(frame), sizeof frame);
}
