/*
 * Reads and writes KV-5000 devices with text commands sent over a TCP channel. A request is routed
 * by data type, its address is sorted into a device class, and that class decides the command, the
 * expected reply form and the width of a value. The writer reports whether the command could be
 * sent, and the reader then holds the one reply being worked on, so a reply must be parsed before
 * the next exchange clears it. Reads may be attempted again, writes are made once. Requests that
 * cannot work are refused without a repeat, while transport failures and unreadable replies go
 * through the disconnecting path.
 */
#include "driverkv5keth.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "kvaddress.h"
#include "kvhostlink.h"

namespace {

const DriverIdentity kv5000Identity = {
    "KEYENCE KV-5000", "KEYENCE", "1.0.0", DEVICE_TCP, "8501",
    {DEVICE_TCP, "COM2", 9600, 8, 0, 0},
    {500, 3, 1, 0},
    1024, 1024, 1024,
};

// Opens the error text of a read; the failure helpers append the reason to it.
QString readOf(const QString &address)
{
    return QStringLiteral("read ") + address;
}

QString writeOf(const QString &address)
{
    return QStringLiteral("write ") + address;
}

// Why a request is not served.
const char invalidAddress[] = "invalid address";
const char invalidLength[] = "invalid length";
const char tooLong[] = "request too long";

} // namespace

// An address split into what a command names.
struct DriverKV5kEth::Device
{
    // Keeps the full text before parsing, so error messages can name the address as the caller
    // wrote it. The prefix and number may be used only after a true result.
    bool parse(const QString &text)
    {
        address = text;
        return kvParseAddress(text, prefix, no);
    }

    QString address;
    QByteArray prefix;
    quint32 no = 0;
};

DriverKV5kEth::DriverKV5kEth()
    : DriverBase(kv5000Identity)
    , m_writer(new KvCommandWriter)
    , m_reader(new KvReplyReader)
{
}

// Lets the caller supply the data format map used to build commands; only the writer needs it,
// since the reader judges replies by the form it is asked for.
DriverKV5kEth::DriverKV5kEth(const KVDeviceNoDataFormatMapFactory &factory)
    : DriverBase(kv5000Identity)
    , m_writer(new KvCommandWriter(factory))
    , m_reader(new KvReplyReader)
{
}

DriverKV5kEth::~DriverKV5kEth() = default;

// Returns the value's bytes, or an empty array on failure. An unserved type such as QWordType also
// gives an empty array but leaves no error, so hasError tells the two apart.
QByteArray DriverKV5kEth::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QByteArray result;
    runConnectedAttempts(channel, [&] {
        // The attempts share this variable, so what an earlier one left is dropped first.
        result.clear();
        switch (command.dataType) {
        case CommunicatorCommand::BitType:
        case CommunicatorCommand::BitRunType:
            result = readBits(channel, command.address, command.length);
            break;
        case CommunicatorCommand::ByteType:
        case CommunicatorCommand::WordType:
        case CommunicatorCommand::DWordType:
        case CommunicatorCommand::BlockType:
            result = readValues(channel, command.address, command.getDataSize());
            break;
        default:
            break;  // not served, and no failure
        }
    });
    return hasError() ? QByteArray() : result;
}

// Reads count bits and returns them packed into bytes. Plain bit devices and contacts answer in
// different forms, so the device class picks the form, which in turn picks the command and the
// parser.
QByteArray DriverKV5kEth::readBits(AbstractDeviceInterface *channel, const QString &address, int count)
{
    if (count < 1)
        return refusedRead(address, invalidLength);
    KvReplyForm form;
    if (kvIsBitDevice(address))
        form = KvReplyForm::Bits;
    else if (kvIsContactDevice(address))
        form = KvReplyForm::TimerCounter;
    else
        return refusedRead(address, invalidAddress);
    Device device;
    if (!device.parse(address))
        return refusedRead(address, invalidAddress);
    // The error is already recorded by exchangeRead, so an empty array is all that is left to
    // return.
    if (!exchangeRead(channel, device, count, form))
        return QByteArray();

    // The buffer is counted from bit 0: ten bits need two bytes.
    QByteArray bits(int(NumOfBitsToNumOfBytes(0, unsigned(count))), '\0');
    const int taken = form == KvReplyForm::Bits ? m_reader->parseBits(bits, count)
                                                : m_reader->parseContactBits(bits, count);
    // A reply can have the right form and still hold too few entries; a partly filled result is
    // not handed out.
    if (taken < count)
        return invalidRead(channel, address);
    return bits;
}

// Reads whole device values covering size bytes and cuts the result to that size. Value width,
// reply form and parser have to be chosen together, as a wrong pairing would misplace every value
// after the first.
QByteArray DriverKV5kEth::readValues(AbstractDeviceInterface *channel, const QString &address, int size)
{
    if (size < 1)
        return refusedRead(address, invalidLength);
    // The starting choice is for 32-bit decimal devices; the branches below change it for the
    // other classes.
    int valueSize = 4;
    KvReplyForm form = KvReplyForm::Decimals;
    int (KvReplyReader::*parse)(QByteArray &) const = &KvReplyReader::parseDecimalDWords;
    if (kvIsWordDevice(address)) {
        valueSize = 2;
        form = KvReplyForm::HexWords;
        parse = &KvReplyReader::parseHexWords;
    } else if (kvIsDWordDevice(address)) {
        // decimal values, as set above
    } else if (kvIsHighSpeedCounterDevice(address)) {
        // High-speed counters send several fields per entry. The PCTC prefix, in either case, asks
        // for the set value and other names for the current value.
        form = KvReplyForm::TimerCounter;
        parse = address.startsWith(QLatin1String("PCTC"), Qt::CaseInsensitive) ? &KvReplyReader::parseSetValues
                                                                                : &KvReplyReader::parseCurrentValues;
    } else {
        return refusedRead(address, invalidAddress);
    }
    Device device;
    if (!device.parse(address))
        return refusedRead(address, invalidAddress);
    // Rounded up, so an odd size still covers its last byte: three bytes from a word device need
    // two words, and the fourth byte is cut off again below.
    const int count = (size + valueSize - 1) / valueSize;
    if (!exchangeRead(channel, device, count, form))
        return QByteArray();

    QByteArray values(count * valueSize, '\0');
    if ((m_reader.get()->*parse)(values) < count)
        return invalidRead(channel, address);
    values.truncate(size);
    return values;
}

// Sends one read and returns true only when the reader holds a reply of the wanted form; each
// false return has already recorded its error. The length limit is checked by dividing the buffer
// size, not multiplying the count, so a huge count cannot overflow the test.
bool DriverKV5kEth::exchangeRead(AbstractDeviceInterface *channel, const Device &device, int count,
                                 KvReplyForm form)
{
    const QString request = readOf(device.address);
    // The reply must fit the reader: n entries and the final LF.
    if (count > (KvReplyReader::BufferSize - 1) / KvReplyReader::entryWidth(form))
        return refuse(request, tooLong);
    // Bit devices have their own read command; the other classes share the general one.
    const KvCommandWriter::Outcome sent = form == KvReplyForm::Bits
        ? m_writer->sendReadBitsCmd(channel, device.prefix, device.no, count)
        : m_writer->sendReadCmd(channel, device.prefix, device.no, count);
    if (sent == KvCommandWriter::UnknownDevice)
        return refuse(request, invalidAddress);
    if (sent == KvCommandWriter::TooLong)
        return refuse(request, tooLong);
    // Cleared before receiving, so nothing from an earlier exchange can be taken for this answer.
    m_reader->clearReply();
    // The reply is awaited only if the command went out. Either failure is described by the
    // channel's last error, so both share one path.
    if (sent == KvCommandWriter::NotSent || !m_reader->receiveReply(channel))
        return failAndDisconnect(channel, request + QLatin1Char(':') + channel->getLastError());
    if (m_reader->isReplyOfForm(form))
        return true;
    // An error reply is a complete answer from the controller, so the connection is not dropped
    // for it.
    if (m_reader->isErrorReply())
        return failErrorReply(request);
    invalidRead(channel, device.address);
    return false;
}

// Used when a reply arrived but cannot be understood. The empty array lets callers return the
// failure in one statement.
QByteArray DriverKV5kEth::invalidRead(AbstractDeviceInterface *channel, const QString &address)
{
    failAndDisconnect(channel, readOf(address) + QStringLiteral(": invalid response "));
    return QByteArray();
}

QByteArray DriverKV5kEth::refusedRead(const QString &address, const char *reason)
{
    refuse(readOf(address), reason);
    return QByteArray();
}

// Returns true only when the controller confirmed the write. Bit writes take their length from the
// command; value writes take it from the data alone.
bool DriverKV5kEth::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                          const QByteArray &data)
{
    bool written = false;
    runAttempts(channel, [&] {
        // Called before connecting, so a failed connection is not tried again either.
        stopAttempts();  // a write is made once
        if (!ensureConnected(channel))
            return;
        switch (command.dataType) {
        case CommunicatorCommand::BitType:
        case CommunicatorCommand::BitRunType:
            written = writeBits(channel, command.address, data, command.length);
            break;
        case CommunicatorCommand::ByteType:
        case CommunicatorCommand::WordType:
        case CommunicatorCommand::DWordType:
        case CommunicatorCommand::QWordType:
        case CommunicatorCommand::BlockType:
            written = writeValues(channel, command.address, data);
            break;
        default:
            break;  // not served, and no failure
        }
    });
    return written;
}

// Writes count bits from the packed data. Contacts leave early for their own path, since they
// cannot be written as one run.
bool DriverKV5kEth::writeBits(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data,
                              int count)
{
    // The data must hold every bit asked for: ten bits need two bytes, and one byte is refused
    // before anything is sent.
    if (count < 1 || data.size() * 8 < count)
        return refuse(writeOf(address), invalidLength);
    if (kvIsContactDevice(address))
        return writeContacts(channel, address, data, count);
    Device device;
    if (!kvIsBitDevice(address) || !device.parse(address))
        return refuse(writeOf(address), invalidAddress);
    return finishWrite(channel, address, m_writer->sendWriteBitsCmd(channel, device.prefix, device.no, data, count));
}

// Contacts take one ST or RS each; bits set before a failure stay set.
bool DriverKV5kEth::writeContacts(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data,
                                  int count)
{
    Device device;
    if (!device.parse(address))
        return refuse(writeOf(address), invalidAddress);
    for (int i = 0; i < count; ++i) {
        // Each contact waits for its own reply before the next command, as the reader holds one
        // reply at a time. The contact number advances with the bit index.
        const KvCommandWriter::Outcome sent =
            m_writer->sendSetResetCmd(channel, device.prefix, device.no + quint32(i), getBit(data, i));
        if (!finishWrite(channel, address, sent))
            return false;
    }
    return true;
}

// Writes all of data, as 16-bit values for word devices and as 32-bit values for double-word
// devices and high-speed counters, matching the widths used by readValues.
bool DriverKV5kEth::writeValues(AbstractDeviceInterface *channel, const QString &address, const QByteArray &data)
{
    if (data.isEmpty())
        return refuse(writeOf(address), invalidLength);
    Device device;
    const bool words = kvIsWordDevice(address);
    // The class is tested before parsing, so the address is split only for a device that takes
    // values.
    if (!(words || kvIsDWordDevice(address) || kvIsHighSpeedCounterDevice(address)) || !device.parse(address))
        return refuse(writeOf(address), invalidAddress);
    const KvCommandWriter::Outcome sent = words
        ? m_writer->sendWriteWordsCmd(channel, device.prefix, device.no, To16bitsData(data))
        : m_writer->sendWriteDWordsCmd(channel, device.prefix, device.no, To32bitsData(data));
    return finishWrite(channel, address, sent);
}

// Turns the writer's outcome into the result of the write. Only a command that was sent goes on to
// wait for a reply; the other outcomes end here with their error.
bool DriverKV5kEth::finishWrite(AbstractDeviceInterface *channel, const QString &address,
                                KvCommandWriter::Outcome sent)
{
    switch (sent) {
    case KvCommandWriter::UnknownDevice: return refuse(writeOf(address), invalidAddress);
    case KvCommandWriter::TooLong: return refuse(writeOf(address), tooLong);
    case KvCommandWriter::NotSent:
        return failAndDisconnect(channel, writeOf(address) + QStringLiteral(": ") + channel->getLastError());
    case KvCommandWriter::Sent: break;
    }
    return checkWriteReply(channel, address);
}

// A write counts as done only on an OK reply. An error reply keeps the connection, while no reply
// or an unknown one drops it, so a late answer cannot be read as the answer to the next command.
bool DriverKV5kEth::checkWriteReply(AbstractDeviceInterface *channel, const QString &address)
{
    m_reader->clearReply();
    if (!m_reader->receiveReply(channel))
        return failAndDisconnect(channel, writeOf(address) + QStringLiteral(": ") + channel->getLastError());
    if (m_reader->isOkReply())
        return true;
    if (m_reader->isErrorReply())
        return failErrorReply(writeOf(address));
    return failAndDisconnect(channel, writeOf(address) + QStringLiteral(": invalid response "));
}

// Ends the request without further attempts, since the same address or length would be refused
// again. It returns false so callers can return the call itself.
bool DriverKV5kEth::refuse(const QString &request, const char *reason)
{
    stopAttempts();
    setAddressRefused(request + QStringLiteral(": ") + QLatin1String(reason));
    return false;
}

// Reports the controller's own error text, taken from the reply still in the reader. Unlike
// refuse, it does not stop the attempts itself, so a read may still be repeated.
bool DriverKV5kEth::failErrorReply(const QString &request)
{
    const QString reply = m_reader->replyText();
    const QString text = request + QStringLiteral(": error = ") + reply;
    setAddressRefused(text);
    return false;
}
