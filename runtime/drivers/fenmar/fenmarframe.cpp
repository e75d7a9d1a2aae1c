#include "fenmarframe.h"

#include "drivertools.h"
#include "stationframes.h"
#include "txpackage.h"

#include <QRegularExpression>

namespace {

int addressFieldWidth(const QByteArray &deviceName)
{
    const char last = deviceName.isEmpty() ? '\0' : deviceName.back();
    return last == 'D' || last == 'F' || last == 'R' ? 5 : 4;
}

struct AddressParts
{
    QByteArray deviceName;
    QByteArray number;
};

AddressParts addressParts(const QString &address)
{
    AddressParts parts;
    for (const QChar c : address) {
        if (c.isLetter())
            parts.deviceName += c.toLatin1();
        else
            parts.number += c.toLatin1();
    }
    return parts;
}

char hexCharacter(int value)
{
    return "0123456789ABCDEF"[value & 0xF];
}

// The byte of two hexadecimal characters at `at`; -1 when there are not
// two or one is not hexadecimal.
int hexPair(const QByteArray &text, int at)
{
    if (at + 1 >= text.size())
        return -1;
    const int high = hexDigitValue(text.at(at));
    const int low = hexDigitValue(text.at(at + 1));
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

} // namespace

QByteArray formatAddress(const QString &address)
{
    const AddressParts parts = addressParts(address);
    const int width = addressFieldWidth(parts.deviceName);
    return parts.deviceName + parts.number.rightJustified(width, '0');
}

bool isDoubleWordAddress(const QString &address)
{
    static const QRegularExpression doubleWord(QStringLiteral("^D[WRDF]"), QRegularExpression::CaseInsensitiveOption);
    return doubleWord.match(address).hasMatch();
}

bool isRegisterBitAddress(const QString &address)
{
    static const QRegularExpression registerBit(QStringLiteral("^(?:RT|RC|[RDF])\\d"),
                                                QRegularExpression::CaseInsensitiveOption);
    return registerBit.match(address).hasMatch();
}

bool fitsAddressField(const QString &address)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z]+[0-9]+$"));
    if (!form.match(address).hasMatch())
        return false;
    const AddressParts parts = addressParts(address);
    return parts.number.size() <= addressFieldWidth(parts.deviceName);
}

bool splitRegisterBit(const QString &address, QString &registerAddress, int &bit)
{
    const QStringList parts = address.split(QLatin1Char('.'));
    if (parts.size() != 2 || parts.at(1).size() != 1)
        return false;
    bit = hexDigitValue(parts.at(1).at(0).toLatin1());
    registerAddress = parts.at(0);
    return bit >= 0;
}

QByteArray packFenmarRequest(const QByteArray &station, const char *command, const QByteArray &body)
{
    TxPackage frame;
    frame.appendByte(Fenmar::STX);
    frame.appendSection(station);
    frame.appendString(QLatin1String(command));
    frame.appendSection(body);
    frame.appendLRCAscii();
    frame.appendByte(Fenmar::ETX);
    return frame.byteArrayData();
}

QByteArray hexByteField(int value)
{
    TxPackage field;
    field.appendByte2Ascii(static_cast<unsigned char>(value));
    return field.byteArrayData();
}

QByteArray registerCharacters(const QByteArray &bytes, int registerBytes)
{
    const int registers = (bytes.size() + registerBytes - 1) / registerBytes;
    QByteArray whole = bytes;
    whole.append(registers * registerBytes - bytes.size(), '\0');
    QByteArray characters;
    characters.reserve(2 * whole.size());
    for (int first = 0; first < whole.size(); first += registerBytes) {
        for (int i = first + registerBytes - 1; i >= first; --i) {
            const unsigned char byte = static_cast<unsigned char>(whole.at(i));
            characters += hexCharacter(byte >> 4);
            characters += hexCharacter(byte);
        }
    }
    return characters;
}

QByteArray registerBytesFromCharacters(const QByteArray &characters, int registerBytes)
{
    const int groupLength = 2 * registerBytes;
    QByteArray bytes;
    for (int group = 0; group < characters.size(); group += groupLength) {
        for (int pair = group + groupLength - 2; pair >= group; pair -= 2)
            bytes += static_cast<char>(qMax(0, hexPair(characters, pair)));
    }
    return bytes;
}

bool isHexText(const QByteArray &characters)
{
    for (const char c : characters) {
        if (hexDigitValue(c) < 0)
            return false;
    }
    return true;
}

QByteArray discreteCharacters(const QByteArray &bits, int count)
{
    QByteArray characters(count, '0');
    for (int i = 0; i < count; ++i) {
        if (getBit(bits, i))
            characters[i] = '1';
    }
    return characters;
}

QByteArray bitsFromDiscreteCharacters(const QByteArray &characters)
{
    QByteArray bits((characters.size() + 7) / 8, '\0');
    for (int i = 0; i < characters.size(); ++i) {
        const char c = characters.at(i);
        if (c != '0' && c != '1')
            return QByteArray();
        setBit(bits, i, c == '1');
    }
    return bits;
}

bool replyIsFramed(const QByteArray &reply)
{
    return reply.size() >= Fenmar::ReplyFrameLength && reply.front() == Fenmar::STX && reply.back() == Fenmar::ETX;
}

bool replySumIsValid(const QByteArray &reply)
{
    const int sumAt = reply.size() - 3;
    if (sumAt < 1)
        return false;
    unsigned char sum = 0;
    for (int i = 0; i < sumAt; ++i)
        sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(reply.at(i)));
    return hexPair(reply, sumAt) == sum;
}

bool replyAnswers(const QByteArray &reply, const QByteArray &station, const char *command)
{
    return reply.mid(1, 2) == station && reply.mid(3, 2) == QByteArray(command);
}

QString replyErrorText(char code)
{
    switch (code) {
    case '2':
        return QStringLiteral("Invalid value.");
    case '4':
        return QStringLiteral("Invalid command format, or command cant execute.");
    case '5':
        return QStringLiteral("Checksum error");
    case '6':
        return QStringLiteral("PLC ID != Ladder ID");
    case '7':
        return QStringLiteral("Syntax error.");
    case '9':
        return QStringLiteral("Ladder program error.");
    case 'a':
        return QStringLiteral("Invalid Address.");
    default:
        return QStringLiteral("UnKnow Error");
    }
}

bool replyErrorIsLineFault(char code)
{
    return code == '5';
}

StationFrame receiveFenmarReply(AbstractDeviceInterface *channel, int room, const QByteArray &station)
{
    return receiveStationFrame(channel, room, Fenmar::STX, Fenmar::ETX, [&station](const QByteArray &reply) {
        return station.isEmpty() || reply.mid(1, 2) == station;
    });
}
