/*
 * Reads and writes S7-200 memory over a serial line in PPI frames, one request and one poll per
 * exchange. read and write pick a member by data type and hand it to the base class's attempt
 * loop; that member checks the address, packs a request and passes it to exchange. exchange
 * returns the bare PDU of the reply, replyBody strips its header, and the member decodes the item
 * that is left. All steps share one receive buffer and the error state: an empty array or false
 * goes up the call chain, while the reason is kept as the driver's error. Failures that a repeat
 * cannot cure also call stopAttempts.
 */
#include "drivers7200ppi.h"

#include "abstractdeviceinterface.h"
#include "checksum.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "nodave.h"
#include "ppiaddress.h"
#include "ppiframe.h"
#include "ppipdu.h"

#include <QStringList>

#include <vector>

namespace {

const DriverIdentity ppiIdentity = {
    "S7-200 PPI Drv", "Siemens", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS485,9600,EVEN,8,1",
    {DEVICE_RS485, "COM2", 9600, 8, 0, 2},
    {500, 3, 2, 0},
    32, 32, 12250,
};

// The return code of an item that was carried out. Variables for a reply's code start with it, so
// a different value after decoding can only have come from the reply.
const unsigned char returnSuccess = 0xFF;
// Waited before each frame. An exchange sends two, the request and the poll, and so spends 24 ms
// on these pauses alone.
const int frameDelayMs = 12;
// A byte address takes three bits more of the 24-bit address field than
// an object number.
const unsigned int largestByteAddress = 0xFFFFFF / 8;
// Bytes of value per object, used to turn a byte count into a number of objects. Counters (C)
// share the timers' two bytes.
const int hscBytes = 4;
const int timerBytes = 2;

QString invalidResponse()
{
    return QStringLiteral("invalid response");
}

QString lengthError()
{
    return QStringLiteral("length error");
}

// The pointer is into the array's own storage, so the array must stay alive and unchanged while
// the pointer is in use. Callers keep the body in a local variable for that reason.
const unsigned char *bytesIn(const QByteArray &data)
{
    return reinterpret_cast<const unsigned char *>(data.constData());
}

} // namespace

DriverS7_200_PPI::DriverS7_200_PPI()
    : DriverBase(ppiIdentity)
    , m_buffer(Ppi::ReceiveBufferSize, '\0')
{
    // The buffer has its full size from here on, because receive writes through a raw pointer and
    // does not grow it.
    takeRepliesOnlyFromTheAskedStation();
}

// Discards what is pending on the channel, if there is one. There is no handshake with the
// controller, so this succeeds even without a channel.
bool DriverS7_200_PPI::initialize(AbstractDeviceInterface *channel)
{
    if (channel)
        channel->configure(IOCTL_FLUSH, QVariant());
    return true;
}

QByteArray DriverS7_200_PPI::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // Stays null for the types the switch does not know; that branch returns before the pointer is
    // used.
    QByteArray (DriverS7_200_PPI::*member)(AbstractDeviceInterface *, const CommunicatorCommand &) = nullptr;
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType: member = &DriverS7_200_PPI::readBits; break;
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType: member = &DriverS7_200_PPI::readBytes; break;
    case CommunicatorCommand::WordType: member = &DriverS7_200_PPI::readWords; break;
    case CommunicatorCommand::DWordType: member = &DriverS7_200_PPI::readDWords; break;
    default:
        // Refused unsent, and without an error: a failure of an earlier
        // command must not show as this one's.
        clearError(QString());
        return QByteArray();
    }
    QByteArray result;
    // The attempt itself returns nothing, so a member must record an error for its failure to be
    // noticed. result is assigned anew by each attempt and holds the value of the last one.
    if (!runAttempts(channel, [&] {
            result = (this->*member)(channel, command);
            traceFailure();
        }))
        return QByteArray();
    // An earlier attempt of this command may have failed before one succeeded; its error must not
    // outlive the success.
    clearError(QString());
    return result;
}

bool DriverS7_200_PPI::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                             const QByteArray &value)
{
    // Words and double words share writeWords, since DriverS7_200_PPIGetSafeData derives the byte
    // count from the data type. Reading has a member for each.
    bool (DriverS7_200_PPI::*member)(AbstractDeviceInterface *, const CommunicatorCommand &,
                                     const QByteArray &) = nullptr;
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType: member = &DriverS7_200_PPI::writeBits; break;
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::BlockType: member = &DriverS7_200_PPI::writeBytes; break;
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType: member = &DriverS7_200_PPI::writeWords; break;
    default:
        clearError(QString());
        return false;
    }
    // The member's bool is dropped here; what counts is the error it recorded. Each attempt starts
    // the whole write over, including bit frames that already went through.
    if (!runAttempts(channel, [&] {
            (this->*member)(channel, command, value);
            traceFailure();
        }))
        return false;
    clearError(QString());
    return true;
}

// An item's return code is the controller's answer to that item, whatever
// the code.
void DriverS7_200_PPI::failItem(int code, const QString &text)
{
    // The code is kept as two hex digits beside the text, so code 5 becomes "05H".
    setErrorAnswer(text, QString::asprintf("%02XH", code));
}

void DriverS7_200_PPI::traceFailure()
{
    // Every failed attempt shows in the log, whatever the debug flag.
    if (hasError())
        qDebug("%s:%d:%s", __FILE__, __LINE__, qPrintable(getLastError()));
}

void DriverS7_200_PPI::delayBeforeReq()
{
    HRSleep(frameDelayMs);
}

// The driver's own station number on the bus. It goes into the requests and is compared with the
// destination of every SD1 and SD2 reply, so both sides must take it from here.
int DriverS7_200_PPI::getSourceAddr(AbstractDeviceInterface *)
{
    return 0;
}

// Checks the one-byte acknowledgement of a request. It means that the frame arrived, not that the
// command was carried out; the result has to be fetched with a poll.
bool DriverS7_200_PPI::checkSC(const unsigned char *buf, int received)
{
    if (received < 1) {
        setCommError(QStringLiteral("plc no response"));
        return false;
    }
    if (buf[0] != Ppi::SC) {
        setCommError(invalidResponse());
        return false;
    }
    return true;
}

// Checks the head of a data reply: SD2, the length twice, SD2 again, destination, source and
// function code. The minimum for the length matters to exchange, which subtracts from it to get
// the size of the PDU and must not go below zero. The addresses are crossed compared with the
// request: the reply goes to our station and comes from the controller.
bool DriverS7_200_PPI::checkMinSD2Rsp(const unsigned char *buf, int received, unsigned char own,
                                      unsigned char station)
{
    if (received < Ppi::SD2HeadLength) {
        setCommError(QStringLiteral("packet length < minimum second response"));
        return false;
    }
    // LE counts DA, SA and FC at least.
    if (buf[0] != Ppi::SD2 || buf[3] != Ppi::SD2 || buf[1] < Ppi::LengthOverPdu || buf[2] != buf[1] ||
        buf[4] != own || buf[5] != station || buf[6] != Ppi::ReplyFC) {
        setCommError(invalidResponse());
        return false;
    }
    return true;
}

// Checks the rest of the frame once it is in the buffer behind the head; expected is the number of
// bytes that had to follow the head. checkMinSD2Rsp must have passed first, because the length
// byte is used as an index here.
bool DriverS7_200_PPI::checkSD2ReadWriteRsp(const unsigned char *buf, int received, int expected)
{
    // The counted bytes start at index 4, so the checksum is at length + 4 and the end byte at
    // length + 5. With a length of 20 they are bytes 24 and 25.
    const int length = buf[1];
    // send zeroed the buffer, so an end byte that never arrived reads as 0 and counts as packet
    // loss, not as a wrong frame.
    if (received < expected || buf[length + 5] <= 0x14) {
        setCommError(QStringLiteral("packet loss"));
        return false;
    }
    if (buf[length + 5] != Ppi::ED) {
        setCommError(invalidResponse());
        return false;
    }
    // The sum covers exactly the bytes the length counts, from the destination address to the end
    // of the PDU.
    if (buf[length + 4] != UInt8CheckSum(buf + 4, length)) {
        setCommError(QStringLiteral("checksum error"));
        return false;
    }
    return true;
}

// Turns a short SD1 frame, sent in place of the acknowledgement, into an error. Every path sets
// one, since such a frame is never a success for the request.
void DriverS7_200_PPI::processSD1NAK(const unsigned char *buf, int received, unsigned char own,
                                     unsigned char station)
{
    if (received != Ppi::SD1Length) {
        setCommError(QStringLiteral("first NAK packet loss"));
        return;
    }
    // The checksum covers the three bytes between the start byte and itself: destination, source
    // and function code.
    if (buf[0] != Ppi::SD1 || buf[5] != Ppi::ED || buf[4] != UInt8CheckSum(buf + 1, 3) || buf[1] != own ||
        buf[2] != station) {
        setCommError(QStringLiteral("invalid response9"));
        return;
    }
    switch (buf[3]) {
    case Ppi::NoResourceFC: setCommError(QStringLiteral("no resource")); break;
    case Ppi::NoServiceFC: setCommError(QStringLiteral("no service actived")); break;
    default: setCommError(QStringLiteral("unknown error")); break;
    }
}

// Runs one request through the two steps of PPI: send it and get the acknowledgement, then poll
// the station for the reply. Returns the PDU without head, checksum and end byte, or an empty
// array on failure.
QByteArray DriverS7_200_PPI::exchange(AbstractDeviceInterface *channel, const QByteArray &request)
{
    if (request.isEmpty()) {
        // A packer found the request longer than one frame.
        setCommError(QStringLiteral("data too long for one frame"));
        // The same value would give the same oversized request again, so further attempts are
        // pointless.
        stopAttempts();
        return QByteArray();
    }
    const auto own = static_cast<unsigned char>(getSourceAddr(channel));
    const unsigned char plc = station(channel);
    send(channel, request);
    // One byte is read first because it decides how many follow: SC stands alone, while SD1 begins
    // a frame of fixed length whose remaining bytes are fetched behind it.
    int received = receive(channel, 0, 1);
    if (received == 1 && buffer()[0] == Ppi::SD1) {
        received += receive(channel, 1, Ppi::SD1Length - 1);
        processSD1NAK(buffer(), received, own, plc);
        return QByteArray();
    }
    if (!checkSC(buffer(), received))
        return QByteArray();

    // The controller does not send its result unasked. This poll also clears the buffer, so the
    // acknowledgement byte is gone before the reply is read.
    send(channel, S7_200_PPIPackLayer2SD1Poll(plc, own));
    received = receive(channel, 0, Ppi::SD2HeadLength);
    if (!checkMinSD2Rsp(buffer(), received, own, plc))
        return QByteArray();
    const int length = buffer()[1];
    // After the head come the PDU, the checksum and the end byte. The length also counts the three
    // address and function bytes already read, so length - 3 + 2, or length - 1, bytes remain: 19
    // for a length of 20.
    received = receive(channel, Ppi::SD2HeadLength, length - 1);
    if (!checkSD2ReadWriteRsp(buffer(), received, length - 1))
        return QByteArray();
    return m_buffer.mid(Ppi::SD2HeadLength, length - Ppi::LengthOverPdu);
}

void DriverS7_200_PPI::send(AbstractDeviceInterface *channel, const QByteArray &frame)
{
    // Must come before anything is received: the checks tell missing bytes by their zeros, and no
    // part of an earlier reply may be left to complete a short one.
    m_buffer.fill('\0');
    // Nothing is written if the line could not be cleared.
    if (!clearLineForRequest(channel))
        return;
    delayBeforeReq();
    // A copy, because the channel's write takes a pointer to modifiable data.
    QByteArray bytes = frame;
    channel->write(bytes.data(), bytes.size());
}

int DriverS7_200_PPI::receive(AbstractDeviceInterface *channel, int offset, int count)
{
    // A negative result becomes 0, so that callers can add up and compare counts. The offset puts
    // the rest of a frame directly behind its head; offset plus count must stay within the buffer.
    return qMax(0, channel->read(m_buffer.data() + offset, count));
}

unsigned char DriverS7_200_PPI::station(AbstractDeviceInterface *channel) const
{
    // The frame has one byte for the station, so only the low eight bits are used: 258 would
    // address station 2.
    return static_cast<unsigned char>(channel->getStationId() & 0xFF);
}

// Returns what follows the PDU header, that is the parameters and data of the reply. The caller's
// text `rejected` is used when the header itself cannot be unpacked.
QByteArray DriverS7_200_PPI::replyBody(const QByteArray &pdu, const QString &rejected)
{
    unsigned short paramLength = 0;
    unsigned short dataLength = 0;
    unsigned char errorClass = 0;
    unsigned char errorCode = 0;
    const int header = S7_200_PPILayer2UnpackSD2ReadWriteRspHeader(bytesIn(pdu), pdu.size(), m_pduRef, paramLength,
                                                                   dataLength, errorClass, errorCode);
    if (header < 0) {
        setCommError(rejected);
        return QByteArray();
    }
    if (errorClass != 0 || errorCode != 0) {
        const QString text = QStringLiteral("invalid request to PLC");
        // Class and code are joined to one 16-bit number, class in the high byte: class 0x85 with
        // code 0x04 gives 0x8504. A refusal of the item is recorded as a refused address, anything
        // else as a communication error.
        if (daveIsItemRefusal(errorClass << 8 | errorCode))
            setAddressRefused(text);
        else
            setCommError(text);
        return QByteArray();
    }
    return pdu.mid(header);
}

bool DriverS7_200_PPI::numberOf(const QByteArray &prefix, const QString &address, unsigned int &number)
{
    // The limit for byte addresses is 2097151: its bit 7 is bit number 16777215, the last that
    // fits in 24 bits. Objects are addressed by their number and are not held to it.
    if (S7_200_PPIExtractByteAddress(address, number) && (S7_200_PPIIsObj(prefix) || number <= largestByteAddress))
        return true;
    setCommError(QStringLiteral("invalid address"));
    // The address text is the same in each attempt, so repeating cannot help.
    stopAttempts();
    return false;
}

// Returns false so that a write member can refuse and leave in one statement.
bool DriverS7_200_PPI::unwritable(const QString &address)
{
    setCommError(QStringLiteral("can not write data to ") + address);
    stopAttempts();
    return false;
}

bool DriverS7_200_PPI::writableNumberOf(const QByteArray &prefix, const QString &address, unsigned int &number)
{
    // HC and AIW can be read but not written. They are refused before their number is parsed and
    // before anything is sent.
    if (prefix == "HC" || prefix == "AIW")
        return unwritable(address);
    return numberOf(prefix, address, number);
}

bool DriverS7_200_PPI::bitAddressOf(const QString &address, unsigned int &byte, unsigned int &bit)
{
    if (S7_200_PPIExtractAddress(address, byte, bit))
        return true;
    setCommError(QStringLiteral("invalid address"));
    stopAttempts();
    return false;
}

QByteArray DriverS7_200_PPI::readBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    return readRange(channel, command, command.length, {invalidResponse(), invalidResponse()});
}

QByteArray DriverS7_200_PPI::readWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    return readRange(channel, command, 2 * command.length, {invalidResponse(), invalidResponse()});
}

QByteArray DriverS7_200_PPI::readDWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // The two texts tell where a double-word reply failed: the first when its header was rejected,
    // the second when the item held no data.
    return readRange(channel, command, 4 * command.length,
                     {QStringLiteral("invalid response1"), QStringLiteral("invalid response2")});
}

// Common to byte, word and double-word reads; size is in bytes. Timers, counters and HC are
// requested as numbered objects, other areas as a run of bytes, and both end as exactly size bytes
// of value.
QByteArray DriverS7_200_PPI::readRange(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                       int size, const RangeTexts &texts)
{
    const QByteArray prefix = ExtractPrefixSymbol(command.address);
    unsigned int number = 0;
    if (!numberOf(prefix, command.address, number))
        return QByteArray();
    const bool object = S7_200_PPIIsObj(prefix);
    const bool hsc = prefix == "HC";
    const int objectBytes = hsc ? hscBytes : timerBytes;
    const unsigned char plc = station(channel);
    const auto own = static_cast<unsigned char>(getSourceAddr(channel));
    // The object count is rounded up. Three bytes from T need (3 + 1) / 2 = 2 timers, six bytes
    // from HC need (6 + 3) / 4 = 2 objects; the surplus is cut off at the end.
    const QByteArray request =
        object ? S7_200_PPIPackReadObjectsReq(m_pduRef, plc, own, prefix, number,
                                              static_cast<unsigned short>((size + objectBytes - 1) / objectBytes))
               : S7_200_PPIPackReadBytesReq(m_pduRef, plc, own, prefix, number, static_cast<unsigned short>(size));
    const QByteArray pdu = exchange(channel, request);
    if (pdu.isEmpty())
        return QByteArray();
    const QByteArray body = replyBody(pdu, object ? invalidResponse() : texts.headerRejected);
    if (body.isEmpty())
        return QByteArray();

    const unsigned char *param = bytesIn(body);
    unsigned char returnCode = returnSuccess;
    QByteArray data;
    // Timer and counter records carry a status besides the value, so they are decoded into records
    // and just the values are kept.
    if (object && !hsc) {
        std::vector<S7_200_PPI_Timer> records;
        if (!decodeRecords(prefix, body, records))
            return QByteArray();
        for (const S7_200_PPI_Timer &record : records)
            data.append(wordToByteArray(record.value));
    } else {
        data = hsc ? S7_200_PPIGetRspHSC(param, body.size(), returnCode)
                   : S7_200_PPIGetRspBytes(param, body.size(), prefix, returnCode);
        // Tested before the empty data, so that a refusal by the controller is reported with its
        // own code and not as a malformed reply.
        if (returnCode != returnSuccess) {
            failItem(returnCode, S7_200_PPIReadRspErrorCodeToStr(returnCode));
            return QByteArray();
        }
        if (data.isEmpty()) {
            // Separates an item that was cut short from one that is complete but unusable.
            const bool cut = !S7_200_PPIRspItemFits(param, body.size(), hsc ? Ppi::HscEntryLength : 1);
            setCommError(cut ? lengthError() : hsc ? invalidResponse() : texts.noData);
            return QByteArray();
        }
    }
    // Fewer bytes than asked are no value.
    if (data.size() < size) {
        setCommError(lengthError());
        return QByteArray();
    }
    return data.left(size);
}

// Decodes timers for the prefix T and counters for any other; both use the same record type. On
// success there is at least one record, but callers must still compare the number with what they
// asked for.
bool DriverS7_200_PPI::decodeRecords(const QByteArray &prefix, const QByteArray &body,
                                     std::vector<S7_200_PPI_Timer> &records)
{
    const unsigned char *param = bytesIn(body);
    unsigned char returnCode = returnSuccess;
    const bool timers = prefix == "T";
    const bool decoded = timers ? S7_200_PPIGetRspTimers(param, body.size(), records, returnCode)
                                : S7_200_PPIGetRspCounters(param, body.size(), records, returnCode);
    if (!decoded) {
        const int entryLength = timers ? Ppi::TimerEntryLength : Ppi::CounterEntryLength;
        // Only an item marked as successful can count as cut. With another code the controller's
        // refusal is the cause, and failItem records it below.
        const bool cut = returnCode == returnSuccess && !S7_200_PPIRspItemFits(param, body.size(), entryLength);
        const QString text = cut ? lengthError() : QStringLiteral("invalid PLC response");
        if (returnCode != returnSuccess)
            failItem(returnCode, text);
        else
            setCommError(text);
        return false;
    }
    if (records.empty()) {
        setCommError(invalidResponse());
        return false;
    }
    return true;
}

QByteArray DriverS7_200_PPI::readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    const QByteArray prefix = ExtractPrefixSymbol(command.address);
    // A timer or counter has no byte.bit address; its bit is the status in its record. Consecutive
    // bits are therefore consecutive objects.
    if (prefix == "T" || prefix == "C") {
        unsigned int number = 0;
        if (!numberOf(prefix, command.address, number))
            return QByteArray();
        return readObjectBits(channel, prefix, number, command.length);
    }
    unsigned int byte = 0;
    unsigned int bit = 0;
    if (!bitAddressOf(command.address, byte, bit))
        return QByteArray();
    return readByteBits(channel, prefix, byte, bit, command.length);
}

QByteArray DriverS7_200_PPI::readObjectBits(AbstractDeviceInterface *channel, const QByteArray &prefix,
                                            unsigned int number, int count)
{
    const QByteArray pdu = exchange(channel, S7_200_PPIPackReadObjectsReq(m_pduRef, station(channel),
                                                                          uchar(getSourceAddr(channel)), prefix,
                                                                          number, static_cast<unsigned short>(count)));
    if (pdu.isEmpty())
        return QByteArray();
    const QByteArray body = replyBody(pdu, invalidResponse());
    if (body.isEmpty())
        return QByteArray();
    std::vector<S7_200_PPI_Timer> records;
    if (!decodeRecords(prefix, body, records))
        return QByteArray();
    // A reply with fewer records would make the loop below read past the end of the vector.
    if (int(records.size()) < count) {
        setCommError(lengthError());
        return QByteArray();
    }
    QByteArray bits;
    // One byte per object: three bits from T37 are the states of T37, T38 and T39.
    for (int i = 0; i < count; ++i)
        bits.append(char(records[size_t(i)].status));
    return bits;
}

QByteArray DriverS7_200_PPI::readByteBits(AbstractDeviceInterface *channel, const QByteArray &prefix,
                                          unsigned int byte, unsigned int bit, int count)
{
    // Whole bytes are read, enough to cover the last bit. Four bits from bit 6 need (6 + 4 + 7) /
    // 8 = 2 bytes.
    const int elements = (int(bit) + count + 7) / 8;
    const QByteArray pdu = exchange(channel, S7_200_PPIPackReadBytesReq(m_pduRef, station(channel),
                                                                        uchar(getSourceAddr(channel)), prefix, byte,
                                                                        static_cast<unsigned short>(elements)));
    if (pdu.isEmpty())
        return QByteArray();
    const QByteArray body = replyBody(pdu, invalidResponse());
    if (body.isEmpty())
        return QByteArray();
    const unsigned char *param = bytesIn(body);
    // Comes before the general check, so that a cut item is reported as a length error.
    if (body.size() >= 6 && param[2] == returnSuccess && !S7_200_PPIRspItemFits(param, body.size())) {
        setCommError(lengthError());
        return QByteArray();
    }
    // Function, count, return code, transport size and the length in bits.
    if (body.size() >= 3 && param[0] == 0x04 && param[1] == 1 && param[2] != returnSuccess) {
        failItem(param[2], invalidResponse());
        return QByteArray();
    }
    // The length in the item is in bits, so two requested bytes must come back as 16. A reply of
    // another size is rejected, which keeps the loop below within the data.
    if (body.size() < 6 || param[0] != 0x04 || param[1] != 1 || param[2] != returnSuccess || param[3] != 0x04 ||
        (param[4] << 8 | param[5]) / 8 != elements) {
        setCommError(invalidResponse());
        return QByteArray();
    }
    const unsigned char *data = param + 6;
    QByteArray bits;
    // The index counts from the first byte read: bit 6 with four bits takes indexes 6 to 9, of
    // which 8 and 9 lie in the second byte.
    for (int i = int(bit); i < int(bit) + count; ++i)
        bits.append(char(getBit(data, i)));
    return bits;
}

bool DriverS7_200_PPI::writeBytes(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                  const QByteArray &value)
{
    const QByteArray prefix = ExtractPrefixSymbol(command.address);
    unsigned int number = 0;
    if (!writableNumberOf(prefix, command.address, number))
        return false;
    if (!S7_200_PPIIsObj(prefix))
        return defaultWriteBytes(channel, prefix, number, value);
    // Timers and counters take two-byte values, so an odd count is filled with a zero byte: three
    // bytes become four, for two objects.
    QByteArray values = value;
    if (values.size() % 2)
        values.append('\0');
    return writeObjects(channel, prefix, number, values);
}

bool DriverS7_200_PPI::writeWords(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                  const QByteArray &value)
{
    const QByteArray prefix = ExtractPrefixSymbol(command.address);
    unsigned int number = 0;
    if (!writableNumberOf(prefix, command.address, number))
        return false;
    // Brings the value to the length the command names before it is packed, whichever area it goes
    // to.
    const QByteArray fitted = DriverS7_200_PPIGetSafeData(command, value);
    if (!S7_200_PPIIsObj(prefix))
        return defaultWriteBytes(channel, prefix, number, fitted);
    return writeObjects(channel, prefix, number, fitted);
}

bool DriverS7_200_PPI::writeObjects(AbstractDeviceInterface *channel, const QByteArray &prefix, unsigned int number,
                                    const QByteArray &values)
{
    const unsigned char plc = station(channel);
    const auto own = static_cast<unsigned char>(getSourceAddr(channel));
    // Timers and counters have request forms of their own; whatever is not C is packed as a timer.
    const QByteArray request = prefix == "C" ? S7_200_PPIPackWriteCountersReq(m_pduRef, plc, own, number, values)
                                             : S7_200_PPIPackWriteTimersReq(m_pduRef, plc, own, number, values);
    return writeAcknowledged(exchange(channel, request));
}

bool DriverS7_200_PPI::defaultWriteBytes(AbstractDeviceInterface *channel, const QByteArray &prefix,
                                         unsigned int byteAddress, const QByteArray &value)
{
    const QByteArray request = S7_200_PPIPackLayer2SD2Request(
        station(channel), uchar(getSourceAddr(channel)),
        S7_200_PPIPackLayer7WriteBytesReqPDU(m_pduRef, prefix, byteAddress, value));
    return writeAcknowledged(exchange(channel, request));
}

// Decides whether a write of bytes or objects was accepted. Such a request has a single item, so
// one return code settles it; bit writes can have several and are judged in writeBitFrame.
bool DriverS7_200_PPI::writeAcknowledged(const QByteArray &pdu)
{
    if (pdu.isEmpty())
        return false;
    const QByteArray body = replyBody(pdu, QStringLiteral("invalid response1"));
    if (body.isEmpty())
        return false;
    unsigned char returnCode = returnSuccess;
    const unsigned char *param = bytesIn(body);
    if (S7_200_PPICheckWriteRspParamData(param, body.size(), returnCode))
        return true;
    // Only a write reply's item refuses the write; any other reply is wrong.
    if (body.size() < 3 || param[0] != daveFuncWrite || param[1] != 1 || returnCode == returnSuccess) {
        setCommError(invalidResponse());
        return false;
    }
    // Here the reply is a proper write reply with a code other than success, so the failure is the
    // controller's answer and not a fault of the line.
    failItem(returnCode, S7_200_PPIReadRspErrorCodeToStr(returnCode));
    return false;
}

// Writes one bit per byte of the value, split into frames of at most MaxBitsPerWrite bits. The
// frames are separate requests: if a later one fails, the bits of the earlier ones are already
// written.
bool DriverS7_200_PPI::writeBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                 const QByteArray &value)
{
    const QByteArray prefix = ExtractPrefixSymbol(command.address);
    if (prefix == "T" || prefix == "C")
        return unwritable(command.address);
    // Without this check the loop would not run at all and the write would report success with
    // nothing sent.
    if (value.isEmpty()) {
        setCommError(QStringLiteral("no value to write to ") + command.address);
        stopAttempts();
        return false;
    }
    unsigned int byte = 0;
    unsigned int bit = 0;
    if (!bitAddressOf(command.address, byte, bit))
        return false;
    // A running bit number lets a frame start in any byte without carry handling: byte 2, bit 3 is
    // bit 19, and writeBitFrame splits it again into 19 / 8 = 2 and 19 % 8 = 3.
    const unsigned int first = byte * 8 + bit;
    for (int sent = 0; sent < value.size(); sent += Ppi::MaxBitsPerWrite) {
        if (!writeBitFrame(channel, prefix, first + unsigned(sent), value.mid(sent, Ppi::MaxBitsPerWrite)))
            return false;
    }
    return true;
}

bool DriverS7_200_PPI::writeBitFrame(AbstractDeviceInterface *channel, const QByteArray &prefix,
                                     unsigned int firstBit, const QByteArray &values)
{
    const QByteArray request = S7_200_PPIPackLayer2SD2Request(
        station(channel), uchar(getSourceAddr(channel)),
        S7_200_PPIPackLayer7WriteBitsReqPDU(m_pduRef, prefix, firstBit / 8, firstBit % 8, values));
    const QByteArray pdu = exchange(channel, request);
    if (pdu.isEmpty())
        return false;
    const QByteArray body = replyBody(pdu, QStringLiteral("invalid response1"));
    if (body.isEmpty())
        return false;
    // The reply has a code for each item, and the frame succeeds only if all of them report
    // success.
    const QByteArray codes = S7_200_PPIGetBitWriteRspCodes(bytesIn(body), body.size());
    if (codes.isEmpty()) {
        setCommError(invalidResponse());
        return false;
    }
    if (codes.count(char(returnSuccess)) == codes.size())
        return true;
    QStringList reasons;
    QStringList refusals;
    for (const char code : codes) {
        const auto returnCode = static_cast<unsigned char>(code);
        reasons << S7_200_PPIReadRspErrorCodeToStr(returnCode);
        if (returnCode != returnSuccess)
            refusals << QString::asprintf("%02XH", returnCode);
    }
    // The text lists the meaning of every code in order, successes included, so its position shows
    // which bit was refused. The code list holds the refusals alone: FF 05 FF gives three reasons
    // and "05H".
    setErrorAnswer(reasons.join(QLatin1Char(',')), refusals.join(QLatin1Char(',')));
    return false;
}

// Makes the value of a word or double-word command exactly as long as the command says, so that a
// write neither reaches past the addressed range nor stops short of it. Other data types pass
// unchanged.
QByteArray DriverS7_200_PPIGetSafeData(const CommunicatorCommand &command, const QByteArray &value)
{
    int size = 0;
    if (command.dataType == CommunicatorCommand::WordType)
        size = command.length * 2;
    else if (command.dataType == CommunicatorCommand::DWordType)
        size = command.length * 4;
    else
        return value;
    // For two words the size is 4: a value of six bytes loses its last two, and one of three bytes
    // gets a zero byte at the end.
    QByteArray fitted = value.left(size);
    if (fitted.size() < size)
        fitted.append(QByteArray(size - fitted.size(), '\0'));
    return fitted;
}
