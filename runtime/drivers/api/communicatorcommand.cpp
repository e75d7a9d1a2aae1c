/*
 * Gives a device command its identity, byte size and stream form. The key made of address, type
 * and length is built by stringKey(), checked in place by hasKey() and compared by operator==, so
 * the first two must keep the same layout. The static helpers split the station number from the
 * address.
 */
#include "communicatorcommand.h"
#include "communicatorcommandhashsupport.h"
#include "kdatastream.h"

#include <QStringList>

#include <algorithm>

namespace {

// Runs when the program or library is loaded, so the type is known by name before queued signals
// carry it.
void registerMetaType()
{
    qRegisterMetaType<CommunicatorCommand>("CommunicatorCommand");
}
Q_CONSTRUCTOR_FUNCTION(registerMetaType)

QStringList addressParts(const CommunicatorCommand &command)
{
    return command.address.split(QLatin1Char('-'));
}

} // namespace

int CommunicatorCommand::getDataSize() const
{
    switch (dataType) {
    case BitType:
        // Bits are rounded up to whole bytes: 10 bits give 1 + 1 = 2, 16 give 2, and a length of 0
        // counts as one byte.
        return length == 0 ? 1 : (length >> 3) + ((length % 8) ? 1 : 0);
    case ByteType:
    case BlockType:
        return length;
    case WordType:
        return 2 * length;
    case DWordType:
        return 4 * length;
    case QWordType:
        return 8 * length;
    default:
        return 1;
    }
}

namespace {

// The decimal text of `number` into `text` (no terminating zero); its length.
int decimalText(qint32 number, char (&text)[11])
{
    // Widened first, since the lowest 32-bit number has no positive counterpart. Its text,
    // "-2147483648", just fills the 11 characters.
    qint64 rest = number;
    int count = 0;
    if (rest < 0) {
        text[count++] = '-';
        rest = -rest;
    }
    const int first = count;
    do {
        text[count++] = char('0' + rest % 10);
        rest /= 10;
    } while (rest);
    std::reverse(text + first, text + count);
    return count;
}

void appendNumber(QString &key, qint32 number)
{
    char text[11];
    key += QLatin1String(text, decimalText(number, text));
}

// Whether `key` holds "_<number>" at `position`; moves past it when it does.
bool skipNumberField(const QString &key, int &position, qint32 number)
{
    char text[11];
    const int length = decimalText(number, text);
    // Checked before the characters are read, so that a short key is not read past its end.
    if (position + 1 + length > key.size())
        return false;
    const QChar *field = key.constData() + position;
    if (field[0] != QLatin1Char('_'))
        return false;
    for (int i = 0; i < length; ++i) {
        if (field[1 + i] != QLatin1Char(text[i]))
            return false;
    }
    position += 1 + length;
    return true;
}

} // namespace

// Built by hand: links ask for keys on every delivery, and formatting them
// with QString::arg cost several times as much.
QString CommunicatorCommand::stringKey() const
{
    QString key;
    // Room for two underscores and two numbers of at most 11 characters: 2 + 22 = 24.
    key.reserve(address.size() + 24);
    key += address;
    key += QLatin1Char('_');
    appendNumber(key, qint32(dataType));
    key += QLatin1Char('_');
    appendNumber(key, length);
    return key;
}

bool CommunicatorCommand::hasKey(const QString &key) const
{
    if (!key.startsWith(address))
        return false;
    int position = address.size();
    // The whole key must be used up: for a word command "1-D100" of length 4, "1-D100_2_40"
    // matches as far as the 4 and fails on the remaining 0.
    return skipNumberField(key, position, qint32(dataType)) && skipNumberField(key, position, length)
           && position == key.size();
}

bool CommunicatorCommand::operator==(const CommunicatorCommand &other) const
{
    // Scan time, extra text and the other fields outside the key do not count.
    return stringKey() == other.stringKey();
}

CommunicatorCommand CommunicatorCommand::defaultCommand()
{
    return CommunicatorCommand();
}

CommunicatorCommand CommunicatorCommand::noReadCommand()
{
    CommunicatorCommand command;
    command.address = QStringLiteral("noreading");
    return command;
}

int CommunicatorCommand::getStationId(const CommunicatorCommand &command)
{
    const QStringList parts = addressParts(command);
    // "1-D100" gives 1; a front part that is no number gives 0, not -1.
    return parts.size() >= 2 ? parts.first().toInt(nullptr, 10) : -1;
}

QString CommunicatorCommand::getAddressString(const CommunicatorCommand &command)
{
    const QStringList parts = addressParts(command);
    return parts.size() >= 2 ? parts.at(1) : command.address;
}

uint qHash(const CommunicatorCommand &command, uint seed)
{
    return qHash(CommunicatorCommandHashSupport(command), seed);
}

KDataStream &operator<<(KDataStream &stream, const CommunicatorCommand &command)
{
    return stream << int(command.scanTime) << int(command.dataType) << int(command.length) << command.address
                  << command.extraText << command.chained;
}

KDataStream &operator>>(KDataStream &stream, CommunicatorCommand &command)
{
    int dataType = 0;
    // The fields must be read in the order in which operator<< writes them.
    stream >> command.scanTime >> dataType >> command.length >> command.address >> command.extraText
        >> command.chained;
    command.dataType = CommunicatorCommand::DataType(dataType);
    return stream;
}
