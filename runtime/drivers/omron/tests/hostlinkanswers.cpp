#include "hostlinkanswers.h"

QByteArray hostLinkFrame(const QByteArray &text)
{
    unsigned char fcs = 0;
    for (const char c : text)
        fcs ^= static_cast<unsigned char>(c);
    return text + QByteArray::number(fcs, 16).rightJustified(2, '0').toUpper() + "*\r";
}
