#include "df1datatabledriver.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "df1pccc.h"
#include "drivertools.h"

namespace {

const int wordBytes = 2;
const int floatBytes = 4;

QString invalidAddress(const QString &text)
{
    return QStringLiteral("invalid address:") + text;
}

// Word `word` of each of the elements.
QByteArray elementWords(const QByteArray &elements, int word, int count)
{
    if (elements.size() < count * DF1_ELEMENT_BYTES)
        return QByteArray(); // the read failed
    const auto *data = reinterpret_cast<const unsigned char *>(elements.constData());
    switch (word) {
    case 1: return DF1Get_T4_C5_PREs(data, ushort(count));
    case 2: return DF1Get_T4_C5_ACCs(data, ushort(count));
    default: break;
    }
    QByteArray words;
    for (int k = 0; k < count; ++k)
        words += elements.mid(k * DF1_ELEMENT_BYTES, wordBytes);
    return words;
}

// The elements a run of `count` bits from bit `bit` touches, at 16 bits each.
int wordsOfRun(int bit, int count)
{
    return int(NumOfBitsToNumOfWords(uint(bit), uint(count)));
}

} // namespace

DriverIdentity Df1DataTableDriver::serialIdentity(const char *name)
{
    const int elementsOfOneRequest = DF1_LARGEST_BLOCK / DF1_ELEMENT_BYTES;
    return DriverIdentity{name,
                          "Allen Bradley",
                          "1.0.0",
                          DEVICE_RS232,
                          "RS232,19200,NONE,8,1",
                          {DEVICE_RS232, "COM2", 19200, 8, 0, 0},
                          {500, 3, 1, 0},
                          elementsOfOneRequest,
                          elementsOfOneRequest,
                          1024};
}

Df1DataTableDriver::Df1DataTableDriver(const DriverIdentity &identity, int plainElementWord, QObject *parent)
    : Df1Driver(identity, parent)
    , m_plainElementWord(plainElementWord)
{
}

QByteArray Df1DataTableDriver::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
        break;
    default:
        return QByteArray();
    }
    QByteArray result;
    runAttempts(channel, [&] { result = readCommand(channel, command); });
    return hasError() ? QByteArray() : result;
}

bool Df1DataTableDriver::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                               const QByteArray &data)
{
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
        break;
    default:
        return false;
    }
    return runAttempts(channel, [&] { writeCommand(channel, command, data); });
}

QByteArray Df1DataTableDriver::readCommand(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const QString &text = command.address;
    const bool isFloat = isFloatAddress(text);
    const int length = command.length;
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        return readBits(channel, command);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType: {
        const QByteArray value = isFloat ? readFloats(channel, text, int(NumOfBytesToNumOfDWords(uint(length))))
                                         : readWords(channel, text, int(NumOfBytesToNumOfWords(uint(length))));
        return value.left(length);
    }
    case CommunicatorCommand::WordType:
        if (isFloat)
            return readFloats(channel, text, int(NumOfBytesToNumOfDWords(uint(command.getDataSize()))))
                .left(command.getDataSize());
        return readWords(channel, text, length);
    default:
        return isFloat ? readFloats(channel, text, length) : readWords(channel, text, 2 * length);
    }
}

bool Df1DataTableDriver::writeCommand(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                      const QByteArray &data)
{
    if (command.dataType == CommunicatorCommand::BitType)
        return writeBit(channel, command, data);
    if (isFloatAddress(command.address))
        return writeBytes(channel, command.address, floatsToController(data));
    return writeBytes(channel, command.address, data);
}

QByteArray Df1DataTableDriver::readWords(AbstractDeviceInterface *channel, const QString &text, int words)
{
    Df1Address address;
    if (m_forms.wordType1(text, address)) {
        if (!address.isTimerCounterOrControl())
            return readRegion(channel, text, address, wordBytes * words);
        return elementWords(readRegion(channel, text, address, DF1_ELEMENT_BYTES * words), m_plainElementWord,
                            words);
    }
    if (m_forms.wordType2(text, address)) {
        if (!address.isTimerCounterOrControl()) {
            failWith(QStringLiteral("invalid bit address format"));
            return QByteArray();
        }
        const QByteArray preset = address.letter() == 'R' ? QByteArray("LEN") : QByteArray("PRE");
        const int word = address.name.toUpper() == preset ? 1 : 2;
        return elementWords(readRegion(channel, text, address, DF1_ELEMENT_BYTES * words), word, words);
    }
    failWith(QStringLiteral("invalid address format"));
    return QByteArray();
}

QByteArray Df1DataTableDriver::readFloats(AbstractDeviceInterface *channel, const QString &text, int floats)
{
    Df1Address address;
    if (!m_forms.wordType1(text, address)) {
        failWith(QStringLiteral("invalid address: ") + text);
        return QByteArray();
    }
    return floatsFromController(readRegion(channel, text, address, floatBytes * floats));
}

QByteArray Df1DataTableDriver::readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const QString &text = command.address;
    const int count = qMax(1, command.length);
    Df1Address address;
    if (m_forms.bitType1(text, address)) {
        if (address.isTimerCounterOrControl())
            return readElementBits(channel, text, address, 0, count);
        const int bit = address.bit;
        const QByteArray data = readRegion(channel, text, address, wordBytes * wordsOfRun(bit, count));
        if (data.isEmpty())
            return QByteArray();
        QByteArray bits(int(NumOfBitsToNumOfBytes(0, uint(bit + count))), '\0');
        for (int k = 0; k < count; ++k)
            setBit(bits, k, getBit(data, bit + k));
        return bits;
    }
    if (m_forms.bitType2(text, address))
        return readMnemonicBits(channel, text, address, count);
    if (m_forms.bitType3(text, address)) {
        if (!address.isTimerCounterOrControl()) {
            failWith(QStringLiteral("invalid bit address format"));
            return QByteArray();
        }
        const QByteArray preset = address.letter() == 'R' ? QByteArray("LEN") : QByteArray("PRE");
        return readElementBits(channel, text, address, address.name.toUpper() == preset ? 1 : 2, count);
    }
    failWith(QStringLiteral("invalid bit address format"));
    return QByteArray();
}

QByteArray Df1DataTableDriver::readElementBits(AbstractDeviceInterface *channel, const QString &text,
                                               const Df1Address &address, int word, int count)
{
    const QByteArray data = readRegion(channel, text, address, DF1_ELEMENT_BYTES * wordsOfRun(address.bit, count));
    if (data.isEmpty())
        return QByteArray();
    const auto *elements = reinterpret_cast<const unsigned char *>(data.constData());
    switch (word) {
    case 1: return DF1ExtractT4_PRE_Bits(elements, address.bit, count);
    case 2: return DF1ExtractT4_ACC_Bits(elements, address.bit, count);
    default: return DF1ExtractT4_C5_R6_Bits(elements, address.bit, count);
    }
}

QByteArray Df1DataTableDriver::readMnemonicBits(AbstractDeviceInterface *channel, const QString &text,
                                                const Df1Address &address, int count)
{
    if (!address.isTimerCounterOrControl()) {
        failWith(QStringLiteral("invalid bit address format"));
        return QByteArray();
    }
    int bit = 0;
    if (!mnemonicBitOf(text, address, bit))
        return QByteArray();
    const QByteArray data = readRegion(channel, text, address, DF1_ELEMENT_BYTES * count);
    if (data.isEmpty())
        return QByteArray();
    const auto *elements = reinterpret_cast<const unsigned char *>(data.constData());
    switch (address.letter()) {
    case 'T': return DF1ExtractT4_MnemonicBits(elements, address.name, count);
    case 'C': return DF1ExtractC5_MnemonicBits(elements, address.name, count);
    default: return DF1ExtractR6_Mnemonic_Bits(elements, address.name, count);
    }
}

bool Df1DataTableDriver::subElementOf(const QString &text, const QByteArray &name, unsigned char &subElement)
{
    subElement = DF1WordNameToSubElementNo(name);
    if (subElement != 255)
        return true;
    // No such word in an element: 255 would reach past it.
    return failWith(invalidAddress(text));
}

bool Df1DataTableDriver::mnemonicBitOf(const QString &text, const Df1Address &address, int &bit)
{
    switch (address.letter()) {
    case 'T': bit = DF1GetT4MnemonicBitNum(address.name); break;
    case 'C': bit = DF1GetC5MnemonicBitNum(address.name); break;
    case 'R': bit = DF1GetR6MnemonicBitNum(address.name); break;
    default: bit = -1; break;
    }
    return bit >= 0 || failWith(invalidAddress(text));
}

bool Df1DataTableDriver::failWith(const QString &error)
{
    setCommError(error);
    return false;
}

bool Df1DataTableDriver::isFloatAddress(const QString &text)
{
    return text.startsWith(QLatin1Char('F'), Qt::CaseInsensitive);
}
