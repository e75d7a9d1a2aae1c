#include "drivers5pgport.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "daves5.h"
#include "drivertools.h"

#include <cstdlib>
#include <map>
#include <utility>

namespace {

const DriverIdentity s5Identity = {
    "S5 AS511 Drv", "Siemens", "1.0.0", DEVICE_RS232,
    "RS232,9600,EVEN,8,1",
    {DEVICE_RS232, "COM2", 9600, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

// The library refuses these before anything is sent: no line fault.
const int refusedBeforeSending = -1;
// The library's number for an answer shorter than asked.
const int shortAnswer = -5;
// Block numbers travel in one byte.
const int largestBlock = 255;

struct UnitTimer
{
    const char *prefix;
    unsigned char code;
};

// In the order they are tried: "T10ms" before "T100ms" cannot take its place.
const UnitTimer unitTimers[] = {
    {"T10ms", 0x00},
    {"T100ms", 0x10},
    {"T1s", 0x20},
    {"T10s", 0x30},
};

const std::map<QByteArray, int> &areaTable()
{
    static const std::map<QByteArray, int> table = {
        {"Q", daveOutputs}, {"QB", daveOutputs}, {"QW", daveOutputs}, {"QD", daveOutputs},
        {"I", daveInputs}, {"IB", daveInputs}, {"IW", daveInputs}, {"ID", daveInputs},
        {"F", daveFlags}, {"FB", daveFlags}, {"FW", daveFlags}, {"FD", daveFlags},
        {"C", daveCounter},
        {"T", daveTimer}, {"T10MS", daveTimer}, {"T100MS", daveTimer}, {"T1S", daveTimer}, {"T10S", daveTimer},
    };
    return table;
}

uc *bytesOf(QByteArray &data)
{
    return reinterpret_cast<uc *>(data.data());
}

bool isSizeLetter(char letter)
{
    return letter == 'B' || letter == 'W' || letter == 'D';
}

// The size letter of a Q/I/F prefix (its second letter), upper case; 0 without one.
char sizeLetterOf(const QByteArray &prefix)
{
    return prefix.size() == 2 ? QChar::toUpper(uint(prefix.at(1))) : 0;
}

void swapWords(QByteArray &data)
{
    char *bytes = data.data();
    for (int i = 0; i + 1 < data.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
}

} // namespace

int S5GetDataLength(char letter, int count)
{
    switch (letter) {
    case 'W': return int(NumOfBytesToNumOfWords(unsigned(count))) * 2;
    case 'D': return int(NumOfBytesToNumOfDWords(unsigned(count))) * 4;
    default: return count;
    }
}

void S5PlcDataToHmiData(char letter, QByteArray &data)
{
    if (letter == 'W')
        toLittleEndianUShortArray(data);
    else if (letter == 'D')
        toLittleEndianULongArray(data);
}

QByteArray S5HmiDataToPlcData(char letter, const QByteArray &data)
{
    switch (letter) {
    case 'W': return toBigEndianUShortArray(data);
    case 'D': return toBigEndianULongArray(data);
    default: return data;
    }
}

QByteArray S5GetSafeQFIArray(char letter, const QByteArray &data)
{
    const QByteArray values = S5HmiDataToPlcData(letter, data);
    QByteArray words;
    words.reserve(values.size() * 2);
    for (char value : values)
        words.append('\0').append(value);
    return words;
}

bool S5UnitTimerGetUnitMask(const QString &address, unsigned char &code)
{
    for (const UnitTimer &timer : unitTimers) {
        if (address.startsWith(QLatin1String(timer.prefix), Qt::CaseInsensitive)) {
            code = timer.code;
            return true;
        }
    }
    return false;
}

int S5GetUnitTimerAddress(const QString &address)
{
    const int s = address.indexOf(QLatin1Char('s'), 0, Qt::CaseInsensitive);
    if (s < 0)
        return 0;
    int number = 0;
    for (int i = s + 1; i < address.size() && address.at(i).isDigit() && number <= 0xFFFF; ++i)
        number = number * 10 + address.at(i).digitValue();
    return number;
}

DriverS5_PG_Port::DriverS5_PG_Port()
    : DriverBase(s5Identity)
    , m_dataBlockPattern(QStringLiteral("^DB(\\d+)\\.DB([WD])(\\d+)$"), Qt::CaseInsensitive)
    , m_qifBitPattern(QStringLiteral("^([IQF])(\\d+)\\.([0-7])$"), Qt::CaseInsensitive)
    , m_dataBlockBitPattern(QStringLiteral("^DB(\\d+)\\.DBX(\\d+)\\.(1[0-5]|0?\\d)$"), Qt::CaseInsensitive)
{
    m_interface = daveNewInterface(nullptr, "IF1", 0, daveProtoAS511, 2);
    m_connection = daveNewConnection(m_interface, 2, 0, 2);
}

DriverS5_PG_Port::~DriverS5_PG_Port()
{
    // Nothing goes to the S5; the blocks learned are forgotten with the connection.
    daveDisconnectPLC(m_connection);
    free(m_connection);
    free(m_interface);
}

bool DriverS5_PG_Port::connectPLC(AbstractDeviceInterface *channel)
{
    m_interface->channel = channel;
    if (m_connected)
        return true;
    if (!clearLineForRequest(channel))
        return false;
    if (daveConnectPLC(m_connection) != 0) {
        setCommError(QStringLiteral("failed to connect PLC"));
        return false;
    }
    m_connected = true;
    return true;
}

bool DriverS5_PG_Port::runAccess(AbstractDeviceInterface *channel, const std::function<void()> &attempt)
{
    m_lineFailed = false;
    const bool done = runAttempts(channel, [&] {
        m_lineFailed = false;
        if (clearLineForRequest(channel))
            attempt();
    });
    if (!done && m_lineFailed) {
        daveDisconnectPLC(m_connection);
        m_connected = false;
    }
    return done;
}

QByteArray DriverS5_PG_Port::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const bool bits = command.dataType == CommunicatorCommand::BitType
                      || command.dataType == CommunicatorCommand::BitRunType;
    const bool bytes = command.dataType == CommunicatorCommand::ByteType
                       || command.dataType == CommunicatorCommand::WordType
                       || command.dataType == CommunicatorCommand::DWordType
                       || command.dataType == CommunicatorCommand::BlockType;
    if (!connectPLC(channel) || !(bits || bytes))
        return QByteArray();
    QByteArray result;
    runAccess(channel, [&] {
        if (bits) {
            result = readBits(command.address, command.length);
        } else {
            result = readBytes(command.address, command.getDataSize());
            if (!result.isEmpty())
                result = ToSafeData(command, result);
        }
    });
    return hasError() ? QByteArray() : result;
}

bool DriverS5_PG_Port::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                             const QByteArray &data)
{
    const bool bits = command.dataType == CommunicatorCommand::BitType
                      || command.dataType == CommunicatorCommand::BitRunType;
    const bool bytes = command.dataType == CommunicatorCommand::ByteType
                       || command.dataType == CommunicatorCommand::WordType
                       || command.dataType == CommunicatorCommand::DWordType
                       || command.dataType == CommunicatorCommand::BlockType;
    if (!connectPLC(channel) || !(bits || bytes))
        return false;
    return runAccess(channel, [&] {
        if (bits)
            writeBits(command.address, data, command.length);
        else
            writeBytes(command.address, data);
    });
}

void DriverS5_PG_Port::libraryError(const QString &text, int result)
{
    if (result != refusedBeforeSending)
        m_lineFailed = true;
    setCommError(text);
}

bool DriverS5_PG_Port::accessFailed(const char *access, const QString &address, int result)
{
    libraryError(QLatin1String(access) + address + QStringLiteral(": ") + QString::fromLatin1(daveStrerror(result)),
                 result);
    return false;
}

bool DriverS5_PG_Port::invalidAddress(const QString &address)
{
    setAddressRefused(QStringLiteral("invalid address: ") + address);
    return false;
}

bool DriverS5_PG_Port::findArea(const QByteArray &prefix, int &area) const
{
    const auto found = areaTable().find(prefix.toUpper());
    if (found == areaTable().end())
        return false;
    area = found->second;
    return true;
}

bool DriverS5_PG_Port::parseDataBlockAddress(const QString &address, int &block, char &letter, int &number) const
{
    QRegExp pattern = m_dataBlockPattern;
    if (!pattern.exactMatch(address))
        return false;
    bool blockOk = false;
    bool numberOk = false;
    block = pattern.cap(1).toInt(&blockOk);
    letter = pattern.cap(2).toUpper().at(0).toLatin1();
    number = pattern.cap(3).toInt(&numberOk);
    return blockOk && numberOk && block <= largestBlock;
}

bool DriverS5_PG_Port::parseDBnDBXbit(const QString &address, int &block, int &word, int &bit) const
{
    QRegExp pattern = m_dataBlockBitPattern;
    if (!pattern.exactMatch(address))
        return false;
    bool blockOk = false;
    bool wordOk = false;
    block = pattern.cap(1).toInt(&blockOk);
    word = pattern.cap(2).toInt(&wordOk);
    bit = pattern.cap(3).toInt();
    return blockOk && wordOk && block <= largestBlock;
}

bool DriverS5_PG_Port::parseQIFBitAddress(const QString &address, QByteArray &prefix, int &byte, int &bit) const
{
    QRegExp pattern = m_qifBitPattern;
    if (!pattern.exactMatch(address))
        return false;
    bool byteOk = false;
    prefix = pattern.cap(1).toLatin1();
    byte = pattern.cap(2).toInt(&byteOk);
    bit = pattern.cap(3).toInt();
    return byteOk;
}

QByteArray DriverS5_PG_Port::readBytes(const QString &address, int count)
{
    if (address.startsWith(QLatin1String("DB"), Qt::CaseInsensitive)) {
        int block = 0;
        char letter = 0;
        int number = 0;
        if (!parseDataBlockAddress(address, block, letter, number)) {
            invalidAddress(address);
            return QByteArray();
        }
        return readDataBlock(letter, block, number, count);
    }
    const int words = int(NumOfBytesToNumOfWords(unsigned(count)));
    unsigned char code = 0;
    if (S5UnitTimerGetUnitMask(address, code))
        return readUnitTimers(address, words);
    if (address.startsWith(QLatin1Char('T'), Qt::CaseInsensitive)
        || address.startsWith(QLatin1Char('C'), Qt::CaseInsensitive))
        return readTimerCounters(address, words);
    const QByteArray prefix = ExtractPrefixSymbol(address);
    int area = 0;
    if (findArea(prefix, area) && !isSizeLetter(sizeLetterOf(prefix))) {
        invalidAddress(address);
        return QByteArray();
    }
    return readQIFBytes(prefix, ExtractPLCDeviceAddress(address, 10), count);
}

QByteArray DriverS5_PG_Port::readDataBlock(char letter, int block, int number, int count)
{
    const int length = S5GetDataLength(letter, count);
    const int result = daveReadBytes(m_connection, daveDB, block, number, length, nullptr);
    if (result != 0) {
        libraryError(QString::asprintf("read DB%u.DB%c%u: %s", unsigned(block), letter, unsigned(number),
                                       daveStrerror(result)),
                     result);
        return QByteArray();
    }
    QByteArray data(length, '\0');
    daveGetS5Bytes(m_connection, bytesOf(data), length);
    S5PlcDataToHmiData(letter, data);
    return data;
}

QByteArray DriverS5_PG_Port::readQIFBytes(const QByteArray &prefix, int byteAddress, int count)
{
    int area = 0;
    if (!findArea(prefix, area)) {
        setAddressRefused(QString::asprintf("invalid address: %s%u", prefix.constData(), unsigned(byteAddress)));
        return QByteArray();
    }
    const char letter = sizeLetterOf(prefix);
    const int length = S5GetDataLength(letter, count);
    const int result = valueWordsRead(area, byteAddress, length);
    if (result != 0) {
        libraryError(QString::asprintf("read %s%u: %s", prefix.constData(), unsigned(byteAddress),
                                       daveStrerror(result)),
                     result);
        return QByteArray();
    }
    QByteArray data(length, '\0');
    daveGetQFIBytes(m_connection, bytesOf(data), length);
    S5PlcDataToHmiData(letter, data);
    return data;
}

int DriverS5_PG_Port::valueWordsRead(int area, int byteAddress, int count)
{
    const int result = daveReadBytes(m_connection, area, 0, byteAddress, count, nullptr);
    if (result != 0)
        return result;
    // The value bytes are the second of each word: a reply short of the
    // last word would hand over what the buffer held before.
    return daveGetAnswLen(m_connection) < 2 * count ? shortAnswer : 0;
}

QByteArray DriverS5_PG_Port::readTimerCounters(const QString &address, int words)
{
    const int area = address.startsWith(QLatin1Char('T'), Qt::CaseInsensitive) ? daveTimer : daveCounter;
    const int result = daveReadBytes(m_connection, area, 0, ExtractPLCDeviceAddress(address, 10), 2 * words, nullptr);
    if (result != 0) {
        accessFailed("read ", address, result);
        return QByteArray();
    }
    QByteArray data(2 * words, '\0');
    daveGetTimerCounters(m_connection, bytesOf(data), data.size());
    return data;
}

QByteArray DriverS5_PG_Port::readUnitTimers(const QString &address, int words)
{
    const int result = daveReadBytes(m_connection, daveTimer, 0, S5GetUnitTimerAddress(address), 2 * words, nullptr);
    if (result != 0) {
        accessFailed("read ", address, result);
        return QByteArray();
    }
    QByteArray data(2 * words, '\0');
    daveGetTimerCounters(m_connection, bytesOf(data), data.size());
    // The high nibble carries the time base, the rest the value.
    for (int i = 1; i < data.size(); i += 2)
        data[i] = char(data.at(i) & 0x0F);
    return data;
}

QByteArray DriverS5_PG_Port::readBits(const QString &address, int bitCount)
{
    QByteArray prefix;
    int block = 0;
    int number = 0;
    int bit = 0;
    QByteArray bytes;
    if (parseQIFBitAddress(address, prefix, number, bit)) {
        bytes = readQIFBytes(prefix + 'B', number, int(NumOfBitsToNumOfBytes(unsigned(bit), unsigned(bitCount))));
    } else if (parseDBnDBXbit(address, block, number, bit)) {
        bytes = readDataBlock('W', block, number, 2 * int(NumOfBitsToNumOfWords(unsigned(bit), unsigned(bitCount))));
    } else {
        invalidAddress(address);
        return QByteArray();
    }
    if (bytes.isEmpty())
        return bytes;
    RightShiftNBits(bytes, bit);
    FitBitArray(bytes, bitCount);
    clearUnnecessaryBits(bytes, bitCount);
    return bytes;
}

bool DriverS5_PG_Port::writeBytes(const QString &address, const QByteArray &data)
{
    if (address.startsWith(QLatin1String("DB"), Qt::CaseInsensitive)) {
        int block = 0;
        char letter = 0;
        int number = 0;
        if (!parseDataBlockAddress(address, block, letter, number))
            return invalidAddress(address);
        return writeDataBlock(letter, block, number, data);
    }
    unsigned char code = 0;
    if (S5UnitTimerGetUnitMask(address, code))
        return writeUnitTimers(address, data);
    if (address.startsWith(QLatin1Char('T'), Qt::CaseInsensitive)
        || address.startsWith(QLatin1Char('C'), Qt::CaseInsensitive))
        return writeTimerCounters(address, data);
    return writeQIFBytes(address, data);
}

bool DriverS5_PG_Port::writeDataBlock(char letter, int block, int number, const QByteArray &data)
{
    const QByteArray words = S5HmiDataToPlcData(letter, data);
    const int result = daveWriteBytes(m_connection, daveDB, block, number, words.size(), words.constData());
    if (result != 0) {
        libraryError(QString::asprintf("write DB%u.DB%c%u: %s", unsigned(block), letter, unsigned(number),
                                       daveStrerror(result)),
                     result);
        return false;
    }
    return true;
}

bool DriverS5_PG_Port::writeUnitTimers(const QString &address, const QByteArray &data)
{
    unsigned char code = 0;
    S5UnitTimerGetUnitMask(address, code);
    QByteArray words = toBigEndianUShortArray(data);
    for (int i = 0; i < words.size(); i += 2)
        words[i] = char((words.at(i) & 0x0F) | code);
    const int result = daveWriteBytes(m_connection, daveTimer, 0, S5GetUnitTimerAddress(address), words.size(),
                                      words.constData());
    return result == 0 || accessFailed("failed to write ", address, result);
}

bool DriverS5_PG_Port::writeTimerCounters(const QString &address, const QByteArray &data)
{
    int area = 0;
    if (!findArea(ExtractPrefixSymbol(address), area))
        return invalidAddress(address);
    const QByteArray words = toBigEndianUShortArray(data);
    const int result = daveWriteBytes(m_connection, area, 0, ExtractPLCDeviceAddress(address, 10), words.size(),
                                      words.constData());
    return result == 0 || accessFailed("failed to write ", address, result);
}

bool DriverS5_PG_Port::writeQIFBytes(const QString &address, const QByteArray &data)
{
    const QByteArray prefix = ExtractPrefixSymbol(address);
    int area = 0;
    const char letter = sizeLetterOf(prefix);
    if (!findArea(prefix, area) || !isSizeLetter(letter))
        return invalidAddress(address);
    const QByteArray words = S5GetSafeQFIArray(letter, data);
    const int result = daveWriteBytes(m_connection, area, 0, ExtractPLCDeviceAddress(address, 10), words.size(),
                                      words.constData());
    return result == 0 || accessFailed("write  ", address, result);
}

bool DriverS5_PG_Port::writeBits(const QString &address, const QByteArray &data, int bitCount)
{
    QByteArray prefix;
    int block = 0;
    int number = 0;
    int bit = 0;
    if (parseQIFBitAddress(address, prefix, number, bit))
        return writeQIFBits(prefix, number, data, bitCount, bit);
    if (parseDBnDBXbit(address, block, number, bit))
        return writeDBXbits(block, number, data, bitCount, bit);
    setCommError(QStringLiteral("can not write bit to ") + address);
    return false;
}

bool DriverS5_PG_Port::writeDBXbits(int block, int word, const QByteArray &bits, int bitCount, int bit)
{
    const auto failed = [&](int result) {
        libraryError(QString::asprintf("write DB%d.DBX%d.%d: %s", block, word, bit, daveStrerror(result)), result);
        return false;
    };
    const int length = 2 * int(NumOfBitsToNumOfWords(unsigned(bit), unsigned(bitCount)));
    int result = daveReadBytes(m_connection, daveDB, block, word, length, nullptr);
    if (result != 0)
        return failed(result);
    QByteArray words(length, '\0');
    daveGetS5Bytes(m_connection, bytesOf(words), length);
    swapWords(words);
    for (int i = 0; i < bitCount; ++i)
        setBit(words, bit + i, getBit(bits, i));
    swapWords(words);
    result = daveWriteBytes(m_connection, daveDB, block, word, length, words.constData());
    return result == 0 || failed(result);
}

bool DriverS5_PG_Port::writeQIFBits(const QByteArray &prefix, int byteAddress, const QByteArray &bits, int bitCount,
                                    int bit)
{
    const auto failed = [&](int result) {
        libraryError(QString::asprintf("write %s%d.%d: %s", prefix.constData(), byteAddress, bit, daveStrerror(result)),
                     result);
        return false;
    };
    int area = 0;
    findArea(prefix, area);
    const int count = int(NumOfBitsToNumOfBytes(unsigned(bit), unsigned(bitCount)));
    int result = valueWordsRead(area, byteAddress, count);
    if (result != 0)
        return failed(result);
    QByteArray image(2 * count, '\0');
    daveGetQFIBytes2(m_connection, bytesOf(image), image.size());
    for (int i = 0; i < bitCount; ++i) {
        const int j = bit + i;
        char &value = image.data()[(j / 8) * 2 + 1];
        if (getBit(bits, i))
            value = char(value | (1 << (j % 8)));
        else
            value = char(value & ~(1 << (j % 8)));
    }
    result = daveWriteBytes(m_connection, area, 0, byteAddress, image.size(), image.constData());
    return result == 0 || failed(result);
}
