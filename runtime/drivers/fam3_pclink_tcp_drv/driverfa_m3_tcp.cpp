/*
 * Reads and writes words and bits of the controller by packing a command frame, sending it and
 * checking the reply. The public calls run one attempt as often as runConnectedAttempts asks and
 * then go by hasError(), not by the attempt's value. An attempt parses the address into a Device,
 * picks words or bits by data type and sends long word runs as several exchanges, one after the
 * other. A request refused before sending stops further attempts, an error code from the
 * controller leaves the link alone, and a failed or unreadable exchange goes through
 * failAndDisconnect.
 */
#include "driverfa_m3_tcp.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "fam3pclink.h"

namespace {

const DriverIdentity fam3Identity = {
    "FA-M3 Series TCP", "YOKOGAWA", "1.0.0", DEVICE_TCP, "12289",
    {DEVICE_RS422, "COM2", 9600, 8, 0, 0},
    {500, 3, 1, 0},
    1024, 1024, 1024,
};

// None of these texts may hold a '>', which prependCommand takes as the sign that the command is
// already described.
const QString invalidAddress = QStringLiteral("invalid address");
const QString invalidLength = QStringLiteral("invalid length");
const QString invalidResponse = QStringLiteral("invalid response");

// An I/O slot's terminals.
constexpr int FirstTerminal = 1;
constexpr int LastTerminal = 64;

// Whether the number can be written in so many decimal digits: with 3 digits the limit is 1000, so
// 999 fits and 1000 does not. With 0 digits only 0 would fit.
bool fitsDigits(qint64 number, int digits)
{
    qint64 limit = 1;
    for (int i = 0; i < digits; ++i)
        limit *= 10;
    return number >= 0 && number < limit;
}

// The description of a command for its error text: "%1 bit(s) from %2-%3> "
// by data type, or "%1-%2> " for the others.
QString describe(const CommunicatorCommand &command, int station, const char *verb, const char *direction)
{
    const char *unit = nullptr;
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        unit = "bit(s)";
        break;
    case CommunicatorCommand::ByteType:
        unit = "byte(s)";
        break;
    case CommunicatorCommand::WordType:
        unit = "word(s)";
        break;
    case CommunicatorCommand::DWordType:
        unit = "dword(s)";
        break;
    default:
        return QStringLiteral("%1 %2-%3> ").arg(QLatin1String(verb)).arg(station).arg(command.address);
    }
    // For example "read 2 word(s) from 1-D100> ". The address is filled in last, so a percent sign
    // in it is not taken for a place marker.
    return QStringLiteral("%1 %2 %3 %4 %5-%6> ")
        .arg(QLatin1String(verb))
        .arg(command.length)
        .arg(QLatin1String(unit), QLatin1String(direction))
        .arg(station)
        .arg(command.address);
}

} // namespace

// An address text, upper-cased, as prefix and number.
struct DriverFA_M3_TCP::Device
{
    explicit Device(const QString &address)
        : prefix(ExtractPrefixSymbol(address.toUpper()))
        , number(ExtractPLCDeviceAddress(address.toUpper(), 10))
    {
    }

    // Bit commands name the device by this one character, while word commands carry the whole
    // prefix.
    char letter() const { return prefix.isEmpty() ? '\0' : prefix.at(0); }
    // Whether `count` bits or words from the number fit the commands' fields.
    bool fitsBits(int count) const
    {
        // The last bit counts, not the first. The sum is made in 64 bits because a number near the
        // top of int would overflow when the count is added.
        return !prefix.isEmpty() && fitsDigits(qint64(number) + count - 1, FA_M3_TCP::BitNumberDigits);
    }
    bool fitsWords(int count) const
    {
        // The width of the number field depends on the prefix, and a width of 0 refuses the prefix
        // for words. With 4 digits, 11 words from 9990 would end at 10000 and are refused.
        const int digits = FA_M3_TCP::wordNumberDigits(prefix);
        return !prefix.isEmpty() && digits > 0 && fitsDigits(qint64(number) + count - 1, digits);
    }

    QByteArray prefix;
    int number;
};

DriverFA_M3_TCP::DriverFA_M3_TCP()
    : DriverBase(fam3Identity)
{
}

QByteArray DriverFA_M3_TCP::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    QByteArray values;
    // Each attempt overwrites `values`, so only the last one's result is left.
    runConnectedAttempts(channel, [&] { values = readOnce(channel, command); });
    if (!hasError())
        return values;
    appendCmdToReadCommError(channel, command);
    return QByteArray();
}

bool DriverFA_M3_TCP::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                            const QByteArray &data)
{
    bool written = false;
    runConnectedAttempts(channel, [&] { written = writeOnce(channel, command, data); });
    if (!hasError())
        return written;
    appendCmdToWriteCommError(channel, command);
    return false;
}

QByteArray DriverFA_M3_TCP::readOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const Device device(command.address);
    switch (command.dataType) {
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::BlockType: {
        const int size = command.getDataSize();
        if (size < 1)
            return refusedRead(invalidLength);
        // Relays are read as bytes in their slot; words as they are named.
        const bool relays = command.address.startsWith(QLatin1Char('X')) || command.address.startsWith(QLatin1Char('Y'));
        // Words are rounded up: 3 bytes need 2 words, and the fourth byte is cut off below.
        const QByteArray values = relays ? readBytesFromXY(channel, device, size)
                                         : readWords(channel, device, (size + 1) / 2);
        // An empty array means failure and has to stay empty; padding it would turn a failed read
        // into zeros.
        return values.isEmpty() ? values : values.left(size).leftJustified(size, '\0');
    }
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        return readBits(channel, device, command.length);
    default:
        return QByteArray();  // not served
    }
}

bool DriverFA_M3_TCP::writeOnce(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                const QByteArray &data)
{
    const Device device(command.address);
    switch (command.dataType) {
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::BlockType:
        // Relays written by these types go this way too; only reads treat X and Y by slot.
        return writeWords(channel, device, To16bitsData(data));
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        return writeBits(channel, device, ToSafeData(command, data), command.length);
    default:
        return false;  // not served
    }
}

QByteArray DriverFA_M3_TCP::readWords(AbstractDeviceInterface *channel, const Device &device, int count)
{
    // The whole range is checked before the first request, so a long read is not refused half way
    // for its address.
    if (!device.fitsWords(count))
        return refusedRead(invalidAddress);
    const int station = stationOf(channel);
    if (station < 0)
        return QByteArray();
    QByteArray values;
    for (int done = 0; done < count;) {
        // A count one above MaxReadWords takes two requests, the second for a single word at
        // number + MaxReadWords.
        const int words = qMin(count - done, FA_M3_TCP::MaxReadWords);
        const QByteArray reply
            = exchange(channel, station, FA_M3_TCP::PackWRDCmd(station, device.prefix, device.number + done, words));
        if (reply.isEmpty())
            return QByteArray();
        QByteArray read;
        // A reply that passed exchange() may still not decode as this many words. The words
        // gathered so far are then dropped: a read gives all of them or none.
        if (!FA_M3_TCP::WRDRspToByteArray(reply, words, read)) {
            failAndDisconnect(channel, invalidResponse);
            return QByteArray();
        }
        values += read;
        done += words;
    }
    return values;
}

QByteArray DriverFA_M3_TCP::readBits(AbstractDeviceInterface *channel, const Device &device, int count)
{
    // Bits go in one request and are not split, so a count above MaxBits is refused.
    if (count < 1 || count > FA_M3_TCP::MaxBits)
        return refusedRead(invalidLength);
    if (!device.fitsBits(1))
        return refusedRead(invalidAddress);
    const int station = stationOf(channel);
    if (station < 0)
        return QByteArray();
    const QByteArray reply = exchange(channel, station, FA_M3_TCP::PackBRDCmd(station, device.letter(), device.number, count));
    if (reply.isEmpty())
        return QByteArray();
    QByteArray bits;
    if (!FA_M3_TCP::BRDRspToByteArray(reply, count, bits)) {
        failAndDisconnect(channel, invalidResponse);
        return QByteArray();
    }
    return bits;
}

QByteArray DriverFA_M3_TCP::readBytesFromXY(AbstractDeviceInterface *channel, const Device &device, int bytes)
{
    // The last two digits are the terminal and the digits above them the slot: 261 is terminal 61.
    // Terminal 0 and 65 to 99 do not exist.
    const int terminal = device.number % 100;
    if (terminal < FirstTerminal || terminal > LastTerminal)
        return refusedRead(invalidAddress);
    const int bits = 8 * bytes;
    // One byte from terminal 57 ends exactly at 64 and is read whole. From 61 it would end at 68,
    // so 4 bits are read and the upper 4 stay zero.
    if (terminal + bits - 1 <= LastTerminal)
        return readBits(channel, device, bits);

    // The slot ends first: its terminals from the number on, zeros above.
    QByteArray terminals = readBits(channel, device, LastTerminal + 1 - terminal);
    if (terminals.isEmpty())
        return terminals;
    QByteArray values(bytes, '\0');
    CopyBits(values, terminals, 0, LastTerminal + 1 - terminal);
    return values;
}

bool DriverFA_M3_TCP::writeWords(AbstractDeviceInterface *channel, const Device &device, const QByteArray &data)
{
    const int count = data.size() / 2;
    if (count < 1)
        return refuse(invalidLength);
    // Checked for the whole run before anything is sent, so a range that ends too high changes
    // nothing in the controller.
    if (!device.fitsWords(count))
        return refuse(invalidAddress);
    const int station = stationOf(channel);
    if (station < 0)
        return false;
    for (int done = 0; done < count;) {
        const int words = qMin(count - done, FA_M3_TCP::MaxWriteWords);
        const QByteArray frame
            = FA_M3_TCP::PackWWRCmd(station, device.prefix, device.number + done, data.mid(2 * done, 2 * words));
        // Words sent in earlier rounds stay written when a later one fails; a further attempt
        // starts again from the first word.
        if (exchange(channel, station, frame).isEmpty())
            return false;
        done += words;
    }
    return true;
}

bool DriverFA_M3_TCP::writeBits(AbstractDeviceInterface *channel, const Device &device, const QByteArray &bits,
                                int count)
{
    if (count < 1 || count > FA_M3_TCP::MaxBits)
        return refuse(invalidLength);
    if (!device.fitsBits(1))
        return refuse(invalidAddress);
    const int station = stationOf(channel);
    if (station < 0)
        return false;
    // A write's reply is used only as a yes: exchange() returns it for a normal exit and nothing
    // otherwise.
    return !exchange(channel, station, FA_M3_TCP::PackBWRCmd(station, device.letter(), device.number, bits, count)).isEmpty();
}

QByteArray DriverFA_M3_TCP::exchange(AbstractDeviceInterface *channel, int station, const QByteArray &request)
{
    // Must come before the request: recvRsp takes the first bytes that end in CR LF as the reply,
    // so bytes left from an earlier one would pass as the answer.
    if (!clearLineForRequest(channel))
        return QByteArray();
    QByteArray frame = request;
    if (channel->write(frame.data(), frame.size()) != frame.size()) {
        failAndDisconnect(channel, channel->getLastError());
        return QByteArray();
    }
    const QByteArray reply = recvRsp(channel);
    if (reply.isEmpty()) {
        failAndDisconnect(channel, channel->getLastError());
        return QByteArray();
    }
    if (FA_M3_TCP::IsNormalExit(reply, station))
        return reply;
    // A complete error reply shows that the link works, so only the address is marked as refused.
    // One without its CR LF falls to the branch below and disconnects.
    if (FA_M3_TCP::IsErrorExit(reply, station) && reply.endsWith("\r\n")) {
        const QString code = FA_M3_TCP::GetErrorCode(reply);
        const QString text = QStringLiteral("error code = %1").arg(code);
        setAddressRefused(text);
    } else
        failAndDisconnect(channel, invalidResponse);
    return QByteArray();
}

QByteArray DriverFA_M3_TCP::recvRsp(AbstractDeviceInterface *channel)
{
    QByteArray reply(FA_M3_TCP::BufferSize, '\0');
    int held = 0;
    while (held < FA_M3_TCP::BufferSize) {
        const int count = channel->readSome(reply.data() + held, FA_M3_TCP::BufferSize - held);
        // Nothing more came. What is held so far is still returned, and the caller judges whether
        // it makes a reply.
        if (count <= 0)
            break;
        held += qMin(count, FA_M3_TCP::BufferSize - held);
        // Tested on the gathered bytes, not on the latest read, so a CR and LF that arrive in
        // separate reads still end the reply.
        if (held >= 2 && reply.at(held - 2) == '\r' && reply.at(held - 1) == '\n')
            break;
    }
    // Without this the zeros of the buffer would stay on, and the caller's test for an empty reply
    // would never hold.
    reply.truncate(held);
    return reply;
}

// Station 0 is valid, so failure is -1 and callers test for less than 0. The error is already set
// by then.
int DriverFA_M3_TCP::stationOf(AbstractDeviceInterface *channel)
{
    const int station = channel->getStationId();
    if (station < 0 || station > FA_M3_TCP::MaxStation) {
        refuse(QStringLiteral("station %1 out of range 0 to %2").arg(station).arg(FA_M3_TCP::MaxStation));
        return -1;
    }
    return station;
}

bool DriverFA_M3_TCP::refuse(const QString &text)
{
    // Nothing was sent, and another attempt would be refused alike.
    setCommError(text);
    stopAttempts();
    return false;
}

QByteArray DriverFA_M3_TCP::refusedRead(const QString &text)
{
    refuse(text);
    return QByteArray();
}

void DriverFA_M3_TCP::appendCmdToReadCommError(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // The station is taken from the channel, not through stationOf, which could replace the error
    // being described with its own.
    prependCommand(describe(command, channel->getStationId(), "read", "from"));
}

void DriverFA_M3_TCP::appendCmdToWriteCommError(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    prependCommand(describe(command, channel->getStationId(), "write", "to"));
}

// Both descriptions end in "> ", so a text that already has one is not given a second.
void DriverFA_M3_TCP::prependCommand(const QString &description)
{
    // The flag and the kind of the failure stay.
    if (!getLastError().contains(QLatin1Char('>')))
        prependToLastError(description);
}
