/*
 * Turns read and write commands into FINS commands, sends each as the hexadecimal text of a Host
 * Link frame and converts the answers back to the panel's byte order. A command is first checked
 * against its parsed address, then the whole request runs inside runAttempts, split into as many
 * exchanges as its size needs. The steps run by runAttempts return nothing to it, so a failure has
 * to be recorded with setCommError or setAddressRefused. The frame and its answer live in the
 * shared exchange() object, so an answer must be checked and its data copied out before the next
 * command is sent.
 */
#include "driveromronfinshostlink.h"

#include "abstractdeviceinterface.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "finshostlinkaddress.h"
#include "finsmemory.h"
#include "omronbcd.h"

#include <vector>

namespace {

const DriverIdentity finsHostLinkIdentity = {
    "Omron CS/CJ", "Omron", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485, "RS232,9600,EVEN,7,2",
    {DEVICE_RS422, "COM2", 9600, 7, 2, 2},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

// Header code, response wait time, ICF, DA2, SA2 and SID of every frame.
const char frameHead[] = "FA0" "00000000";
// "@" and the two unit digits take 3 characters and frameHead 11, so the command code starts at 3
// + 11 = 14. Changing frameHead means changing this offset, or answerMatchesCommand compares the
// wrong characters.
const int commandCodeInFrame = 14;
// One more than in the frame: the answer has a two-digit end code where the frame has a single
// wait time digit. "@", unit, FA, end code and the eight digits from ICF to SID give 1 + 2 + 2 + 2
// + 8 = 15.
const int commandCodeInAnswer = 15;
const int responseCodeInAnswer = 19;
// Command code and response code take four digits each, so 15 + 4 + 4 = 23. With the FCS and
// terminator, two characters each, an answer without data comes to the 27 of emptyAnswer.
const int dataInAnswer = 23;

// Elements one frame or answer carries.
const int maxWordsRead = DriverOmronFinsHostLink::maxAnswerData / 4;
// An answer spends two hexadecimal digits on each byte: 4 for a word, 8 for an index register and
// 2 for a flag, which comes as a whole byte.
const int maxRegistersRead = DriverOmronFinsHostLink::maxAnswerData / 8;
const int maxFlagsRead = DriverOmronFinsHostLink::maxAnswerData / 2;
// Write limits count binary bytes, since maxCommandBytes has already allowed for the two digits
// per byte. The fixed part of the command is taken off before dividing by the element size.
const int maxWordsWritten = (DriverOmronFinsHostLink::maxCommandBytes - FinsMemAreaCommandSize) / 2;
const int maxRegistersWritten = (DriverOmronFinsHostLink::maxCommandBytes - FinsMemAreaCommandSize) / 4;
// No division here: in a bit write each bit takes a whole byte of the command.
const int maxBitsWritten = DriverOmronFinsHostLink::maxCommandBytes - FinsMemAreaCommandSize;
const int maxFlagsForced = (DriverOmronFinsHostLink::maxCommandBytes - FinsForcedCommandSize) / FinsForcedFlagSize;

QByteArray commandBytes(int size)
{
    return QByteArray(size, '\0');
}

unsigned char *bytesOf(QByteArray &body)
{
    // data() gives the array's own buffer, so the pointer holds only until the array is resized or
    // destroyed. Callers therefore create the body at its final size before packing into it.
    return reinterpret_cast<unsigned char *>(body.data());
}

QByteArray memAreaRead(int area, int address, int count)
{
    // The count is in elements of the area, not bytes: words, 32-bit registers or flags, depending
    // on the area code. The caller must expect an answer sized to match.
    QByteArray body = commandBytes(FinsMemAreaCommandSize);
    FinsPackMemAreaRead(bytesOf(body), area, address, 0, count);
    return body;
}

// Hexadecimal digits of big-endian words or 32-bit values, as the panel's
// values, low byte first.
QByteArray wordsFromDigits(const QByteArray &digits)
{
    const QByteArray bytes = QByteArray::fromHex(digits);
    return fromBigEndianUShortArray(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size() / 2);
}

QByteArray registersFromDigits(const QByteArray &digits)
{
    // Each register is converted as one 32-bit value. Going through wordsFromDigits instead would
    // leave the high word first.
    const QByteArray bytes = QByteArray::fromHex(digits);
    return fromBigEndianULongArray(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size() / 4);
}

// The bit of a word address counted from bit 0 of word 0.
int firstBitOf(const FinsHostLinkAddress &address)
{
    // A running bit number lets a write that goes on past bit 15 carry into the next word. Word
    // 100 bit 14 is 1614; three bits further is 1617, which divides back into word 101, bit 1.
    return 16 * address.word() + address.bit();
}

} // namespace

DriverOmronFinsHostLink::DriverOmronFinsHostLink()
    : HostLinkDriver(finsHostLinkIdentity)
{
}

QByteArray DriverOmronFinsHostLink::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    if (!isBitUnitCommand(command) && !isWordUnitCommand(command)) {
        // A command of neither unit has nothing to exchange, so the step is empty, and the result
        // is an empty array whatever runAttempts returns.
        runAttempts(channel, [] {});
        return QByteArray();
    }
    const FinsHostLinkAddress address(command.address);
    // The order matters: a command that refuses() turns down stops here, before the unit is taken
    // and before any attempt starts.
    if (refuses(address, command, false) || !takeUnit(channel))
        return QByteArray();
    QByteArray values;
    // Each try assigns the whole result afresh, so parts of an earlier try never mix with a later
    // one. The values are handed over only when runAttempts reports success.
    const bool done = runAttempts(channel, [&] { values = readOnce(channel, address, command); });
    return done ? values : QByteArray();
}

bool DriverOmronFinsHostLink::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                    const QByteArray &data)
{
    if (!isBitUnitCommand(command) && !isWordUnitCommand(command)) {
        runAttempts(channel, [] {});
        return false;
    }
    const FinsHostLinkAddress address(command.address);
    if (refuses(address, command, true) || !takeUnit(channel))
        return false;
    // The bool of writeOnce is dropped here. A path that returns false without setting an error
    // would leave runAttempts nothing to see the failure by.
    return runAttempts(channel, [&] { writeOnce(channel, address, command, data); });
}

bool DriverOmronFinsHostLink::refuses(const FinsHostLinkAddress &address, const CommunicatorCommand &command,
                                      bool writing)
{
    const char *reason = refusalOf(address, command, writing);
    // The reason is appended directly to the address text, which is why each string in refusalOf
    // starts with its own colon or space.
    if (reason)
        setCommError(address.text() + QLatin1String(reason));
    return reason;
}

// The first rule that applies gives the message, so a write to a read-only address is reported as
// such even when its length is invalid too. The strings are literals, so the returned pointer
// stays valid.
const char *DriverOmronFinsHostLink::refusalOf(const FinsHostLinkAddress &address,
                                               const CommunicatorCommand &command, bool writing)
{
    const char *invalidAddress = ": invalid address";
    const bool bits = isBitUnitCommand(command);
    const bool flag = address.kind() == FinsHostLinkAddress::Flag;
    if (writing && address.isReadOnly())
        return " is read-only";
    if (command.length < 1)
        return ": invalid length";
    // Index registers have no bit access in this driver. The limit of bit 15 is for bits within a
    // word; flags are exempt because they are addressed by flag number.
    if (!address.isValid() || (bits && address.kind() == FinsHostLinkAddress::IndexRegister)
        || (bits && !flag && address.bit() > 15)) {
        return invalidAddress;
    }
    // A forced flag needs no bit write area, since forceFlags sends forced set/reset instead of a
    // memory area write.
    if (writing && bits && !address.isForcedFlag() && address.bitWriteArea() == FinsNoArea)
        return invalidAddress;
    const bool wordsOrDoubleWords = command.dataType == CommunicatorCommand::WordType
                                 || command.dataType == CommunicatorCommand::DWordType;
    // Only word and double word values can be converted to BCD when written. Reading such an
    // address with another type is allowed and gives the PLC's words unconverted.
    if (writing && address.isBcd() && !bits && !wordsOrDoubleWords)
        return ": no support BCD format";
    return nullptr;
}

bool DriverOmronFinsHostLink::send(AbstractDeviceInterface *channel, const QByteArray &body)
{
    // format() also keeps the frame that answerMatchesCommand later compares the answer with, so
    // it must come before the exchange. Each byte of the body becomes two upper-case digits.
    if (!exchange().format(unit(), frameHead + body.toHex().toUpper())) {
        setCommError(QStringLiteral("frame too long"));
        return false;
    }
    if (!clearLineForRequest(channel))
        return false;
    // A frame that did not go out shows as a missing answer.
    exchange().send(channel);
    return true;
}

bool DriverOmronFinsHostLink::readExchange(AbstractDeviceInterface *channel, const QByteArray &body, int dataChars)
{
    if (!send(channel, body))
        return false;
    // The expected length is exact: reading 3 words asks for 27 + 12 = 39 characters. The checks
    // below rely on it to tell a full answer from a refusal or a cut one.
    const int received = takeAnswer(exchange().receive(channel, emptyAnswer + dataChars)).size();
    if (received < emptyAnswer) {
        setCommError(received == 0 ? QStringLiteral("PLC no response") : QStringLiteral("packet loss"));
        return false;
    }
    // Exactly 27 characters can also be a longer answer cut short, so the terminator decides.
    // Without it the case falls through to the length check below and becomes packet loss.
    if (received == emptyAnswer && exchange().answerIsTerminated()) {
        // The PLC refused: an answer without data.
        if (!exchange().answerFcsMatches())
            setCommError(QStringLiteral("checksum error"));
        else if (!answerMatchesCommand())
            setCommError(QStringLiteral("invalid response"));
        else
            setEndCodeError(exchange().answer().mid(responseCodeInAnswer, 4));
        return false;
    }
    if (received != emptyAnswer + dataChars)
        setCommError(QStringLiteral("packet loss"));
    else if (!exchange().answerIsTerminated())
        setCommError(QStringLiteral("invalid response"));
    else if (!exchange().answerFcsMatches())
        setCommError(QStringLiteral("checksum error"));
    else if (!answerMatchesCommand() || !isHexText(answerData(dataChars)))
        setCommError(QStringLiteral("invalid response"));
    else
        return true;
    return false;
}

void DriverOmronFinsHostLink::setEndCodeError(const QByteArray &endCode)
{
    // Whatever its main code (a node or routing error too), the PLC
    // answered this command.
    setAddressRefused(QStringLiteral("error code: ") + QLatin1String(endCode));
}

bool DriverOmronFinsHostLink::writeExchange(AbstractDeviceInterface *channel, const QByteArray &body)
{
    if (!send(channel, body))
        return false;
    // Success and refusal have the same length for a write, so only the response code tells them
    // apart. It is judged last, once terminator, FCS, unit and command code have matched.
    const int received = takeAnswer(exchange().receive(channel, emptyAnswer)).size();
    if (received < emptyAnswer) {
        setCommError(received == 0 ? QStringLiteral("PLC no response") : QStringLiteral("packet loss"));
        return false;
    }
    const QByteArray responseCode = exchange().answer().mid(responseCodeInAnswer, 4).toUpper();
    if (!exchange().answerIsTerminated())
        setCommError(QStringLiteral("invalid PLC response"));
    else if (!exchange().answerFcsMatches())
        setCommError(QStringLiteral("checksum error"));
    else if (!answerMatchesCommand())
        setCommError(QStringLiteral("invalid PLC response"));
    else if (responseCode != "0000")
        setEndCodeError(responseCode);
    else
        return true;
    return false;
}

bool DriverOmronFinsHostLink::answerMatchesCommand() const
{
    // The unit and header alone would also accept a late answer to another FINS command, since
    // these all use FA. Comparing the four digits of the command code rules out an answer to a
    // different kind of command.
    return exchange().answerMatchesUnitAndHeader("FA")
        && exchange().answer().mid(commandCodeInAnswer, 4) == exchange().frame().mid(commandCodeInFrame, 4);
}

QByteArray DriverOmronFinsHostLink::answerData(int chars) const
{
    return exchange().answer().mid(dataInAnswer, chars);
}

QByteArray DriverOmronFinsHostLink::readOnce(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address,
                                             const CommunicatorCommand &command)
{
    const int length = command.length;
    const bool registers = address.kind() == FinsHostLinkAddress::IndexRegister;
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        return readBits(channel, address, length);
    case CommunicatorCommand::WordType:
        return readWords(channel, address, command);
    case CommunicatorCommand::DWordType:
        return readDWords(channel, address, length);
    default:
        // The remaining types count bytes, while the PLC delivers whole elements. A length of 5
        // reads 3 words or 2 registers, and left() cuts the 6 or 8 bytes back to 5.
        return (registers ? readRegisters(channel, address, (length + 3) / 4)
                          : readWordsFrom(channel, address, address.number(), (length + 1) / 2))
            .left(length);
    }
}

QByteArray DriverOmronFinsHostLink::readBits(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address,
                                             int count)
{
    if (address.kind() == FinsHostLinkAddress::Flag)
        return readFlags(channel, address, count);
    // The bit offset counts towards the size: 4 bits from bit 14 touch two words, though they
    // would fit into one. BitRunFrom then takes the run out, starting at that offset.
    const int words = int(NumOfBitsToNumOfWords(unsigned(address.bit()), unsigned(count)));
    const QByteArray values = readWordsFrom(channel, address, address.word(), words);
    return values.isEmpty() ? values : BitRunFrom(values, address.bit(), count);
}

QByteArray DriverOmronFinsHostLink::readWords(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address,
                                              const CommunicatorCommand &command)
{
    const int length = command.length;
    // Word access to index registers still reads whole 32-bit registers: 3 words need 2 registers,
    // whose 8 bytes are cut to 6. The low word of each register comes first.
    if (address.kind() == FinsHostLinkAddress::IndexRegister)
        return readRegisters(channel, address, (length + 1) / 2).left(2 * length);
    const QByteArray values = readWordsFrom(channel, address, address.number(), length);
    return address.isBcd() && !values.isEmpty() ? fromBcd(address, values, false) : values;
}

QByteArray DriverOmronFinsHostLink::readDWords(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address,
                                               int count)
{
    if (address.kind() == FinsHostLinkAddress::IndexRegister)
        return readRegisters(channel, address, count);
    const QByteArray values = readWordsFrom(channel, address, address.number(), 2 * count);
    // BCD is converted over both words together: 2345 in the first word and 0001 in the second
    // give 12345, where a word read would give 2345 and 1.
    return address.isBcd() && !values.isEmpty() ? fromBcd(address, values, true) : values;
}

QByteArray DriverOmronFinsHostLink::readWordsFrom(AbstractDeviceInterface *channel,
                                                  const FinsHostLinkAddress &address, int first, int count)
{
    QByteArray values;
    // One exchange per part, each starting where the last one ended. A failed part discards the
    // whole result, so an empty array is the sign of failure; refusalOf has already kept out
    // counts below 1.
    for (int done = 0; done < count; done += maxWordsRead) {
        const int words = qMin(maxWordsRead, count - done);
        if (!readExchange(channel, memAreaRead(address.wordArea(), address.wordAddress(first + done), words),
                          4 * words)) {
            return QByteArray();
        }
        values += wordsFromDigits(answerData(4 * words));
    }
    return values;
}

QByteArray DriverOmronFinsHostLink::readRegisters(AbstractDeviceInterface *channel,
                                                  const FinsHostLinkAddress &address, int count)
{
    QByteArray values;
    for (int done = 0; done < count; done += maxRegistersRead) {
        const int registers = qMin(maxRegistersRead, count - done);
        if (!readExchange(channel,
                          memAreaRead(address.wordArea(), address.wordAddress(address.number() + done), registers),
                          8 * registers)) {
            return QByteArray();
        }
        values += registersFromDigits(answerData(8 * registers));
    }
    return values;
}

QByteArray DriverOmronFinsHostLink::readFlags(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address,
                                              int count)
{
    // Filled with zeros and sized for the whole request, so parts can set their bits at done + i
    // whatever the part size. Ten flags take two bytes, the last two flags being bits 0 and 1 of
    // the second.
    QByteArray bits(int(NumOfBitsToNumOfBytes(0, unsigned(count))), '\0');
    for (int done = 0; done < count; done += maxFlagsRead) {
        const int flags = qMin(maxFlagsRead, count - done);
        if (!readExchange(channel, memAreaRead(address.flagArea(), address.flagAddress() + done, flags), 2 * flags))
            return QByteArray();
        const QByteArray digits = answerData(2 * flags);
        // Any byte other than "00" counts as on. readExchange has already made sure that the text
        // is hexadecimal and has two digits for every flag.
        for (int i = 0; i < flags; ++i)
            setBit(bits, done + i, digits.mid(2 * i, 2) != "00");
    }
    return bits;
}

QByteArray DriverOmronFinsHostLink::fromBcd(const FinsHostLinkAddress &address, const QByteArray &bcd,
                                            bool doubleWords)
{
    QByteArray values;
    if (doubleWords ? bcdToUInt32s(bcd, &values) : bcdToUInt16s(bcd, &values))
        return values;
    // The PLC holds no BCD value there; asking again does not change that.
    setCommError(address.text() + QStringLiteral(": no BCD value"));
    stopAttempts();
    return QByteArray();
}

bool DriverOmronFinsHostLink::writeOnce(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address,
                                        const CommunicatorCommand &command, const QByteArray &data)
{
    const QByteArray bytes = ToSafeData(command, data);
    if (isBitUnitCommand(command)) {
        // Timer and counter flags cannot go through a bit write of an area, so they branch off
        // before bitWriteArea is used.
        return address.isForcedFlag() ? forceFlags(channel, address, bytes, command.length)
                                      : writeBits(channel, address, bytes, command.length);
    }
    if (address.kind() == FinsHostLinkAddress::IndexRegister)
        return writeRegisters(channel, address, To32bitsData(bytes));
    if (!address.isBcd())
        return writeWords(channel, address, To16bitsData(bytes));
    QByteArray bcd;
    const bool doubleWords = command.dataType == CommunicatorCommand::DWordType;
    // The value width decides the range: 12345 fits a double word's eight BCD digits, but is over
    // the 9999 that a single word can hold.
    if (doubleWords ? uint32sToBcds(To32bitsData(bytes), &bcd) : uint16sToBcds(To16bitsData(bytes), &bcd))
        return writeWords(channel, address, bcd);
    setCommError(address.text() + QStringLiteral(": value out of BCD range"));
    // The same data would fail in every try, so further attempts are called off. The conversion
    // covers all values before the first frame, so nothing has been written by then.
    stopAttempts();
    return false;
}

bool DriverOmronFinsHostLink::writeBits(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address,
                                        const QByteArray &bits, int count)
{
    for (int done = 0; done < count; done += maxBitsWritten) {
        const int some = qMin(maxBitsWritten, count - done);
        // Recomputed for each part, as a part may end in the middle of a word. The quotient by 16
        // is the word and the remainder the bit where the next part starts.
        const int first = firstBitOf(address) + done;
        const QByteArray chunk = BitRunFrom(bits, done, some);
        QByteArray body = commandBytes(FinsMemAreaCommandSize + some);
        FinsPackMemAreaWriteBits(bytesOf(body), address.bitWriteArea(), address.wordAddress(first / 16), first % 16,
                                 reinterpret_cast<const unsigned char *>(chunk.constData()), some);
        if (!writeExchange(channel, body))
            return false;
    }
    return true;
}

bool DriverOmronFinsHostLink::forceFlags(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address,
                                         const QByteArray &bits, int count)
{
    for (int done = 0; done < count; done += maxFlagsForced) {
        const int some = qMin(maxFlagsForced, count - done);
        const QByteArray chunk = BitRunFrom(bits, done, some);
        QByteArray body = commandBytes(FinsForcedCommandSize + FinsForcedFlagSize * some);
        // The area code is the same for every forced flag, so flagAddress() alone has to tell the
        // flags apart.
        FinsPackForcedSetReset(bytesOf(body), FinsCompletionFlagArea, address.flagAddress() + done,
                               reinterpret_cast<const unsigned char *>(chunk.constData()), some);
        if (!forceFlagsOnce(channel, body))
            return false;
    }
    return true;
}

bool DriverOmronFinsHostLink::forceFlagsOnce(AbstractDeviceInterface *channel, const QByteArray &body)
{
    if (writeExchange(channel, body))
        return true;
    // Less than a whole answer says nothing about the PLC's mode, so the mode is left alone and
    // the error stands for this try.
    if (exchange().answer().size() < emptyAnswer)
        return false;
    // A PLC in run mode refuses forcing; monitor mode takes it.
    clearError();
    // The error of the first forcing was cleared because it would otherwise outlast a successful
    // second one. The body is sent again only if the PLC accepted the mode change, and the PLC
    // stays in monitor mode afterwards.
    QByteArray run = commandBytes(FinsRunCommandSize);
    FinsPackRun(bytesOf(run), FinsMonitorMode);
    return writeExchange(channel, run) && writeExchange(channel, body);
}

bool DriverOmronFinsHostLink::writeWords(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address,
                                         const QByteArray &bytes)
{
    // The values are taken from the panel's low-byte-first data here and packed from numbers, so
    // the byte order of the frame is left to the packing function.
    const std::vector<quint16> words = littleEndianValues<quint16>(bytes);
    const int count = int(words.size());
    for (int done = 0; done < count; done += maxWordsWritten) {
        const int some = qMin(maxWordsWritten, count - done);
        QByteArray body = commandBytes(FinsMemAreaCommandSize + 2 * some);
        FinsPackMemAreaWriteWords(bytesOf(body), address.wordArea(), address.wordAddress(address.number() + done),
                                  words.data() + done, some);
        // Parts already accepted stay in the PLC when a later one fails. The next try starts again
        // from the first word and rewrites them with the same values.
        if (!writeExchange(channel, body))
            return false;
    }
    return true;
}

bool DriverOmronFinsHostLink::writeRegisters(AbstractDeviceInterface *channel, const FinsHostLinkAddress &address,
                                             const QByteArray &bytes)
{
    const std::vector<quint32> registers = littleEndianValues<quint32>(bytes);
    const int count = int(registers.size());
    // The address advances by one per register, not per word, though each register adds four bytes
    // to the body.
    for (int done = 0; done < count; done += maxRegistersWritten) {
        const int some = qMin(maxRegistersWritten, count - done);
        QByteArray body = commandBytes(FinsMemAreaCommandSize + 4 * some);
        FinsPackMemAreaWriteDWords(bytesOf(body), address.wordArea(), address.wordAddress(address.number() + done),
                                   registers.data() + done, some);
        if (!writeExchange(channel, body))
            return false;
    }
    return true;
}
