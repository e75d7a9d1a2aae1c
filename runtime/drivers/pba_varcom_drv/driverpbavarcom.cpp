/*
 * Reads and writes named variables on servo drives by exchanging checksummed text lines. An access
 * first makes sure that the station's checksum mode is on, then resolves the address and refuses
 * what the variable cannot serve, and only then makes its attempts, each of which selects the
 * station anew. All steps share one command buffer and one reply buffer. A command must stay in
 * its buffer until the reply has been compared with it as an echo, so nothing may be packed
 * between sending and checking. Replies are checked for a drive error, then for checksums, then
 * for the echo, before a value is parsed.
 */
#include "driverpbavarcom.h"

#include "abstractdeviceinterface.h"
#include "checksum.h"
#include "drivertools.h"
#include "stationframes.h"

#include <QString>

#include <cstdio>
#include <cstring>

using namespace VarCom;

namespace {

const DriverIdentity varComIdentity = {
    "MaxTune VarCom with checksum", "PBA Systems", "1.0.0", DEVICE_RS232,
    "RS232,115200,NONE,8,1",
    {DEVICE_RS232, "COM2", 9600, 8, 0, 0},
    {500, 3, 0, 0},
    1024, 1024, 1024,
};

constexpr int HighestStation = 99;
// sizeof also counts the literal's closing NUL, which is not sent on the line.
constexpr int PromptLength = int(sizeof EndPattern) - 1;

// A reply runs from the first byte to its first prompt: what the read that
// brought the prompt held behind it (the next reply of a backlog, another
// late one) is no part of it, and `followed` tells that it came.
StationFrame receiveToPrompt(AbstractDeviceInterface *channel)
{
    // The span starts at the first byte and ends just behind the prompt. While no prompt has come,
    // its end is -1, which marks the frame as unfinished.
    const auto toPrompt = [](const QByteArray &held) -> FrameSpan {
        const int prompt = held.indexOf(EndPattern);
        return {0, prompt < 0 ? -1 : prompt + PromptLength};
    };
    // Any frame is accepted at this point; errors, checksums and the echo are judged later by the
    // callers, which can then set a fitting error.
    return receiveStationFrame(channel, ReplyBufferSize, toPrompt, [](const QByteArray &) { return true; });
}

} // namespace

DriverPbaVarCom::DriverPbaVarCom()
    : DriverBase(varComIdentity)
{
}

DriverPbaVarCom::Road DriverPbaVarCom::roadOf(CommunicatorCommand::DataType type)
{
    switch (type) {
    case CommunicatorCommand::BitType:
    case CommunicatorCommand::BitRunType:
        return Road::Bits;
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::WordType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::QWordType:
    case CommunicatorCommand::BlockType:
        return Road::Data;
    default:
        return Road::None;
    }
}

QByteArray DriverPbaVarCom::read(AbstractDeviceInterface *channel, const CommunicatorCommand &command)
{
    // Set-up runs outside the attempts below, so a drive that does not confirm its mode fails the
    // call without using up the retries.
    if (!checksumEnabled(channel))
        return QByteArray();
    const Road road = roadOf(command.dataType);
    if (road == Road::None) {
        // An unserved type returns empty with no error text left, unlike a refused address, which
        // gives its reason.
        clearError();
        return QByteArray();
    }
    Target target;
    // Only the bit road needs a bit number. On the data road target.bit keeps its 0 and is not
    // used.
    if (road == Road::Bits)
        VarComParseAddress(command.address, target.name, target.index, target.bit);
    else
        VarComParseDataAddress(command.address, target.name, target.index);
    // An unknown name gives null here. canRead turns that into a refusal, so the code behind it
    // can use the pointer without another check.
    target.variable = m_variables.find(target.name);
    if (!canRead(command, target.variable, road))
        return QByteArray();

    QByteArray result;
    // An attempt's value stands only where the attempts end well: the guard
    // may fail its answer after it was parsed.
    const bool read = runAttempts(channel, [&] {
        result = road == Road::Bits ? readBits(channel, command, target) : safeReadData(channel, command, target);
    });
    return read ? result : QByteArray();
}

bool DriverPbaVarCom::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                            const QByteArray &data)
{
    if (!checksumEnabled(channel))
        return false;
    Target target;
    // Both roads use the parser that knows bits; safeWriteData simply ignores the bit.
    VarComParseAddress(command.address, target.name, target.index, target.bit);
    target.variable = m_variables.find(target.name);
    // This check comes before the data type is looked at, so a read-only variable reports that
    // reason even for a type that is not served.
    if (target.variable && target.variable->is(VarComVariables::ReadOnly)) {
        // No blank between: "PFB0is read-only".
        setAddressRefused(command.address + QStringLiteral("is read-only"));
        return false;
    }
    const Road road = roadOf(command.dataType);
    if (road == Road::None) {
        clearError();
        return false;
    }
    if (!canWrite(command, target.variable, road))
        return false;

    // The lambda returns nothing and the results of both writers are dropped, so a failure reaches
    // runAttempts only through the error it left. Each failing path below therefore has to set
    // one.
    return runAttempts(channel, [&] {
        if (road == Road::Bits)
            writeBit(channel, target, data);
        else
            safeWriteData(channel, target,
                          VarComVariables::toSafeWriteData(*target.variable, ToSafeData(command, data)));
    });
}

bool DriverPbaVarCom::canRead(const CommunicatorCommand &command, const Variable *variable, Road road)
{
    // A command word reads as a bit of 0; everything else needs a reply to parse.
    if (variable && (variable->reply != VarComVariables::Reply::None
                     || (road == Road::Bits && variable->is(VarComVariables::Command))))
        return true;
    // A null variable also ends here, so a name the drive does not have and one that cannot be
    // read give the same text.
    setAddressRefused(command.address + QStringLiteral(": not a readable variable"));
    return false;
}

bool DriverPbaVarCom::canWrite(const CommunicatorCommand &command, const Variable *variable, Road road)
{
    // A command word is written as its bare name on either road.
    const bool hasWriter = road == Road::Bits ? variable && variable->bitWrite : variable && variable->write;
    if (hasWriter || (variable && variable->is(VarComVariables::Command)))
        return true;
    // The text depends on the road, because a variable may have a writer for one road and none for
    // the other.
    setAddressRefused(command.address + (road == Road::Bits ? QStringLiteral(": not written by bits")
                                                       : QStringLiteral(": not written with a value")));
    return false;
}

bool DriverPbaVarCom::checksumEnabled(AbstractDeviceInterface *channel)
{
    const int station = channel->getStationId();
    if (m_checksumStations.contains(station))
        return true;
    if (!enableChecksum(channel))
        return false;
    // Only a confirmed station is remembered. After a failure the set is unchanged, and the next
    // access goes through the whole set-up again.
    m_checksumStations.insert(station);
    return true;
}

bool DriverPbaVarCom::stationIsValid(int station)
{
    // A negative id must stop here: the select line prints the number as unsigned, which would
    // turn -1 into a very large station.
    if (station >= 0 && station <= HighestStation)
        return true;
    setCommError(QStringLiteral("invalid station id:%1").arg(station));
    return false;
}

bool DriverPbaVarCom::enableChecksum(AbstractDeviceInterface *channel)
{
    const int station = channel->getStationId();
    if (!stationIsValid(station))
        return false;

    // Selected with a plain line: the drive may not be in checksum mode yet.
    if (!selectStation(channel, std::snprintf(m_cmdBuffer, sizeof m_cmdBuffer, "\\%u\r\n", unsigned(station))))
        return false;

    // The mode is asked for before it is set, so a drive that already has it on is left alone.
    int received = exchange(channel, putCommand(GetChecksumMode));
    if (received < 1)
        return false;
    if (replyBeginsWith(received, ChecksumMode1Reply))
        return true;
    // Only the known answer for mode 0 leads on to the switch. Anything else may be noise or
    // another reply, and setting a mode on the strength of it would be a guess.
    if (!replyBeginsWith(received, ChecksumMode0Reply)) {
        setCommError(QStringLiteral("invalid response"));
        return false;
    }

    received = exchange(channel, putCommand(SetChecksumMode1));
    if (received < 1)
        return false;
    // The reply to the switch itself has its own expected beginning, different from the answer to
    // the query above, so the two constants cannot stand in for each other.
    if (replyBeginsWith(received, ChecksumMode1FirstSetReply))
        return true;
    setCommError(QStringLiteral("invalid response"));
    return false;
}

bool DriverPbaVarCom::changeStation(AbstractDeviceInterface *channel)
{
    const int station = channel->getStationId();
    if (!stationIsValid(station))
        return false;
    // The longest text is a backslash and two digits, four bytes with the NUL, since
    // stationIsValid has limited the number to 99.
    char text[8];
    std::snprintf(text, sizeof text, "\\%u", unsigned(station));
    return selectStation(channel, VarComPackCmd(m_cmdBuffer, sizeof m_cmdBuffer, text));
}

bool DriverPbaVarCom::selectStation(AbstractDeviceInterface *channel, int length)
{
    const QByteArray select(m_cmdBuffer, length);
    const int received = exchange(channel, length);
    if (received < 1)
        return false;
    // This serves the plain select line as well as the checksummed one, so it does not call
    // validateRsp, which demands checksum fields. The echo is compared byte for byte instead, and
    // the prompt must close the reply.
    if (received > 3 && replyBeginsWith(received, select.constData(), select.size()) && replyEndsWithPrompt(received))
        return true;
    setCommError(QStringLiteral("failed to change station"));
    return false;
}

QByteArray DriverPbaVarCom::readBits(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                     const Target &target)
{
    // A command word has no state to read.
    if (target.variable->is(VarComVariables::Command))
        return QByteArray(1, '\0');
    if (!changeStation(channel))
        return QByteArray();
    // The drive is asked for the whole variable, and the wanted bits are cut out of its value
    // here.
    const QByteArray value = readDevice(channel, *target.variable, target.name, target.index);
    if (value.isEmpty())
        return value;
    QByteArray result(GetSafeDataLen(command), '\0');
    // The run is moved down to bit 0 of the result: with target.bit 3 and a length of 4, bits 3 to
    // 6 of the value become bits 0 to 3.
    for (int i = 0; i < command.length; ++i)
        setBit(result, i, getBit(value, target.bit + i));
    return result;
}

QByteArray DriverPbaVarCom::safeReadData(AbstractDeviceInterface *channel, const CommunicatorCommand &command,
                                         const Target &target)
{
    if (!changeStation(channel))
        return QByteArray();
    const QByteArray value = readDevice(channel, *target.variable, target.name, target.index);
    if (value.isEmpty())
        return value;
    // The index and the size of the request choose which part of the parsed value is handed back.
    const QByteArray part = VarComVariables::splitData(*target.variable, target.index, command.getDataSize(), value);
    if (part.isEmpty()) {
        // Zeros for words the drive did not send would pass for values.
        setCommError(QStringLiteral("failed to split data"));
        return QByteArray();
    }
    return ToSafeData(command, part);
}

QByteArray DriverPbaVarCom::readDevice(AbstractDeviceInterface *channel, const Variable &variable,
                                       const QByteArray &name, int index)
{
    // The length sent is kept because the echo check needs it after the reply has come.
    const int sent = sendReadingCmd(channel, name);
    const int received = recvRspUntilEndPattern(channel);
    if (received < 1) {
        setCommError(QStringLiteral("MaxTune no response"));
        return QByteArray();
    }
    // The order decides which error is reported. A refusal by the drive is looked for first, so
    // its ERR number is not hidden behind a checksum or echo failure.
    if (rspHasError(received) || !validateRsp(received) || !echoesCommand(received, sent))
        return QByteArray();
    const QByteArray value = m_variables.parse(variable, m_rspBuffer, received);
    if (value.isEmpty())
        setCommError(QStringLiteral("failed to parse response"));
    return value;
}

bool DriverPbaVarCom::writeBit(AbstractDeviceInterface *channel, const Target &target, const QByteArray &data)
{
    // The packer runs inside writeTarget, after the station select and any read of the current
    // value, because both of those use the same command buffer.
    return writeTarget(channel, target, VarComVariables::ReadBeforeBitWrite, [&](const QByteArray *current) {
        return target.variable->bitWrite(m_cmdBuffer, sizeof m_cmdBuffer, target.name.constData(), target.index,
                                         target.bit, &data, current);
    });
}

bool DriverPbaVarCom::safeWriteData(AbstractDeviceInterface *channel, const Target &target, const QByteArray &data)
{
    return writeTarget(channel, target, VarComVariables::ReadBeforeWrite, [&](const QByteArray *current) {
        return target.variable->write(m_cmdBuffer, sizeof m_cmdBuffer, target.name.constData(), target.index, &data,
                                      current);
    });
}

bool DriverPbaVarCom::writeTarget(AbstractDeviceInterface *channel, const Target &target,
                                  VarComVariables::Flag readFirst, const std::function<int(const QByteArray *)> &pack)
{
    if (!changeStation(channel))
        return false;
    const Variable &variable = *target.variable;
    // This has to come before any use of pack: canWrite lets a command word through even when it
    // has no writer, and pack would then call an empty one.
    if (variable.is(VarComVariables::Command))
        return sendWriteFrame(channel, VarComPackCmd(m_cmdBuffer, sizeof m_cmdBuffer, target.name.constData()));
    if (!variable.is(readFirst))
        return sendWriteFrame(channel, pack(nullptr));
    // The station selected above still holds, so the current value comes from the drive that is
    // about to be written.
    const QByteArray current = readDevice(channel, variable, target.name, target.index);
    // Without the current value the rest of the variable would be unknown, so nothing is written.
    // readDevice has already set the error.
    if (current.isEmpty())
        return false;
    return sendWriteFrame(channel, pack(&current));
}

bool DriverPbaVarCom::sendWriteFrame(AbstractDeviceInterface *channel, int length)
{
    if (length < 1) {
        // A value whose text does not fit the command buffer (a real of
        // hundreds of digits) is not sent cut short.
        setCommError(QStringLiteral("command too long"));
        return false;
    }
    const int received = exchange(channel, length);
    if (received < 1)
        return false;
    // The command buffer still holds the write frame, so the echo is compared with exactly what
    // was sent.
    return !rspHasError(received) && validateRsp(received) && echoesCommand(received, length);
}

int DriverPbaVarCom::sendReadingCmd(AbstractDeviceInterface *channel, const QByteArray &name)
{
    const int length = VarComPackCmd(m_cmdBuffer, sizeof m_cmdBuffer, name.constData());
    // Old input is discarded before sending; if that fails, the line is not sent, yet its length
    // is still returned.
    if (clearLineForRequest(channel))
        channel->write(m_cmdBuffer, length);
    return length;
}

bool DriverPbaVarCom::echoesCommand(int received, int length)
{
    // A late reply to an earlier line could otherwise pass for this one's.
    if (replyBeginsWith(received, m_cmdBuffer, length))
        return true;
    setCommError(QStringLiteral("invalid response"));
    return false;
}

int DriverPbaVarCom::exchange(AbstractDeviceInterface *channel, int length)
{
    // When the line cannot be cleared, nothing is sent and this stays 0, so the caller sees the
    // same "no response" as for a silent drive.
    int received = 0;
    if (clearLineForRequest(channel)) {
        channel->write(m_cmdBuffer, length);
        received = recvRspUntilEndPattern(channel);
    }
    if (received < 1)
        setCommError(QStringLiteral("MaxTune no response"));
    return received;
}

int DriverPbaVarCom::putCommand(const char *text)
{
    const int length = std::snprintf(m_cmdBuffer, sizeof m_cmdBuffer, "%s", text);
    // snprintf returns the length the text would have needed, or a negative number on failure. The
    // bound keeps the result to bytes that are really in the buffer.
    return qBound(0, length, int(sizeof m_cmdBuffer) - 1);
}

int DriverPbaVarCom::recvRspUntilEndPattern(AbstractDeviceInterface *channel)
{
    const QByteArray reply = takeAnswer(receiveToPrompt(channel));
    // Clearing the whole buffer removes the tail of a longer earlier reply, so a short one is
    // followed by NULs and replyText cannot run on into old text.
    std::memset(m_rspBuffer, 0, sizeof m_rspBuffer);
    // The copy has no bound of its own: it relies on receiveToPrompt having been given the size of
    // this buffer as its limit.
    std::memcpy(m_rspBuffer, reply.constData(), size_t(reply.size()));
    return reply.size();
}

bool DriverPbaVarCom::validateRsp(int length)
{
    // A full buffer without the prompt at its end holds only the start of
    // a reply.
    if (length >= ReplyBufferSize && !replyEndsWithPrompt(length)) {
        setCommError(QStringLiteral("invalid ending pattern"));
        return false;
    }
    const QString text = replyText(length);
    // QRegExp keeps the captures of its last match inside itself, so cap(1) must be taken before
    // this shared pattern is matched again.
    const QRegExp &line = m_variables.patterns().line;
    int position = 0;
    // CaretAtOffset lets a leading ^ match at position, and the comparison demands that the match
    // starts exactly there. Stray characters between two lines thus end the loop and fail the
    // prompt check below.
    while (position < text.size() && line.indexIn(text, position, QRegExp::CaretAtOffset) == position) {
        const QByteArray lineText = line.cap(1).toLatin1();
        // A sum of 0x5A makes the field <5A> with CR and LF, six characters, which fits in eight
        // with its NUL.
        char field[8];
        std::snprintf(field, sizeof field, "<%02X>\r\n",
                      unsigned(UInt8CheckSum(reinterpret_cast<const uchar *>(lineText.constData()), lineText.size())));
        const int fieldAt = position + lineText.size();
        if (!text.midRef(fieldAt).startsWith(QLatin1String(field))) {
            setCommError(QStringLiteral("checksum error"));
            return false;
        }
        // The next line starts right behind the field: 10 characters of text at position 0 put the
        // field at 10 and the next line at 16.
        position = fieldAt + int(qstrlen(field));
    }
    // Only the prompt may follow the last checked line. A reply that is nothing but the prompt
    // passes with no line checked; the echo check that both callers make next rejects it.
    if (!text.midRef(position).startsWith(QLatin1String(EndPattern))) {
        setCommError(QStringLiteral("invalid ending pattern"));
        return false;
    }
    return true;
}

bool DriverPbaVarCom::rspHasError(int length)
{
    const QRegExp &error = m_variables.patterns().error;
    // The pattern is searched for in the whole reply, so an error line is found behind the echo
    // too.
    if (error.indexIn(replyText(length)) < 0)
        return false;
    // Whatever the number (2, a checksum the drive could not match, too),
    // the drive answered this line.
    setAddressRefused(QStringLiteral("ERR ") + error.cap(1));
    return true;
}

QString DriverPbaVarCom::replyText(int length) const
{
    // Latin-1 gives one character for each byte, so positions in this text are also positions in
    // the reply buffer, up to the first NUL.
    const int size = qBound(0, length, ReplyBufferSize);
    return QString::fromLatin1(m_rspBuffer, int(qstrnlen(m_rspBuffer, uint(size))));
}

bool DriverPbaVarCom::replyBeginsWith(int length, const char *text, int textLength) const
{
    if (textLength < 0)
        textLength = int(qstrlen(text));
    // The length is compared first, so the NULs or bytes behind a short reply are not taken for
    // part of it.
    return length >= textLength && std::memcmp(m_rspBuffer, text, size_t(textLength)) == 0;
}

bool DriverPbaVarCom::replyEndsWithPrompt(int length) const
{
    // The length test also keeps the comparison from starting before the buffer when fewer bytes
    // than a prompt have come.
    return length >= PromptLength && std::memcmp(m_rspBuffer + length - PromptLength, EndPattern, PromptLength) == 0;
}
