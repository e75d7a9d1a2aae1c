#include "fx3uethadpframe.h"

#include "datapack.h"
#include "drivertools.h"

namespace {

const unsigned char pcNumber = 0xFF;
// × 250 ms.
const quint16 monitoringTimer = 10;
// Numbers from C200 on are 32-bit counters.
const quint32 first32bitsCounter = 200;

void setCode(char code[2], char first, char second)
{
    code[0] = first;
    code[1] = second;
}

char upper(QChar c)
{
    return c.toUpper().toLatin1();
}

int numberBase(const QString &address)
{
    const char first = address.isEmpty() ? '\0' : upper(address.at(0));
    return first == 'X' || first == 'Y' ? 8 : 10;
}

} // namespace

bool Fx3uEthAdpGetDeviceCode(const CommunicatorCommand &command, char code[2])
{
    const QString &address = command.address;
    if (address.isEmpty())
        return false;
    switch (upper(address.at(0))) {
    case 'D': setCode(code, 0x20, 'D'); return true;
    case 'R': setCode(code, 0x20, 'R'); return true;
    case 'M': setCode(code, 0x20, 'M'); return true;
    case 'S': setCode(code, 0x20, 'S'); return true;
    case 'X': setCode(code, 0x20, 'X'); return true;
    case 'Y': setCode(code, 0x20, 'Y'); return true;
    case 'T': {
        const QChar second = address.size() > 1 ? address.at(1) : QChar();
        if (upper(second) == 'N') {
            setCode(code, 'N', 'T');
            return true;
        }
        if (second.isDigit()) {
            setCode(code, 'S', 'T');
            return true;
        }
        return false;
    }
    case 'C':
        if (command.dataType == CommunicatorCommand::BitType)
            setCode(code, 'S', 'C');
        else
            setCode(code, 'N', 'C');
        return true;
    default:
        return false;
    }
}

quint32 Fx3uEthAdpGetHeadDeviceNum(const QString &address)
{
    return quint32(qMax(0, ExtractPLCDeviceAddress(address, numberBase(address))));
}

bool Fx3uEthAdpHasDeviceNumber(const QString &address)
{
    const int base = numberBase(address);
    for (int i = 0; i < address.size(); ++i) {
        const int digit = address.at(i).digitValue();
        if (digit >= 0 && digit < base) {
            bool ok = false;
            address.mid(i).toUInt(&ok, base);
            return ok;
        }
    }
    return false;
}

bool Fx3uEthAdpParseDevice(const CommunicatorCommand &command, Fx3uEthAdpDevice &device)
{
    if (!Fx3uEthAdpGetDeviceCode(command, device.code))
        return false;
    device.number = Fx3uEthAdpGetHeadDeviceNum(command.address);
    device.is32bitsCounter = device.code[0] == 'N' && device.code[1] == 'C' && device.number >= first32bitsCounter;
    return true;
}

QByteArray Fx3uEthAdpPackRequest(Fx3uEthAdpSubheader subheader, const Fx3uEthAdpDevice &device, int points,
                                 const QByteArray &data)
{
    return ByteArrayPack("CCvVccCC", subheader, pcNumber, monitoringTimer, device.number, device.code[0],
                         device.code[1], points & 0xFF, 0x00)
           + data;
}

bool Fx3uEthAdpRspAnswers(unsigned char replySubheader, Fx3uEthAdpSubheader subheader)
{
    // Without bit 7 it is a request's subheader (an echo), not a reply.
    return replySubheader == (subheader | 0x80);
}
