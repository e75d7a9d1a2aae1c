/*
 * Carries out a read or write command as a FINS/TCP exchange. A command is first checked for its
 * area, address and size without touching the channel; then each attempt makes sure of the
 * connection and the nodes, packs a request into m_send, sends it and collects the reply in
 * m_receive. The reply is checked against the request, so m_send must stay unchanged until that is
 * done. The two node numbers outlive a command, and setting them to 0 is what makes the next
 * attempt ask for them again.
 */
#include "driveromronfinseth.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "finsaddress.h"

#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

const DriverIdentity finsIdentity = {
    "Omron FINS TCP", "Omron", "1.0.0", DEVICE_TCP, "9600",
    {DEVICE_TCP, "COM2", 9600, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

// Data bytes a reply can carry behind its end code, and a request behind
// its count.
const int maxReadData = FinsEthMaxReply - FinsEthReplyDataOffset;
const int maxWriteData = FinsEthMaxRequest - FinsEthReadRequestSize;
// Bounds what receivePacket() reads behind the fixed header, so that a length sent by the peer
// cannot run past m_receive.
const int maxReplyRest = FinsEthMaxReply - FinsEthHeaderSize;
// The address field of a request has 16 bits.
const int highestAddress = 0xFFFF;

const char invalidAddress[] = "invalid address";
const char invalidLength[] = "invalid length";

// Index registers (32 bits) a word, double word or byte read covers.
int registersToRead(const CommunicatorCommand &command)
{
    // Rounds up to whole registers: 3 words take (3 + 1) / 2 = 2, and 5 bytes take (5 + 3) / 4 =
    // 2. readOnce() cuts off the surplus.
    switch (command.dataType) {
    case CommunicatorCommand::WordType: return (command.length + 1) / 2;
    case CommunicatorCommand::DWordType: return command.length;
    default: return (command.length + 3) / 4;
    }
}

// Words a word, double word or byte read covers.
int wordsToRead(const CommunicatorCommand &command)
{
    // An odd byte count takes one word more: 5 bytes need (5 + 1) / 2 = 3 words.
    switch (command.dataType) {
    case CommunicatorCommand::WordType: return command.length;
    case CommunicatorCommand::DWordType: return 2 * command.length;
    default: return (command.length + 1) / 2;
    }
}

// Word and bit are joined in decimal, not by 16: 10015 gives bit 15 here and word 100 in wordOf().
int bitOf(int number)
{
    return number % 100;
}

int wordOf(int number)
{
    return number / 100;
}

// Where a request goes and the data bytes it or its reply carries.
struct RequestShape
{
    // Stays at FinsNoArea when no branch fills the shape, which refusalOf() answers as an invalid
    // address.
    int area = FinsNoArea;
    int firstAddress = 0;
    int dataBytes = 0;
};

// Flags can be read but not written, and index registers have no bit access at all; both cases end
// with FinsNoArea.
RequestShape bitRequestOf(const FinsAddress &address, const CommunicatorCommand &command, bool writing)
{
    RequestShape shape;
    const int number = address.number();
    if (address.kind() == FinsAddress::Flag) {
        shape.area = writing ? FinsNoArea : address.flagArea();
        shape.firstAddress = address.flagAddress();
        // The reply carries a whole byte for each flag.
        shape.dataBytes = command.length;
    } else if (address.kind() != FinsAddress::IndexRegister) {
        shape.area = writing ? address.bitWriteArea() : address.wordArea();
        shape.firstAddress = address.wordAddress(wordOf(number));
        // A bit write sends one byte per bit, but a bit read fetches the words around the bits: 2
        // bits from D10015 touch words 100 and 101, so 4 bytes.
        shape.dataBytes = writing ? command.length
                                  : 2 * int(NumOfBitsToNumOfWords(bitOf(number), command.length));
    }
    return shape;
}

// Sizes count what really travels, after rounding up to whole words or registers, and not the
// length the command asked for.
RequestShape wordRequestOf(const FinsAddress &address, const CommunicatorCommand &command, bool writing)
{
    RequestShape shape;
    shape.area = address.wordArea();
    shape.firstAddress = address.wordAddress(address.number());
    const bool registers = address.kind() == FinsAddress::IndexRegister;
    if (writing) {
        const int bytes = GetSafeDataLen(command);
        // 5 bytes become 8 for index registers and 6 for words, matching the padding writeWords()
        // relies on.
        shape.dataBytes = registers ? (bytes + 3) / 4 * 4 : (bytes + 1) / 2 * 2;
    } else {
        shape.dataBytes = registers ? 4 * registersToRead(command) : 2 * wordsToRead(command);
    }
    return shape;
}

quint32 bigEndian32At(const unsigned char *bytes)
{
    return qFromBigEndian<quint32>(bytes);
}

} // namespace

// The EM bank pattern is compiled once and lent to each FinsAddress, which reads its captures:
// E18_100 gives "18", taken as hexadecimal, and "100", taken as decimal.
DriverOmronFinsEth::DriverOmronFinsEth()
    : DriverBase(finsIdentity)
    , m_emBank(QStringLiteral("^E([\\dA-F]+)_(\\d+)$"), Qt::CaseInsensitive)
{
}

QByteArray DriverOmronFinsEth::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (!isBitUnitCommand(command) && !isWordUnitCommand(command)) {
        // A command of neither unit gives an empty result with no error text, so an old error must
        // not linger.
        clearError();
        return QByteArray();
    }
    const FinsAddress address(command.address, m_emBank);
    // A command that can never succeed is turned away before the channel is used or an attempt is
    // spent.
    if (!accepts(address, command, false))
        return QByteArray();
    QByteArray values;
    const bool done = runAttempts(channel, [&] {
        // Assigned in every attempt, also when prepare() fails, so that no values of an earlier
        // attempt survive.
        values = prepare(channel) ? readOnce(channel, address, command) : QByteArray();
    });
    if (done)
        return values;
    prependErrorContext("read", command.address);
    return QByteArray();
}

bool DriverOmronFinsEth::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                               const QByteArray &data)
{
    if (!isBitUnitCommand(command) && !isWordUnitCommand(command)) {
        clearError();
        return false;
    }
    const FinsAddress address(command.address, m_emBank);
    if (!accepts(address, command, true))
        return false;
    const bool done = runAttempts(channel, [&] {
        // The result of writeOnce() is not passed on from the lambda; runAttempts() answers for
        // the whole call.
        if (prepare(channel))
            writeOnce(channel, address, command, data);
    });
    if (!done)
        prependErrorContext("write", command.address);
    return done;
}

bool DriverOmronFinsEth::accepts(const FinsAddress &address, const CommunicatorCommand &command, bool writing)
{
    const QString refusal = refusalOf(address, command, writing);
    if (refusal.isEmpty())
        return true;
    // The refusal has to be set first, because the context is put in front of the last error:
    // "write TS5> invalid address".
    setAddressRefused(refusal);
    prependErrorContext(writing ? "write" : "read", command.address);
    return false;
}

// The length is tested first, since the size formulas are meant for at least one element. The
// limits then keep a write within m_send and the reply to a read within the largest reply.
QString DriverOmronFinsEth::refusalOf(const FinsAddress &address, const CommunicatorCommand &command,
                                      bool writing) const
{
    if (command.length < 1)
        return QLatin1String(invalidLength);
    const RequestShape shape = isBitUnitCommand(command) ? bitRequestOf(address, command, writing)
                                               : wordRequestOf(address, command, writing);
    // Tested on the full number, before packing keeps only 16 bits: 65536 would otherwise end up
    // as address 0.
    if (shape.area == FinsNoArea || shape.firstAddress < 0 || shape.firstAddress > highestAddress)
        return QLatin1String(invalidAddress);
    if (shape.dataBytes > (writing ? maxWriteData : maxReadData))
        return QLatin1String(invalidLength);
    return QString();
}

void DriverOmronFinsEth::prependErrorContext(const char *operation, const QString &address)
{
    prependToLastError(QStringLiteral("%1 %2> ").arg(QLatin1String(operation), address));
}

bool DriverOmronFinsEth::prepare(AbstractDeviceInterface *channel)
{
    if (!ensureConnected(channel)) {
        if (connectFailed())
            setCommError(QStringLiteral("connect PLC>") + getLastError());
        // Without a connection, further attempts of this command are given up.
        stopAttempts();
        return false;
    }
    // The exchange runs only while the nodes are unknown, so a command on a working connection
    // costs a single request.
    return nodeAddrOk() || requestNodeAddress(channel);
}

// 0 stands for unknown. Both nodes are set together in requestNodeAddress() and cleared together
// in failTransport().
bool DriverOmronFinsEth::nodeAddrOk() const
{
    return m_clientNode != 0 && m_serverNode != 0;
}

// Sends client node 0, which in FINS/TCP asks the PLC to assign one. The reply has no FINS header,
// so this calls sendRequest() and receivePacket() itself and leaves out checkResponse(), which
// would compare fields that are not there.
bool DriverOmronFinsEth::requestNodeAddress(AbstractDeviceInterface *channel)
{
    const int size = FinsEthPackNodeAddrCmd(m_send, 0);
    if (!sendRequest(channel, size, SendCommandText) || !receivePacket(channel)) {
        // A failed exchange or an error code from the PLC ends the attempts; only node numbers out
        // of range leave room for another try.
        stopAttempts();
        return false;
    }
    // The reply holds the error code at byte 12, the client node at 16 and the server node at 20,
    // each as a big-endian 32-bit number.
    const quint32 errorCode = bigEndian32At(m_receive + 12);
    if (errorCode != 0) {
        stopAttempts();
        return failTransport(channel, QString::asprintf("error code %02XH", errorCode));
    }
    // If the reply ends before these fields, they read as 0 from the cleared buffer and fail the
    // range check.
    const quint32 client = bigEndian32At(m_receive + 16);
    const quint32 server = bigEndian32At(m_receive + 20);
    // A node is one byte of every request; 0 is no node. Another attempt
    // starts on a new connection and asks again.
    if (client < 1 || client > 255 || server < 1 || server > 255)
        return failTransport(channel, QStringLiteral("invalid node address"));
    // Stored only after both have passed, so nodeAddrOk() never sees half a pair.
    m_clientNode = int(client);
    m_serverNode = int(server);
    return true;
}

// Eight bits wide, so 255 is followed by 0, which fits the single SID byte of a frame. Each
// request takes a new number, which lets checkResponse() tell a late reply from the expected one.
int DriverOmronFinsEth::nextSid()
{
    return ++m_sidCounter;
}

// Stops at the first step that fails, and that step has set the error. Only for FINS commands, as
// the check needs a FINS header in both the request and the reply.
bool DriverOmronFinsEth::transact(AbstractDeviceInterface *channel, int requestSize, SendFailureText sendFailure)
{
    return sendRequest(channel, requestSize, sendFailure) && receivePacket(channel) && checkResponse(channel);
}

bool DriverOmronFinsEth::sendRequest(AbstractDeviceInterface *channel, int size, SendFailureText sendFailure)
{
    // A partial write counts as a failure, since the PLC would wait for the remaining bytes.
    if (channel->write(reinterpret_cast<char *>(m_send), size) >= size)
        return true;
    // Fetched before failTransport() closes the channel, which might change the channel's error.
    const QString reason = channel->getLastError();
    return failTransport(channel, sendFailure == ChannelTextAlone ? reason : QStringLiteral("send command> ") + reason);
}

// Reads in two steps: the fixed header first, then as many bytes as its length field announces.
bool DriverOmronFinsEth::receivePacket(AbstractDeviceInterface *channel)
{
    // Clearing the bytes of the last reply keeps everything behind m_receivedLength at zero.
    // Checks at fixed offsets therefore never see old data when a reply is short.
    std::memset(m_receive, 0, size_t(m_receivedLength));
    m_receivedLength = 0;
    char *buffer = reinterpret_cast<char *>(m_receive);
    const int received = channel->read(buffer, FinsEthHeaderSize);
    if (received <= 0)
        return failTransport(channel, QStringLiteral("failed to receive packet> ") + channel->getLastError());
    m_receivedLength = received;
    if (std::memcmp(m_receive, "FINS", 4) != 0)
        return failTransport(channel, QStringLiteral("invalid response header"));
    // A header cut short has no length to go by.
    if (received < FinsEthHeaderSize)
        return failTransport(channel, QStringLiteral("packet loss> ") + channel->getLastError());
    // The length field also counts the command and error code, 8 bytes already read with the
    // header: 26 leaves 18 to fetch. A length below 8 wraps to a huge unsigned number and is
    // refused by the next test.
    const quint32 rest = bigEndian32At(m_receive + 4) - 8u;
    if (rest > quint32(maxReplyRest))
        return failTransport(channel, QStringLiteral("invalid response frame length"));
    if (rest == 0)
        return true;
    const int more = channel->read(buffer + received, int(rest));
    // A negative result reports a failure and must not reduce the length.
    if (more > 0)
        m_receivedLength += more;
    if (more < int(rest))
        return failTransport(channel, QStringLiteral("packet loss> ") + channel->getLastError());
    return true;
}

// Goes from the outside in: TCP error code, sender, SID, then the end code. The first three are
// transport failures that close the channel, so a stray reply cannot be taken for the answer to
// the next request.
bool DriverOmronFinsEth::checkResponse(AbstractDeviceInterface *channel)
{
    const quint32 errorCode = bigEndian32At(m_receive + 12);
    if (errorCode != 0)
        return failTransport(channel, QString::asprintf("error code %02XH", errorCode));
    // The reply comes from where the request went: its source is the
    // request's destination.
    if (m_receive[22] != m_send[19] || m_receive[23] != m_send[20] || m_receive[24] != m_send[21])
        return failTransport(channel, QStringLiteral("illegal source address"));
    // m_send still holds the request, so its SID byte is compared in place.
    if (m_receive[25] != m_send[25])
        return failTransport(channel, QStringLiteral("illegal SID"));
    // A reply cut off before its end code reads as 0 here, like success; replyHolds() is what
    // catches it.
    const int endCode = qFromBigEndian<quint16>(m_receive + 28);
    // Whatever its main code (a node or routing error too), the PLC
    // answered this command.
    if (endCode != 0) {
        // Set as a refused address rather than through failTransport(), so the connection and the
        // nodes stay usable.
        setAddressRefused(QString::asprintf("end code = %04XH", endCode));
        return false;
    }
    return true;
}

// Compares the bytes that arrived with those needed, so it must pass before replyData() is used.
// Surplus bytes are accepted.
bool DriverOmronFinsEth::replyHolds(AbstractDeviceInterface *channel, int bytes)
{
    if (m_receivedLength >= FinsEthReplyDataOffset + bytes)
        return true;
    return failTransport(channel, QStringLiteral("packet loss> "));
}

// The nodes belong to the connection being closed; with both at 0 the next prepare() runs a new
// exchange.
bool DriverOmronFinsEth::failTransport(AbstractDeviceInterface *channel, const QString &text)
{
    m_clientNode = 0;
    m_serverNode = 0;
    return failAndDisconnect(channel, text);
}

// Chooses the request by unit and kind. Whole words or registers are read and then cut to the
// command's size: 5 bytes come from 3 words, and the sixth byte is dropped. An empty result of a
// failed read stays empty.
QByteArray DriverOmronFinsEth::readOnce(AbstractDeviceInterface *channel, const FinsAddress &address,
                                        const CommunicatorCommand &command)
{
    if (isBitUnitCommand(command)) {
        return address.kind() == FinsAddress::Flag ? readFlags(channel, address, command.length)
                                                   : readWordBits(channel, address, command.length);
    }
    if (address.kind() == FinsAddress::IndexRegister)
        return readIndexRegisters(channel, address, registersToRead(command)).left(command.getDataSize());
    return readWords(channel, address, address.number(), wordsToRead(command)).left(command.getDataSize());
}

// Takes the word number without the device's offset. An EM bank needs its own area code, which its
// prefix alone does not give; for other devices FinsEthPackReadWordsCmd() finds area and offset
// from the prefix.
QByteArray DriverOmronFinsEth::readWords(AbstractDeviceInterface *channel, const FinsAddress &address, int first,
                                         int count)
{
    const int sid = nextSid();
    const bool emBank = address.kind() == FinsAddress::EmBank;
    const int size = emBank ? FinsEthPackMemAreaReadCmd(m_send, m_serverNode, m_clientNode, sid, address.wordArea(),
                                                        first, 0, count)
                            : FinsEthPackReadWordsCmd(m_send, m_serverNode, m_clientNode, sid, address.prefix(),
                                                      first, count);
    // The enum value changes only the wording of a send failure, not how it is handled.
    if (!transact(channel, size, emBank ? ChannelTextAlone : SendCommandText) || !replyHolds(channel, 2 * count))
        return QByteArray();
    return fromBigEndianUShortArray(replyData(), count);
}

QByteArray DriverOmronFinsEth::readIndexRegisters(AbstractDeviceInterface *channel, const FinsAddress &address,
                                                  int count)
{
    const int size = FinsEthPackReadIRCmd(m_send, m_serverNode, m_clientNode, nextSid(), address.number(), count);
    // Each register takes 4 bytes of the reply.
    if (!transact(channel, size) || !replyHolds(channel, 4 * count))
        return QByteArray();
    return fromBigEndianULongArray(replyData(), count);
}

// The reply has one byte per flag, any non-zero value meaning set, while the caller gets eight
// flags to a byte: 10 flags arrive as 10 bytes and leave as 2.
QByteArray DriverOmronFinsEth::readFlags(AbstractDeviceInterface *channel, const FinsAddress &address, int count)
{
    const int size = FinsEthPackReadBitStatusCmd(m_send, address.text(), m_serverNode, m_clientNode, nextSid(),
                                                 address.number(), count);
    if (!transact(channel, size) || !replyHolds(channel, count))
        return QByteArray();
    const unsigned char *flags = replyData();
    QByteArray bits(int(NumOfBitsToNumOfBytes(0, count)), '\0');
    for (int i = 0; i < count; ++i)
        setBit(bits, i, flags[i] != 0);
    return bits;
}

// Reads all the words the run touches and cuts the bits out: 4 bits from D10014 need words 100 and
// 101, then start at bit 14. An empty result passes through as the sign of a failed read.
QByteArray DriverOmronFinsEth::readWordBits(AbstractDeviceInterface *channel, const FinsAddress &address, int count)
{
    const int bit = bitOf(address.number());
    const int words = int(NumOfBitsToNumOfWords(bit, count));
    const QByteArray values = readWords(channel, address, wordOf(address.number()), words);
    return values.isEmpty() ? values : BitRunFrom(values, bit, count);
}

bool DriverOmronFinsEth::writeOnce(AbstractDeviceInterface *channel, const FinsAddress &address,
                                   const CommunicatorCommand &command, const QByteArray &data)
{
    const QByteArray value = ToSafeData(command, data);
    if (isBitUnitCommand(command))
        return writeBits(channel, address, value, command.length);
    return writeWords(channel, address, value);
}

// Uses the same area and address that refusalOf() has judged. The bytes are grouped into numbers
// low byte first, 34 12 becoming 0x1234, and the packer sends them high byte first.
bool DriverOmronFinsEth::writeWords(AbstractDeviceInterface *channel, const FinsAddress &address,
                                    const QByteArray &value)
{
    const int area = address.wordArea();
    const int first = address.wordAddress(address.number());
    const int sid = nextSid();
    int size = 0;
    if (address.kind() == FinsAddress::IndexRegister) {
        const std::vector<quint32> registers = littleEndianValues<quint32>(To32bitsData(value));
        size = FinsEthPackMemAreaWriteDWordsCmd(m_send, m_serverNode, m_clientNode, sid, area, first,
                                                registers.data(), int(registers.size()));
    } else {
        const std::vector<quint16> words = littleEndianValues<quint16>(To16bitsData(value));
        size = FinsEthPackMemAreaWriteWordsCmd(m_send, m_serverNode, m_clientNode, sid, area, first, words.data(),
                                               int(words.size()));
    }
    // A write reply has no data, but asking for 0 bytes still proves that the end code arrived.
    return transact(channel, size) && replyHolds(channel, 0);
}

// The data comes packed eight bits to a byte and goes out as one byte per bit, hence a count of
// bits and not of bytes.
bool DriverOmronFinsEth::writeBits(AbstractDeviceInterface *channel, const FinsAddress &address,
                                   const QByteArray &data, int count)
{
    const int number = address.number();
    const int size = FinsEthPackMemAreaWriteBitsCmd(
        m_send, m_serverNode, m_clientNode, nextSid(), address.bitWriteArea(), address.wordAddress(wordOf(number)),
        bitOf(number), reinterpret_cast<const unsigned char *>(data.constData()), count);
    return transact(channel, size) && replyHolds(channel, 0);
}
